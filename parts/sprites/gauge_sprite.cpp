/*
 * Draws a picture cut down to the fraction numerator / denominator, horizontally or vertically.
 * PlaceBar does the work for both drawing and hit testing: it clips the area to the picture,
 * shortens it and, for a vertical bar, shifts the transform. Because both paths share it, the part
 * that is cut away is neither drawn nor hit. The setters only store values and mark the sprite
 * updated; the cut is worked out again for each draw state or test.
 */
#include "parts/sprites/gauge_sprite.h"

#include <cmath>

#include "foundation/common/sjis.h"
#include "parts/core/geometry/transform_stack.h"
#include "parts/sprites/cg_sprite.h"
#include "parts/sprites/dump_text.h"

namespace parts::sprites {

namespace {

// trunc(size x value / denominator) in float32, for 0 <= value <= denominator; a product
// too large for float32 divides first, and the result never leaves 0..size.
int32_t CutLength(int32_t size, float value, float denominator)
{
  // For size 200 and 30 of 100 this is 6000 / 100 = 60. A result of 3.5 becomes 3, as the final
  // cast drops the fraction.
  float cut = static_cast<float>(size) * value;
  cut = std::isfinite(cut) ? cut / denominator : static_cast<float>(size) * (value / denominator);
  // Written as a negation so that NaN gives 0 too and never reaches the integer cast.
  if (!(cut > 0.0f)) return 0;
  if (cut >= static_cast<float>(size)) return size;
  return static_cast<int32_t>(cut);
}

}  // namespace

SArea CGaugeSprite::FullArea() const
{
  if (!m_surface.HasDrawable()) return {};
  return ClipSurfaceArea(m_area, m_surface.GetWidth(), m_surface.GetHeight(), m_area.width <= 0 && m_area.height <= 0);
}

bool CGaugeSprite::PlaceBar(core::SDrawState& state, SArea& area) const
{
  area = FullArea();
  const int32_t fullHeight = area.height;
  const float n = m_numerator, d = m_denominator;
  // A denominator that is zero, negative or NaN skips the cut and shows the full bar, as does a
  // numerator equal to the denominator.
  if (area.width > 0 && area.height > 0 && d > 0.0f && n != d) {
    const float v = n > 0.0f ? (n < d ? n : d) : 0.0f;  // NaN counts as 0
    if (m_vertical) {
      const int32_t shown = CutLength(area.height, v, d);
      // A vertical bar loses its top rows: at height 100 and 30 of 100, shown is 30 and y moves
      // down by 70. A horizontal bar keeps its left edge and loses width on the right.
      area.y += area.height - shown;
      area.height = shown;
    } else {
      area.width = CutLength(area.width, v, d);
    }
  }
  if (area.width == 0 || area.height == 0) return false;
  // The shorter bar is also moved down on screen by the rows it lost, 100 - 30 = 70 in that
  // example. A full bar needs no shift and leaves the transform untouched.
  if (m_vertical && fullHeight != area.height)
    state.MakeTransformUnique().PushTranslate(0.0f, static_cast<float>(fullHeight - area.height));
  return true;
}

void CGaugeSprite::SetDrawState(const core::SDrawState& state)
{
  if (!m_surface.HasDrawable()) return;
  // PlaceBar changes the state it is given, so it works on a copy of the caller's.
  core::SDrawState bar(state);
  SArea area;
  // An empty bar is still passed on, as hidden, so the surface does not keep showing the bar from
  // the state before.
  if (!PlaceBar(bar, area)) bar.SetShown(false);
  m_surface.SetDrawState(bar, area);
}

bool CGaugeSprite::HitTest(int32_t x, int32_t y, const core::SDrawState& state, bool pixelTest)
{
  core::SDrawState bar(state);
  SArea area;
  // The order matters: PlaceBar fills in the area and state that the surface test then uses.
  return m_surface.HasDrawable() && PlaceBar(bar, area) && m_surface.HitTest(x, y, bar, area, pixelTest);
}

bool CGaugeSprite::SetCG(const std::string& name)
{
  if (name == m_name) return true;
  if (!m_surface.LoadCG(name)) return false;
  m_name = name;
  m_updated = true;
  return true;
}

void CGaugeSprite::SetRate(float numerator, float denominator)
{
  // The two values are compared, not their ratio, so going from 1 of 2 to 50 of 100 marks the
  // sprite although the bar looks the same.
  if (numerator == m_numerator && denominator == m_denominator) return;
  m_numerator = numerator;
  m_denominator = denominator;
  m_updated = true;
}

void CGaugeSprite::SetSurfaceArea(int32_t x, int32_t y, int32_t width, int32_t height)
{
  const SArea area{x, y, width, height};
  if (area == m_area) return;
  m_area = area;
  m_updated = true;
}

bool CGaugeSprite::Save(fileimage::CFileImageMaker& out) const
{
  out.WriteString(m_name);
  out.WriteFloat(m_numerator);
  out.WriteFloat(m_denominator);
  out.WriteInt(m_area.x);
  out.WriteInt(m_area.y);
  out.WriteInt(m_area.width);
  out.WriteInt(m_area.height);
  return true;
}

// The record: docs/save-format.md, "Gauge sprite".
bool CGaugeSprite::Load(int32_t version, fileimage::CFileImageAnalyser& in)
{
  std::string name;
  float numerator = 0.0f, denominator = 0.0f;
  SArea area;
  if (!in.ReadString(name) || !in.ReadFloat(numerator) || !in.ReadFloat(denominator) || !in.ReadInt(area.x) ||
      !in.ReadInt(area.y) || !in.ReadInt(area.width) || !in.ReadInt(area.height))
    return false;
  // The area is applied before the picture, so when the picture fails the new area stays while the
  // rate is still the old one.
  SetSurfaceArea(area.x, area.y, area.width, area.height);
  if (!SetCG(name)) return false;
  SetRate(numerator, denominator);
  return true;
}

bool CGaugeSprite::Dump(const std::string& prefix, std::string& text) const
{
  AppendDumpLine(text, prefix, common::SJIS("ＣＧ名 = \"") + EscapeDumpString(m_name) + "\"");
  // Here the denominator comes first, in the binary record the numerator. LoadEX finds values by
  // key, so the order of these lines does not matter to it.
  AppendDumpLine(text, prefix, common::SJIS("分母 = ") + FormatReal(m_denominator));
  AppendDumpLine(text, prefix, common::SJIS("分子 = ") + FormatReal(m_numerator));
  AppendDumpLine(text, prefix, common::SJIS("サーフェイスエリア = ") + FormatArea(m_area));
  return true;
}

bool CGaugeSprite::LoadEX(int32_t version, IEXTreeReader* node)
{
  const SArea area = ReadArea(node, common::SJIS("サーフェイスエリア"));
  SetSurfaceArea(area.x, area.y, area.width, area.height);
  if (!SetCG(ReadString(node, common::SJIS("ＣＧ名"), ""))) return false;
  // With both keys missing the rate is 0 of 0, which PlaceBar shows as a full bar.
  const float denominator = node ? node->GetFloat(common::SJIS("分母"), 0.0f) : 0.0f;
  const float numerator = node ? node->GetFloat(common::SJIS("分子"), 0.0f) : 0.0f;
  SetRate(numerator, denominator);
  return true;
}

}  // namespace parts::sprites
