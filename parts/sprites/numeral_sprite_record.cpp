// The numeral's save record, dump lines and definition keys.
#include <algorithm>

#include "foundation/common/sjis.h"
#include "parts/sprites/dump_text.h"
#include "parts/sprites/numeral_sprite.h"

namespace parts::sprites {

namespace {

std::string FormatWidths(const std::array<int32_t, kNumeralGlyphCount>& widths)
{
  // Each width is followed by a separator, the last included, so the text ends in ", ]".
  std::string text = "[";
  for (int32_t w : widths) text += std::to_string(w) + ", ";
  return text + "]";
}

}  // namespace

bool CNumeralSprite::Save(fileimage::CFileImageMaker& out) const
{
  // Load reads the fields in exactly this order, so a change here needs the same change there.
  // Fields are written whatever the display type.
  out.WriteString(m_name);
  out.WriteInt(m_type);
  // The count goes before the widths so that Load can step over a list of another length.
  out.WriteInt(kNumeralGlyphCount);
  for (int32_t w : m_widths) out.WriteInt(w);
  out.WriteInt(m_number);
  out.WriteBool(m_comma);
  out.WriteInt(m_spacing);
  m_font.Save(out);
  out.WriteBool(m_fullWidth);
  out.WriteInt(m_digits);
  out.WriteBool(m_zeroPadding);
  out.WriteInt(m_area.x);
  out.WriteInt(m_area.y);
  out.WriteInt(m_area.width);
  out.WriteInt(m_area.height);
  return true;
}

// The record: docs/save-format.md, "Numeral sprite".
bool CNumeralSprite::Load(int32_t version, fileimage::CFileImageAnalyser& in)
{
  // Everything is read into locals before the first setter runs, so a record that ends early
  // leaves the sprite as it was.
  std::string name;
  int32_t type = 0, count = 0;
  if (!in.ReadString(name) || !in.ReadInt(type) || !in.ReadInt(count) || count < 0) return false;
  // Widths are read one by one, so a large count only runs into the end of the data.
  std::vector<int32_t> widths;
  for (int32_t i = 0; i < count; ++i) {
    int32_t w = 0;
    if (!in.ReadInt(w)) return false;
    // Entries past the twelfth are still read, to keep the position in the data, but dropped. A
    // shorter list is filled with zeros by SetCG.
    if (i < kNumeralGlyphCount) widths.push_back(w);
  }
  int32_t number = 0, spacing = 0, digits = 0;
  bool comma = false, fullWidth = false, zeroPadding = false;
  CCharSpriteProperty font;
  SArea area;
  if (!in.ReadInt(number) || !in.ReadBool(comma) || !in.ReadInt(spacing) || !font.Load(in) || !in.ReadBool(fullWidth) ||
      !in.ReadInt(digits) || !in.ReadBool(zeroPadding) || !in.ReadInt(area.x) || !in.ReadInt(area.y) ||
      !in.ReadInt(area.width) || !in.ReadInt(area.height))
    return false;
  SetSurfaceArea(area.x, area.y, area.width, area.height);
  // Only the glyph source of the stored type is applied; the fields of the other types were read
  // just to reach what follows them.
  switch (type) {
  case 0: SetCGName(name); break;
  case 1: SetCG(name, widths); break;
  case 2:
    SetFont(font);
    SetFullWidth(fullWidth);
    break;
  default: return false;
  }
  // SetNumber rebuilds even for an equal number, so the glyphs are made anew even when the setters
  // above saw no difference. The setters after it rebuild again only where their value differs.
  SetNumber(number);
  SetComma(comma);
  SetSpacing(spacing);
  SetDigits(digits);
  SetZeroPadding(zeroPadding);
  return true;
}

bool CNumeralSprite::Dump(const std::string& prefix, std::string& text) const
{
  auto line = [&](const char* key, const std::string& value) {
    // The key is converted by itself; the value is appended as it is, so it must already be in the
    // dump's encoding.
    std::string text_line = common::SJIS(key);
    text_line += " = ";
    text_line += value;
    AppendDumpLine(text, prefix, text_line);
  };
  std::string quoted = "\"";
  quoted += EscapeDumpString(m_name);
  quoted += '"';
  line("ＣＧ名", quoted);
  line("表示タイプ", std::to_string(m_type));
  line("幅リスト", FormatWidths(m_widths));
  line("数値", std::to_string(m_number));
  line("コンマ表示", m_comma ? "1" : "0");
  line("字間隔", std::to_string(m_spacing));
  // The font adds its own lines here, between the spacing and the full-width flag.
  m_font.Dump(prefix, text);
  line("全角", m_fullWidth ? "1" : "0");
  line("桁数", std::to_string(m_digits));
  line("ゼロパディング", m_zeroPadding ? "1" : "0");
  line("サーフェイスエリア", FormatArea(m_area));
  return true;
}

bool CNumeralSprite::LoadEX(int32_t version, IEXTreeReader* node)
{
  const std::string name = ReadString(node, common::SJIS("ＣＧ名"), "");
  switch (ReadInt(node, common::SJIS("表示タイプ"), 0)) {
  case 0: SetCGName(name); break;
  case 1: {
    std::vector<int32_t> widths;
    // With no node or no width list the vector stays empty and SetCG stores twelve zero widths.
    if (IEXArrayReader* array = node ? node->GetArray(common::SJIS("幅リスト")) : nullptr)
      for (int i = 0; i < std::min(array->GetSize(), kNumeralGlyphCount); ++i) widths.push_back(array->GetInt(i, 0));
    SetCG(name, widths);
    break;
  }
  case 2: {
    CCharSpriteProperty font;
    font.LoadEX(node);
    SetFont(font);
    // Only the value 1 switches a flag on; 2 counts as off, here and for the comma and zero
    // padding below.
    SetFullWidth(ReadInt(node, common::SJIS("全角"), 0) == 1);
    break;
  }
  // Another display type keeps the present glyph source; the fields below are still applied and
  // the result is true, whereas Load fails.
  default: break;
  }
  const SArea area = ReadArea(node, common::SJIS("サーフェイスエリア"));
  SetSurfaceArea(area.x, area.y, area.width, area.height);
  SetNumber(ReadInt(node, common::SJIS("数値"), 0));
  SetComma(ReadInt(node, common::SJIS("コンマ表示"), 0) == 1);
  SetSpacing(ReadInt(node, common::SJIS("字間隔"), 0));
  SetDigits(ReadInt(node, common::SJIS("桁数"), 0));
  // Zero padding starts on in a new sprite, so a definition must give 1 here to keep it.
  SetZeroPadding(ReadInt(node, common::SJIS("ゼロパディング"), 0) == 1);
  return true;
}

}  // namespace parts::sprites
