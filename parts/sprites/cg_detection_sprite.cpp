/*
 * Answers hit tests from a byte map of a picture's alpha instead of from a live surface. SetCG
 * loads the picture into a temporary surface, copies out its alpha and size and lets the surface
 * go when it returns. HitTest projects the effective area through the draw state, finds the texel
 * under the point and looks it up in the map. Both load paths set the area first and then the
 * picture through the public setters.
 */
#include "parts/sprites/cg_detection_sprite.h"

#include "foundation/common/sjis.h"
#include "parts/core/geometry/part_geometry.h"
#include "parts/sprites/cg_sprite.h"
#include "parts/sprites/quad_hit_test.h"
#include "parts/sprites/sprite_surface.h"

namespace parts::sprites {

SArea CCGDetectionSprite::EffectiveArea() const
{
  // The whole picture counts only when both sizes are zero or less. An area of 50 x 0 keeps its
  // height of 0, so HitTest rejects every point.
  return ClipSurfaceArea(m_area, m_width, m_height, m_area.width <= 0 && m_area.height <= 0);
}

bool CCGDetectionSprite::SetCG(const std::string& name)
{
  if (name == m_name) return true;
  m_alpha.clear();
  CSpriteSurface picture(*m_services);
  if (!picture.LoadCG(name)) return false;
  m_width = picture.GetWidth();
  m_height = picture.GetHeight();
  m_updated = true;
  ISurface* s = picture.PeekSurface();
  // A picture without alpha leaves the map empty, and then no point is hit.
  if (s && s->HasAlpha()) {
    m_alpha.reserve(static_cast<size_t>(m_width) * static_cast<size_t>(m_height));
    for (int32_t y = 0; y < m_height; ++y) {
      // The address is taken anew for each row, so rows need not follow each other directly in
      // memory. Pixels are four bytes with alpha last.
      const uint8_t* p = s->GetPixelAddress(0, y);
      for (int32_t x = 0; x < m_width; ++x, p += 4) m_alpha.push_back(p[3]);
    }
  }
  m_name = name;
  return true;
}

void CCGDetectionSprite::SetSurfaceArea(int32_t x, int32_t y, int32_t width, int32_t height)
{
  const SArea area{x, y, width, height};
  if (area == m_area) return;
  m_area = area;
  m_updated = true;
}

bool CCGDetectionSprite::HitTest(int32_t x, int32_t y, const core::SDrawState& state, bool)
{
  const SArea a = EffectiveArea();
  if (a.width <= 0 || a.height <= 0) return false;
  const core::SOriginOffset o = core::GetOriginOffset(state.GetOriginMode(), a.width, a.height);
  const float left = static_cast<float>(o.x), top = static_cast<float>(o.y);
  // The sum is made in 64 bits, as origin plus size could overflow int32_t.
  const float right = static_cast<float>(int64_t{o.x} + a.width);
  const float bottom = static_cast<float>(int64_t{o.y} + a.height);
  const float px[4] = {left, right, left, right};
  const float py[4] = {top, top, bottom, bottom};
  SQuadCorner c[4];
  ProjectHitCorners(state, px, py, c);
  const float w = static_cast<float>(a.width), h = static_cast<float>(a.height);
  const float tu[4] = {0.0f, w, 0.0f, w};
  const float tv[4] = {0.0f, 0.0f, h, h};
  for (int i = 0; i < 4; ++i) {
    c[i].u = tu[i];
    c[i].v = tv[i];
  }
  STexel t;
  if (!HitTestQuad(c, x, y, m_width, m_height, &t)) return false;
  const size_t index = static_cast<size_t>(t.v) * static_cast<size_t>(m_width) + static_cast<size_t>(t.u);
  // The size test also covers the empty map. Any alpha but 0 is a hit, even 1. In a picture 100
  // wide, texel (5, 2) is entry 205.
  return index < m_alpha.size() && m_alpha[index] != 0;
}

bool CCGDetectionSprite::Save(fileimage::CFileImageMaker& out) const
{
  out.WriteString(m_name);
  out.WriteInt(m_area.x);
  out.WriteInt(m_area.y);
  out.WriteInt(m_area.width);
  out.WriteInt(m_area.height);
  return true;
}

// The record: docs/save-format.md, "CG detection sprite".
bool CCGDetectionSprite::Load(int32_t version, fileimage::CFileImageAnalyser& in)
{
  std::string name;
  SArea area;
  if (!in.ReadString(name) || !in.ReadInt(area.x) || !in.ReadInt(area.y) || !in.ReadInt(area.width) ||
      !in.ReadInt(area.height))
    return false;
  SetSurfaceArea(area.x, area.y, area.width, area.height);
  // The result is dropped: a picture that cannot be loaded does not fail the load.
  SetCG(name);
  return true;
}

bool CCGDetectionSprite::Dump(const std::string& prefix, std::string& text) const
{
  AppendDumpLine(text, prefix, common::SJIS("ＣＧ名 = \"") + EscapeDumpString(m_name) + "\"");
  AppendDumpLine(text, prefix, common::SJIS("サーフェイスエリア = ") + FormatArea(m_area));
  return true;
}

bool CCGDetectionSprite::LoadEX(int32_t version, IEXTreeReader* node)
{
  const SArea area = ReadArea(node, common::SJIS("サーフェイスエリア"));
  SetSurfaceArea(area.x, area.y, area.width, area.height);
  SetCG(ReadString(node, common::SJIS("ＣＧ名"), ""));
  return true;
}

}  // namespace parts::sprites
