// Construction step lists from outside: definition text (a tree "S" read as a
// construction sprite), the sprite's save record, or one step in the script's int, float
// and string arrays, chosen by the first byte. Whatever loads is built on the software
// graph, dumped, saved and read back; steps naming CGs or text find no pictures here.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "datafiles/definitions/reader.h"
#include "graphics/graph/graph.h"
#include "graphics/surfacefactory/surface_factory.h"
#include "parts/construction/construction_sprite.h"
#include "parts/construction/step_arrays.h"
#include "parts/construction/surface_maker.h"
#include "parts/sprites/sprite_services.h"
#include "testsupport/parts/process_sprite_services.h"

namespace {

struct CReader {
  const uint8_t* at;
  size_t left;
  bool Take(void* out, size_t n)
  {
    if (n > left) return false;
    std::memcpy(out, at, n);
    at += n;
    left -= n;
    return true;
  }
  template <class T>
  std::vector<T> Values()
  {
    uint8_t count = 0;
    std::vector<T> out;
    if (!Take(&count, 1)) return out;
    for (T v; count > 0 && Take(&v, sizeof v); --count) out.push_back(v);
    return out;
  }
  std::vector<std::string> Strings()
  {
    uint8_t count = 0;
    std::vector<std::string> out;
    if (!Take(&count, 1)) return out;
    for (; count > 0 && left > 0; --count) {
      const void* end = std::memchr(at, 0, left);
      const size_t n = end ? static_cast<size_t>(static_cast<const uint8_t*>(end) - at) : left;
      out.emplace_back(reinterpret_cast<const char*>(at), n);
      at += std::min(n + 1, left);
      left -= std::min(n + 1, left);
    }
    return out;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size < 1) return 0;
  using namespace parts::construction;
  CConstructionSurfaceMaker maker;
  auto* sprite = new CConstructionSprite(testsupport::parts::QuietProcessSpriteServices(), &maker);
  switch (data[0] % 3) {
  case 0: {
    // Read without the creators' message box for a failed parse.
    auto* reader = new exfile::CEXReader();
    if (reader->LoadTextMemory(data + 1, size - 1)) sprite->LoadEX(4, reader->GetTree("S"));
    reader->Release();
    break;
  }
  case 1: {
    fileimage::CFileImageAnalyser in(data + 1, size - 1);
    sprite->Load(18, in);
    break;
  }
  default: {
    CReader in{data + 1, size - 1};
    std::vector<int32_t> ints = in.Values<int32_t>();
    std::vector<float> floats = in.Values<float>();
    std::vector<std::string> strings = in.Strings();
    CConstructionProcess step;
    if (StepFromArrays(ints, floats, strings, step)) {
      sprite->AddCreateSurface(64, 64);
      sprite->AddProcess(step);
      sprite->Build();
      ints.resize(kReadIntCount);
      StepToArrays(sprite->GetProcess(1), ints, floats, strings);
    }
    break;
  }
  }
  std::string text;
  sprite->Dump("*\t", text);
  fileimage::CFileImageMaker out;
  sprite->Save(out);
  fileimage::CFileImageAnalyser again(out.GetBytes().data(), out.GetBytes().size());
  sprite->Load(18, again);
  for (int32_t i = 0; i < sprite->GetProcessCount(); ++i) sprite->GetProcess(i).ToString();
  sprite->Release();
  return 0;
}
