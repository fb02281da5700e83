// A flat part's substitution record from save data: one byte of save-data version, then
// the record, loaded, dumped and saved again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/fileimage/analyser.h"
#include "foundation/fileimage/maker.h"
#include "parts/flat/flat_proxy.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 1) return 0;
  parts::flat::CFlatProxyData proxy{parts::sprites::NoSpriteServices()};
  fileimage::CFileImageAnalyser in(data + 1, data + size);
  proxy.Load(data[0], in);
  std::string text;
  proxy.Dump("", text);
  fileimage::CFileImageMaker out;
  proxy.Save(out);
  return 0;
}
