// Fuzz entry point: particle-effect texts (".3de"). Any bytes give an effect or a refusal,
// never a crash, a hang or unbounded memory. An effect that loads is written back; the text
// it writes must load again and write the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine3d/data/error_reporter.h"
#include "engine3d/particles/particle_effect.h"
#include "platform/window/message_box.h"

namespace {

using namespace engine3d::particles;

// Texture frames exist for every named texture: the longest animation list is built. (An
// empty name, which every written object has, would otherwise gain frames "_01".. on reload.)
class CEveryFile : public IEffectFileIndex {
public:
  void ListFiles(std::string_view, std::string_view prefix, std::vector<std::string>& names) const override
  {
    if (prefix.size() <= 1) return;
    for (int i = 1; i <= 31; ++i) names.push_back(std::string(prefix) + (i < 10 ? "0" : "") + std::to_string(i) + ".tga");
  }
};

std::string Written(const CParticleEffect& effect, bool& ok)
{
  std::string text;
  ok = true;
  for (const CEmitter& object : effect.objects) ok = ok && CParticleEffect::SaveObject(text, object);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  // The reports are flushed into a sink that keeps only the last run's boxes.
  static platform::window::RecordingMessageBoxSink sink;
  static platform::window::ScopedMessageBoxSink scoped(&sink);
  sink.shown.clear();
  const CEveryFile files;
  CParticleEffect effect("fx", "fx.3de");
  if (effect.Load(data, size, &files)) {
    bool ok = false;
    const std::string text = Written(effect, ok);
    if (ok) {
      CParticleEffect again("fx", "fx.3de");
      if (!again.Load(text.data(), text.size(), &files)) __builtin_trap();
      bool okAgain = false;
      if (Written(again, okAgain) != text || !okAgain) __builtin_trap();
    }
  }
  engine3d::data::Flush3DErrors();
  return 0;
}
