#pragma once
// What every drawing step works on during one run of the surface maker: the working
// surface (held by a sprite surface, so every write clips and copies a shared picture
// first) and the report of the step that failed. Executors return false on failure after
// reporting their message; without a working surface they fail silently.
#include <cstdint>
#include <string>

#include "parts/construction/construction_process.h"
#include "parts/sprites/sprite_surface.h"

namespace parts::construction {

// The largest working surface a step makes (either side, and the pixel count), so that
// sizes from definition text or save data never ask for gigabytes.
inline constexpr int64_t kMaxSurfaceSide = 16384;
inline constexpr int64_t kMaxSurfacePixels = int64_t{1} << 24;
bool IsSurfaceSizeAllowed(int64_t width, int64_t height);

class CStepRun {
public:
  // The working surface is made and drawn through the services (borrowed).
  explicit CStepRun(const sprites::SSpriteServices& services) : m_surface(services) {}

  sprites::CSpriteSurface& Surface() { return m_surface; }
  bool HasSurface() const { return m_surface.PeekSurface() != nullptr; }
  bool HasAlpha() const { return HasSurface() && m_surface.PeekSurface()->HasAlpha(); }
  // Reports the message (code page 932) and keeps it as the run's failure report.
  void Report(const std::string& text);
  const std::string& FailureReport() const { return m_report; }

private:
  sprites::CSpriteSurface m_surface;
  std::string m_report;
};

using StepExecutor = bool (*)(CStepRun& run, const CConstructionProcess& step);

// The executor of a command 0..26; null for any other value.
StepExecutor FindStepExecutor(int32_t command);

}  // namespace parts::construction
