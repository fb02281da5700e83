/*
 * Answers hit tests and size queries for an area that draws nothing. Both modes share m_corners:
 * SetRectangle and SetCorners fill it and set the mode, which then decides how the corners are
 * read. Rectangle mode takes its size from two corners, narrows it by the surface area and tests
 * it under the part's transform. Free mode tests the corners as two triangles around the projected
 * origin and ignores the surface area.
 */
#include "parts/sprites/rectangle_detection_sprite.h"

#include <algorithm>
#include <cmath>

#include "foundation/common/sjis.h"
#include "foundation/format/format.h"
#include "parts/core/geometry/draw_state.h"
#include "parts/sprites/cg_sprite.h"
#include "parts/sprites/dump_text.h"

namespace parts::sprites {
namespace {

// Indexes m_corners and the keys of CornerKey; the save record stores the corners in this order
// too, so reordering would misread existing saves.
enum { kLeftTop, kRightTop, kLeftBottom, kRightBottom };

const char* CornerKey(int i)
{
  static const char* const keys[] = {"左上", "右上", "左下", "右下"};
  return common::SJIS(keys[i]);
}

// trunc toward zero, saturating.
int32_t Truncate(float v)
{
  // NaN would pass through the clamp and make the cast undefined, so it becomes 0.
  if (!(v == v)) return 0;
  // The upper limit is the largest float below 2^31; the next one up would not fit the result.
  return static_cast<int32_t>(std::clamp(std::trunc(v), -2147483648.0f, 2147483520.0f));
}

}  // namespace

void CRectangleDetectionSprite::SetRectangle(int32_t width, int32_t height)
{
  m_rectangleMode = true;
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  m_corners[kLeftTop] = {0.0f, 0.0f};
  m_corners[kRightTop] = {w, 0.0f};
  m_corners[kLeftBottom] = {0.0f, h};
  m_corners[kRightBottom] = {w, h};
}

void CRectangleDetectionSprite::SetCorners(const core::SPoint2 (&corners)[4])
{
  m_rectangleMode = false;
  std::copy(std::begin(corners), std::end(corners), m_corners);
}

int32_t CRectangleDetectionSprite::GetWidth() const
{
  if (!m_rectangleMode) {
    // The extent of the bounding box, whatever the corner order: x values -10, 30, 0 and 25 give
    // 40.
    const auto [lo, hi] = std::minmax({m_corners[0].x, m_corners[1].x, m_corners[2].x, m_corners[3].x});
    return Truncate(hi - lo);
  }
  const int32_t w = Truncate(m_corners[kRightTop].x);
  const int32_t h = Truncate(m_corners[kLeftBottom].y);
  // The clip takes both sides at once, so the height is needed here too. The last argument is set
  // when the area lacks a positive width or height.
  return ClipSurfaceArea(m_area, w, h, m_area.width <= 0 || m_area.height <= 0).width;
}

int32_t CRectangleDetectionSprite::GetHeight() const
{
  if (!m_rectangleMode) {
    const auto [lo, hi] = std::minmax({m_corners[0].y, m_corners[1].y, m_corners[2].y, m_corners[3].y});
    return Truncate(hi - lo);
  }
  const int32_t w = Truncate(m_corners[kRightTop].x);
  const int32_t h = Truncate(m_corners[kLeftBottom].y);
  return ClipSurfaceArea(m_area, w, h, m_area.width <= 0 || m_area.height <= 0).height;
}

bool CRectangleDetectionSprite::HitTest(int32_t x, int32_t y, const core::SDrawState& state, bool)
{
  if (m_rectangleMode) return core::HitTestProjectedRect(x, y, state, GetWidth(), GetHeight());
  const core::STransformStack& stack = state.GetTransform();
  const core::SProjectedPoint origin = core::ProjectPartPoint(stack.GetProjection(), 0.0f, 0.0f, stack.GetComposed());
  // Subtracted in 64 bits because a saturated origin would overflow 32. With x = 100 and an origin
  // at 40.7, px is 60.
  const float px = static_cast<float>(int64_t{x} - Truncate(origin.x));
  const float py = static_cast<float>(int64_t{y} - Truncate(origin.y));
  const core::SPoint2* c = m_corners;
  // The two halves share the diagonal from right-top to left-bottom, so a point in either one
  // hits.
  return core::PointInTriangle(px, py, c[kLeftTop], c[kRightTop], c[kLeftBottom]) ||
         core::PointInTriangle(px, py, c[kLeftBottom], c[kRightTop], c[kRightBottom]);
}

bool CRectangleDetectionSprite::Save(fileimage::CFileImageMaker& out) const
{
  out.WriteBool(m_rectangleMode);
  for (const core::SPoint2& p : m_corners) {
    out.WriteFloat(p.x);
    out.WriteFloat(p.y);
  }
  out.WriteInt(m_area.x);
  out.WriteInt(m_area.y);
  out.WriteInt(m_area.width);
  out.WriteInt(m_area.height);
  return true;
}

// The record: docs/save-format.md, "Rectangle detection sprite".
bool CRectangleDetectionSprite::Load(int32_t, fileimage::CFileImageAnalyser& in)
{
  uint8_t mode = 0;
  if (!in.ReadByte(mode)) return false;
  m_rectangleMode = mode == 1;
  for (core::SPoint2& p : m_corners)
    if (!in.ReadFloat(p.x) || !in.ReadFloat(p.y)) return false;
  // Read whole before m_area changes: a record that ends here keeps the old area, though the mode
  // and corners are already replaced.
  SArea area;
  if (!in.ReadInt(area.x) || !in.ReadInt(area.y) || !in.ReadInt(area.width) || !in.ReadInt(area.height)) return false;
  m_area = area;
  return true;
}

bool CRectangleDetectionSprite::Dump(const std::string& prefix, std::string& text) const
{
  AppendDumpLine(text, prefix, Format(common::SJIS("矩形モード = %d"), m_rectangleMode ? 1 : 0));
  for (int i = 0; i < 4; ++i)
    AppendDumpLine(text, prefix,
                   Format("%s = [%f, %f]", CornerKey(i), static_cast<double>(m_corners[i].x),
                          static_cast<double>(m_corners[i].y)));
  AppendDumpLine(text, prefix, common::SJIS("サーフェイスエリア = ") + FormatArea(m_area));
  return true;
}

bool CRectangleDetectionSprite::LoadEX(int32_t, IEXTreeReader* node)
{
  m_rectangleMode = ReadInt(node, common::SJIS("矩形モード"), 0) == 1;
  for (int i = 0; i < 4; ++i) {
    // A missing node or corner array sets that corner to (0, 0) instead of keeping its old value,
    // and loading still succeeds.
    IEXArrayReader* array = node ? node->GetArray(CornerKey(i)) : nullptr;
    m_corners[i].x = array ? array->GetFloat(0, 0.0f) : 0.0f;
    m_corners[i].y = array ? array->GetFloat(1, 0.0f) : 0.0f;
  }
  m_area = ReadArea(node, common::SJIS("サーフェイスエリア"));
  return true;
}

}  // namespace parts::sprites
