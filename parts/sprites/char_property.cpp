/*
 * Holds the look of parts text as plain values and converts it between memory, the binary record,
 * dump lines and definition nodes. Load and LoadEX of the font record gather raw values and pass
 * them through the value constructor, so colours from either source are clamped in one place. The
 * text decoration wraps a font record and adds its two spacings after it in each form. CellHeight
 * and ToTextStyle hand the values on to text layout and drawing.
 */
#include "parts/sprites/char_property.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "foundation/common/saturate.h"
#include "foundation/common/sjis.h"
#include "graphics/textsurface/text_style.h"
#include "parts/sprites/dump_text.h"

namespace parts::sprites {
namespace {

int32_t Clamp255(int32_t v) { return std::clamp(v, 0, 255); }

// Components outside the range are cut, not wrapped: (300, -5, 128) becomes (255, 0, 128) with
// alpha 255.
void SetClamped(int32_t (&out)[4], int32_t r, int32_t g, int32_t b)
{
  out[0] = Clamp255(r);
  out[1] = Clamp255(g);
  out[2] = Clamp255(b);
  out[3] = 255;
}

std::string Triple(const int32_t (&c)[4])
{
  // Three ints of at most 11 characters and the punctuation take 40 bytes with the terminator, so
  // the text is never cut.
  char text[64];
  std::snprintf(text, sizeof text, "[%d, %d, %d]", c[0], c[1], c[2]);
  return text;
}

// The outputs are always set: a null node, a missing key and an element the array lacks each give
// 0, so callers may pass uninitialised variables.
void ReadTriple(IEXTreeReader* node, const char* key, int32_t& r, int32_t& g, int32_t& b)
{
  IEXArrayReader* array = node ? node->GetArray(key) : nullptr;
  r = array ? array->GetInt(0, 0) : 0;
  g = array ? array->GetInt(1, 0) : 0;
  b = array ? array->GetInt(2, 0) : 0;
}

float ReadFloat(IEXTreeReader* node, const char* key) { return node ? node->GetFloat(key, 0.0f) : 0.0f; }

}  // namespace

CCharSpriteProperty::CCharSpriteProperty(int32_t type, int32_t size, int32_t r, int32_t g, int32_t b, float weight,
                                         float edge, int32_t edgeR, int32_t edgeG, int32_t edgeB)
    : fontType(type), fontSize(size), weight(weight), edge(edge)
{
  // The colours are set in the body because they must go through the clamp; the other fields are
  // stored as given, negative sizes included.
  SetClamped(color, r, g, b);
  SetClamped(edgeColor, edgeR, edgeG, edgeB);
}

bool CCharSpriteProperty::Equals(const CCharSpriteProperty& o) const
{
  return fontType == o.fontType && fontSize == o.fontSize && std::equal(color, color + 4, o.color) &&
         weight == o.weight && edge == o.edge && std::equal(edgeColor, edgeColor + 4, o.edgeColor);
}

std::string CCharSpriteProperty::ToString() const
{
  // A default record gives "0,16,255,255,255,0.000000,0.000000,0,0,0".
  return std::to_string(fontType) + "," + std::to_string(fontSize) + "," + std::to_string(color[0]) + "," +
         std::to_string(color[1]) + "," + std::to_string(color[2]) + "," + FormatReal(weight) + "," + FormatReal(edge) +
         "," + std::to_string(edgeColor[0]) + "," + std::to_string(edgeColor[1]) + "," + std::to_string(edgeColor[2]);
}

void CCharSpriteProperty::SetColor(int32_t r, int32_t g, int32_t b) { SetClamped(color, r, g, b); }
void CCharSpriteProperty::SetEdgeColor(int32_t r, int32_t g, int32_t b) { SetClamped(edgeColor, r, g, b); }

void CCharSpriteProperty::Save(fileimage::CFileImageMaker& out) const
{
  out.WriteInt(fontType);
  out.WriteInt(fontSize);
  // Colours go out from index 2 down to 0. Load reads in this same order, so the two must change
  // together.
  out.WriteInt(color[2]);
  out.WriteInt(color[1]);
  out.WriteInt(color[0]);
  out.WriteFloat(weight);
  out.WriteFloat(edge);
  out.WriteInt(edgeColor[2]);
  out.WriteInt(edgeColor[1]);
  out.WriteInt(edgeColor[0]);
}

// The record: docs/save-format.md, "Character look".
bool CCharSpriteProperty::Load(fileimage::CFileImageAnalyser& in)
{
  // Everything is read into locals first, so a record that ends early leaves the property as it
  // was.
  int32_t type = 0, size = 0, b = 0, g = 0, r = 0, eb = 0, eg = 0, er = 0;
  float w = 0.0f, e = 0.0f;
  if (!in.ReadInt(type) || !in.ReadInt(size) || !in.ReadInt(b) || !in.ReadInt(g) || !in.ReadInt(r) ||
      !in.ReadFloat(w) || !in.ReadFloat(e) || !in.ReadInt(eb) || !in.ReadInt(eg) || !in.ReadInt(er))
    return false;
  *this = CCharSpriteProperty(type, size, r, g, b, w, e, er, eg, eb);
  return true;
}

// The labels are the keys LoadEX looks up; renaming one here means renaming it there. Alpha is not
// dumped, since loading sets it to 255 anyway.
void CCharSpriteProperty::Dump(const std::string& prefix, std::string& text) const
{
  AppendDumpLine(text, prefix, common::SJIS("フォントタイプ = ") + std::to_string(fontType));
  AppendDumpLine(text, prefix, common::SJIS("フォントサイズ = ") + std::to_string(fontSize));
  AppendDumpLine(text, prefix, common::SJIS("フォント色 = ") + Triple(color));
  AppendDumpLine(text, prefix, common::SJIS("フォント太さ = ") + FormatReal(weight));
  AppendDumpLine(text, prefix, common::SJIS("フォント縁取り = ") + FormatReal(edge));
  AppendDumpLine(text, prefix, common::SJIS("フォント縁取り色 = ") + Triple(edgeColor));
}

void CCharSpriteProperty::LoadEX(IEXTreeReader* node)
{
  // The triples are read ahead of the constructor call because it takes each component as a
  // separate argument.
  int32_t r, g, b, er, eg, eb;
  ReadTriple(node, common::SJIS("フォント色"), r, g, b);
  ReadTriple(node, common::SJIS("フォント縁取り色"), er, eg, eb);
  *this = CCharSpriteProperty(
      ReadInt(node, common::SJIS("フォントタイプ"), 0), ReadInt(node, common::SJIS("フォントサイズ"), 0), r, g, b,
      ReadFloat(node, common::SJIS("フォント太さ")), ReadFloat(node, common::SJIS("フォント縁取り")), er, eg, eb);
}

int32_t CellHeight(const CCharSpriteProperty& p)
{
  const int32_t s = p.fontSize;
  // The thicker of the two counts once for each side, they are not added together. With size 17
  // and a thickness of 2 the height is 17 + 1 + 2 * 2 = 22. The 64-bit type keeps the doubling
  // from overflowing.
  const int64_t thick = std::max(textsurface::WholePixels(p.weight, s), textsurface::WholePixels(p.edge, s));
  // Up to three times a huge size: kept in the int range.
  return common::SaturateToInt32(int64_t{s} + (s & 1) + 2 * thick);
}

// Only these six fields are written; whatever else the style holds stays as the caller set it.
// Both colours are copied with their alpha.
void ToTextStyle(const CCharSpriteProperty& p, textsurface::CTextSurfaceProperty& style)
{
  style.m_fontType = p.fontType;
  style.m_fontSize = p.fontSize;
  std::copy(p.color, p.color + 4, style.m_textColor);
  style.m_boldWeight = p.weight;
  style.m_edgeWeight = p.edge;
  std::copy(p.edgeColor, p.edgeColor + 4, style.m_edgeColor);
}

bool CTextDecoration::Equals(const CTextDecoration& o) const
{
  return property.Equals(o.property) && charSpacing == o.charSpacing && lineSpacing == o.lineSpacing;
}

void CTextDecoration::Save(fileimage::CFileImageMaker& out) const
{
  property.Save(out);
  out.WriteInt(charSpacing);
  out.WriteInt(lineSpacing);
}

// The record: docs/save-format.md, "Text decoration".
bool CTextDecoration::Load(fileimage::CFileImageAnalyser& in)
{
  // The font block may load and a spacing still fail, so the member is replaced only once all
  // parts have been read.
  CCharSpriteProperty p;
  int32_t chars = 0, lines = 0;
  if (!p.Load(in) || !in.ReadInt(chars) || !in.ReadInt(lines)) return false;
  property = p;
  charSpacing = chars;
  lineSpacing = lines;
  return true;
}

void CTextDecoration::Dump(const std::string& prefix, std::string& text) const
{
  property.Dump(prefix, text);
  AppendDumpLine(text, prefix, common::SJIS("字間隔 = ") + std::to_string(charSpacing));
  AppendDumpLine(text, prefix, common::SJIS("行間隔 = ") + std::to_string(lineSpacing));
}

bool CTextDecoration::LoadEX(IEXTreeReader* node)
{
  // The font keys and the spacings sit side by side in one node. A missing spacing becomes 0
  // rather than keeping its former value.
  property.LoadEX(node);
  charSpacing = ReadInt(node, common::SJIS("字間隔"), 0);
  lineSpacing = ReadInt(node, common::SJIS("行間隔"), 0);
  return true;
}

}  // namespace parts::sprites
