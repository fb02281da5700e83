#pragma once
// Kind 22: a sprite whose picture is drawn by its list of construction steps. The adders
// only append (the three create adders clear first); nothing is drawn until Build, which
// asks the engine's surface maker for the list's surface and binds it. Controls draw
// their default faces, frames and arrows with it.
#include <cstdint>
#include <string>

#include "foundation/common/ref_forms.h"
#include "parts/construction/construction_process.h"
#include "parts/sprites/sprite.h"
#include "parts/sprites/sprite_surface.h"
#include "parts/sprites/surface_area.h"

namespace parts::construction {

class CConstructionSurfaceMaker;

inline constexpr int32_t kConstructionSpriteKind = 22;

class CConstructionSprite final : public common::CPlainRefCount<sprites::CSprite> {
public:
  // The maker may be null: Build then fails and shows nothing.
  CConstructionSprite(const sprites::SSpriteServices& services, CConstructionSurfaceMaker* maker)
      : m_maker(maker), m_surface(services)
  {
  }

  int32_t GetType() const override { return kConstructionSpriteKind; }
  bool IsUpdated() const override { return m_updated; }
  void ClearUpdated() override { m_updated = false; }
  void Draw() override { m_surface.Draw(); }
  void SetDrawState(const core::SDrawState& state) override { m_surface.SetDrawState(state, m_area); }
  void SetMipmap(bool on) override { m_surface.SetMipmap(on); }
  bool IsExist() const override { return m_surface.HasDrawable(); }
  bool HitTest(int32_t x, int32_t y, const core::SDrawState& state, bool pixelTest) override
  {
    return m_surface.HitTest(x, y, state, m_area, pixelTest);
  }
  int32_t GetWidth() const override;
  int32_t GetHeight() const override;
  bool Save(fileimage::CFileImageMaker& out) const override;
  bool Load(int32_t version, fileimage::CFileImageAnalyser& in) override;
  bool Dump(const std::string& prefix, std::string& text) const override;
  bool LoadEX(int32_t version, IEXTreeReader* node) override;
  void GetSurfaces(std::vector<sprites::CSpriteSurface*>& list) override { list.push_back(&m_surface); }
  IInterface* GetDrawable() const override;

  bool AddCreateSurface(int32_t width, int32_t height);
  bool AddCreatePixelSurface(int32_t width, int32_t height);
  // False (the list left empty) when the CG does not exist.
  bool AddCreateCGSurface(const std::string& name);
  bool AddFill(int32_t width, int32_t height, int32_t r, int32_t g, int32_t b);
  bool AddFillBlend(int32_t width, int32_t height, int32_t r, int32_t g, int32_t b);
  bool AddFillWithAlpha(int32_t width, int32_t height, int32_t r, int32_t g, int32_t b, int32_t a);
  bool AddGradient(int32_t width, int32_t height, int32_t r1, int32_t g1, int32_t b1, int32_t r2, int32_t g2,
                   int32_t b2);
  bool AddRectangle(int32_t x, int32_t y, int32_t width, int32_t height, int32_t r, int32_t g, int32_t b);
  // False (nothing added) when the CG does not exist.
  bool AddCGPartCopy(const std::string& name, int32_t width, int32_t height, int32_t sourceWidth, int32_t sourceHeight);
  bool AddLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t r, int32_t g, int32_t b);
  bool AddAlphaGradientVertical(int32_t y, int32_t width, int32_t height, int32_t alpha1, int32_t alpha2);
  bool AddAlphaGradientHorizontal(int32_t x, int32_t width, int32_t height, int32_t alpha1, int32_t alpha2);
  // Appends any step as it is (the script's step arrays).
  void AddProcess(const CConstructionProcess& step);
  void ClearProcess() { m_list.steps.clear(); }

  // An empty list keeps the picture and answers true. Otherwise the old picture goes, the
  // maker's surface is bound, and the answer is false when a step failed (the partial
  // picture is shown) or nothing resulted.
  bool Build();
  // A copy of the step; a default step (command -1) outside the list.
  CConstructionProcess GetProcess(int32_t index) const;
  int32_t GetProcessCount() const { return static_cast<int32_t>(m_list.steps.size()); }
  const CConstructionProcessList& GetProcessList() const { return m_list; }
  // Ignored when any value is negative; else stored and marked even when unchanged.
  void SetSurfaceArea(int32_t x, int32_t y, int32_t width, int32_t height);
  const sprites::SArea& GetSurfaceArea() const { return m_area; }
  sprites::CSpriteSurface& GetSurface() { return m_surface; }

private:
  bool Append(const CConstructionProcess& step);
  bool AddCreate(int32_t command, int32_t width, int32_t height);

  CConstructionSurfaceMaker* m_maker;
  sprites::CSpriteSurface m_surface;
  CConstructionProcessList m_list;
  sprites::SArea m_area;
  bool m_updated = true;
};

// Makes kind 22 a construction sprite, built by the maker of the services it is made with.
void InstallConstructionSprites();

}  // namespace parts::construction
