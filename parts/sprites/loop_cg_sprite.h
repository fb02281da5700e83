#pragma once
// Kind 16: a looping animation of numbered CGs. Frame i shows the CG named by the pattern
// with the number start + i (see number_pattern.h); each frame has its own surface and
// only the current one is shown. Time arrives through AddTime; the first interval after a
// new loop or a reset is dropped, and 0 ms per frame (or less) freezes the loop.
#include <memory>
#include <string>
#include <vector>

#include "foundation/common/ref_forms.h"
#include "parts/sprites/sprite.h"
#include "parts/sprites/sprite_surface.h"

namespace parts::sprites {

inline constexpr int32_t kLoopCGSpriteKind = 16;

class CLoopCGSprite final : public common::CPlainRefCount<CSprite> {
public:
  explicit CLoopCGSprite(const SSpriteServices& services) : m_services(&services) {}
  int32_t GetType() const override { return kLoopCGSpriteKind; }
  bool IsUpdated() const override { return m_updated; }
  void ClearUpdated() override { m_updated = false; }
  void Draw() override;
  void SetDrawState(const core::SDrawState& state) override;
  void SetMipmap(bool on) override;
  bool IsExist() const override;
  bool HitTest(int32_t x, int32_t y, const core::SDrawState& state, bool pixelTest) override;
  int32_t GetWidth() const override;
  int32_t GetHeight() const override;
  void AddTime(int32_t elapsedMs) override;
  void ResetTime() override;
  bool Save(fileimage::CFileImageMaker& out) const override;
  bool Load(int32_t version, fileimage::CFileImageAnalyser& in) override;
  bool Dump(const std::string& prefix, std::string& text) const override;
  bool LoadEX(int32_t version, IEXTreeReader* node) override;
  void GetSurfaces(std::vector<CSpriteSurface*>& list) override;

  // Reloads every frame when a value differs; a frame that cannot be loaded answers false
  // at once, with the frames before it loaded and the old values kept. Whenever it gets
  // through (also with nothing changed) the loop restarts at frame 0.
  bool SetLoopCG(const std::string& pattern, int32_t start, int32_t count, int32_t msPerFrame);
  // No range check; marked only when a value differs.
  void SetSurfaceArea(int32_t x, int32_t y, int32_t width, int32_t height);
  // The name of every frame of the stored loop, in order.
  void GetCGNameList(std::vector<std::string>& list) const;

  const std::string& GetCGName() const { return m_pattern; }
  int32_t GetStartNumber() const { return m_start; }
  int32_t GetCount() const { return m_count; }
  int32_t GetMsPerFrame() const { return m_msPerFrame; }
  const SArea& GetSurfaceArea() const { return m_area; }
  int32_t GetCurrentFrame() const { return m_current; }
  int32_t GetElapsed() const { return m_elapsed; }
  int32_t GetFrameCount() const { return static_cast<int32_t>(m_frames.size()); }
  CSpriteSurface* GetFrame(int32_t index) const;

private:
  // The current frame's picture rectangle (whole only when width and height are both 0 or less).
  SArea CurrentArea() const;

  std::vector<std::unique_ptr<CSpriteSurface>> m_frames;
  std::string m_pattern;
  int32_t m_start = 0;
  int32_t m_count = 0;
  int32_t m_msPerFrame = 0;
  bool m_skipNext = true;
  int32_t m_elapsed = 0;
  int32_t m_current = 0;
  SArea m_area;
  bool m_updated = true;
  const SSpriteServices* m_services;  // borrowed
};

}  // namespace parts::sprites
