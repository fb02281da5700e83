#pragma once
// Kind 21: an invisible hit area. In rectangle mode a width x height rectangle (narrowed
// by the surface area) that follows the part's transform and origin mode; in free mode
// any four-cornered area in screen pixels around the part's projected position (the
// part's scale, rotation and origin mode do not apply to it).
#include <cstdint>

#include "foundation/common/ref_forms.h"
#include "parts/core/geometry/part_geometry.h"
#include "parts/sprites/sprite.h"
#include "parts/sprites/surface_area.h"

namespace parts::sprites {

inline constexpr int32_t kRectangleDetectionSpriteKind = 21;

class CRectangleDetectionSprite final : public common::CPlainRefCount<CSprite> {
public:
  int32_t GetType() const override { return kRectangleDetectionSpriteKind; }
  bool IsUpdated() const override { return false; }
  void ClearUpdated() override {}
  void Draw() override {}
  void SetDrawState(const core::SDrawState&) override {}
  void SetMipmap(bool) override {}
  bool IsExist() const override { return true; }
  // The pixel test flag is not used.
  bool HitTest(int32_t x, int32_t y, const core::SDrawState& state, bool pixelTest) override;
  int32_t GetWidth() const override;
  int32_t GetHeight() const override;
  bool Save(fileimage::CFileImageMaker& out) const override;
  // Stores each field as it reads it; false at the first missing one.
  bool Load(int32_t version, fileimage::CFileImageAnalyser& in) override;
  bool Dump(const std::string& prefix, std::string& text) const override;
  // The mode is on only for "矩形モード" = 1 (a missing key means free mode).
  bool LoadEX(int32_t version, IEXTreeReader* node) override;

  // Rectangle mode with corners (0, 0), (w, 0), (0, h), (w, h).
  void SetRectangle(int32_t width, int32_t height);
  // Free mode with the corners as given (left-top, right-top, left-bottom, right-bottom).
  void SetCorners(const core::SPoint2 (&corners)[4]);
  const core::SPoint2 (&GetCorners() const)[4] { return m_corners; }
  bool IsRectangleMode() const { return m_rectangleMode; }
  void SetSurfaceArea(const SArea& area) { m_area = area; }
  const SArea& GetSurfaceArea() const { return m_area; }

private:
  bool m_rectangleMode = true;
  core::SPoint2 m_corners[4];
  SArea m_area;
};

}  // namespace parts::sprites
