#pragma once
// Loads a program image from memory under the name "code.wex", as the loader tests do.
#include "testsupport/wex/records.h"
#include "vm/image/wex_file.h"

namespace image_test {

inline bool LoadFile(korv43vm::CWexFile& image, const testsupport::wex::Bytes& file)
{
  return image.LoadFromMemory(file.data(), file.size(), "code.wex");
}

// A file with the standard header around `body`.
inline bool LoadBody(korv43vm::CWexFile& image, const testsupport::wex::Bytes& body)
{
  return LoadFile(image, testsupport::wex::MakeImageFile(body));
}

}  // namespace image_test
