/*
 * Carries the properties common to text-entry models between the fields, a binary record, dump
 * text and a definition tree. Head and tail are separate calls so that a control can put its own
 * fields between them. Saving and loading must go through the fields in the same order, since each
 * load simply reads the next value. The four colours are handled in loops over Colors(), paired by
 * index with the table of keys and defaults.
 */
#include "parts/controls/text_entry_model.h"

#include "foundation/common/sjis.h"
#include "parts/controls/control_dump.h"
#include "parts/sprites/dump_text.h"

namespace parts::controls {
namespace {

using common::SJIS;
using sprites::AppendDumpLine;

// The box colours' keys and defaults, in record order.
struct SColorRow {
  const char* key;
  SColor3 fallback;
};
// Row i describes entry i of Colors(), so both must be reordered together; row 2, for instance,
// names m_frameColor. The defaults repeat the initial values of the members.
constexpr SColorRow kColorRows[] = {
    {"背景色", {255, 255, 255}},
    {"読み取り専用背景色", {150, 150, 150}},
    {"枠色", {100, 100, 100}},
    {"選択色", {200, 200, 200}},
};

}  // namespace

CTextEntryModel::CTextEntryModel(int32_t fontSize) : m_font(0, fontSize, 0, 0, 0, 0.0f, 0.0f, 0, 0, 0) {}

// The pointers lead into this object, so loads through them write the fields directly, without
// Store and its changed mark.
std::array<SColor3*, 4> CTextEntryModel::Colors()
{
  return {&m_backColor, &m_readOnlyBackColor, &m_frameColor, &m_selectColor};
}

std::array<const SColor3*, 4> CTextEntryModel::Colors() const
{
  return {&m_backColor, &m_readOnlyBackColor, &m_frameColor, &m_selectColor};
}

void CTextEntryModel::SetSize(int32_t width, int32_t height)
{
  Store(m_width, width);
  Store(m_height, height);
}

void CTextEntryModel::SetCharProperty(const sprites::CCharSpriteProperty& font)
{
  if (m_font.Equals(font)) return;
  m_font = font;
  SetChanged(true);
}

void CTextEntryModel::SaveHead(fileimage::CFileImageMaker& out) const
{
  out.WriteInt(m_width);
  out.WriteInt(m_height);
  m_font.Save(out);
  out.WriteBool(m_readOnly);
}

// The record: docs/save-format.md, "Text entry head and tail".
bool CTextEntryModel::LoadHead(fileimage::CFileImageAnalyser& in)
{
  // Reading stops at the first value that fails; the fields before it keep what was read.
  return in.ReadInt(m_width) && in.ReadInt(m_height) && m_font.Load(in) && in.ReadBool(m_readOnly);
}

void CTextEntryModel::DumpHead(const std::string& prefix, std::string& text) const
{
  AppendDumpLine(text, prefix, SJIS("サイズ = ") + FormatPair(m_width, m_height));
  m_font.Dump(prefix, text);
  AppendDumpLine(text, prefix, SJIS("読み取り専用 = ") + std::to_string(m_readOnly ? 1 : 0));
}

void CTextEntryModel::LoadHeadEX(IEXTreeReader* node, int32_t fontSize, std::array<int32_t, 2> size)
{
  ReadPair(node, SJIS("サイズ"), m_width, m_height, size);
  m_font.LoadEX(node);
  // Read after the font's own load so that this control's default size is the one that counts.
  m_font.fontSize = sprites::ReadInt(node, SJIS("フォントサイズ"), fontSize);
  m_readOnly = ReadFlag(node, SJIS("読み取り専用"));
}

void CTextEntryModel::SaveColors(fileimage::CFileImageMaker& out) const
{
  // Twelve integers: three components for each of the four colours.
  for (const SColor3* c : Colors())
    for (int32_t v : *c) out.WriteInt(v);
}

void CTextEntryModel::SaveTail(fileimage::CFileImageMaker& out) const
{
  SaveColors(out);
  out.WriteString(m_cgName);
  out.WriteInt(m_charSpacing);
}

bool CTextEntryModel::LoadColors(fileimage::CFileImageAnalyser& in)
{
  // A short record can leave a colour half loaded, for example with a new first component and the
  // old other two.
  for (SColor3* c : Colors())
    if (!in.ReadInt((*c)[0]) || !in.ReadInt((*c)[1]) || !in.ReadInt((*c)[2])) return false;
  return true;
}

bool CTextEntryModel::LoadTail(fileimage::CFileImageAnalyser& in)
{
  return LoadColors(in) && in.ReadString(m_cgName) && in.ReadInt(m_charSpacing);
}

void CTextEntryModel::DumpColors(const std::string& prefix, std::string& text) const
{
  const auto colors = Colors();
  for (size_t i = 0; i < colors.size(); ++i) {
    const SColor3& c = *colors[i];
    AppendDumpLine(text, prefix, std::string(SJIS(kColorRows[i].key)) + " = " + FormatTriple(c[0], c[1], c[2]));
  }
}

void CTextEntryModel::DumpTail(const std::string& prefix, std::string& text) const
{
  DumpColors(prefix, text);
  AppendDumpLine(text, prefix, StringLine(SJIS("ＣＧ名"), m_cgName));
  AppendDumpLine(text, prefix, SJIS("文字間隔 = ") + std::to_string(m_charSpacing));
}

void CTextEntryModel::LoadColorsEX(IEXTreeReader* node)
{
  // The non-const overload is chosen here, so ReadTriple fills the members themselves.
  const auto colors = Colors();
  for (size_t i = 0; i < colors.size(); ++i) {
    SColor3& c = *colors[i];
    ReadTriple(node, SJIS(kColorRows[i].key), c[0], c[1], c[2], kColorRows[i].fallback);
  }
}

void CTextEntryModel::LoadTailEX(IEXTreeReader* node)
{
  LoadColorsEX(node);
  m_cgName = sprites::ReadString(node, SJIS("ＣＧ名"), "");
  m_charSpacing = sprites::ReadInt(node, SJIS("文字間隔"), 0);
}

}  // namespace parts::controls
