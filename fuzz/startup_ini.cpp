// The start-up file reader over arbitrary bytes, in memory and from disk. On disk the
// input lies in a real include folder: once as the start-up file, once as an include of
// another start-up file, so included names reach real files. Message boxes are recorded,
// not shown.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/filesystem/file_functions.h"
#include "fuzz/scratch_folder.h"
#include "platform/window/message_box.h"
#include "services/startup/ini_file.h"
#include "testsupport/seeds/include_fixtures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static const fuzz::ScratchFolder folder("startup");
  static const bool laidOut =
      (testsupport::seeds::LayOut(testsupport::seeds::StartupIncludeFolder(), folder.Path()), true);
  (void)laidOut;
  platform::window::RecordingMessageBoxSink sink;
  platform::window::ScopedMessageBoxSink scope(&sink);
  const std::string system = filesystem::FromNative(folder.Path().string()) + "\\";

  startup::CIniFile memory;
  memory.ParseData(std::string(reinterpret_cast<const char*>(data), size), system + startup::CIniFile::kFileName);

  folder.Put(startup::CIniFile::kFileName, data, size);
  folder.Put("fuzz.inc", data, size);
  startup::CIniFile file;
  file.Parse(system + startup::CIniFile::kFileName);
  startup::CIniFile including;
  including.Parse(system + "with_input.ini");
  return 0;
}
