/*
 * Keeps the combo box's fields and converts them to and from the binary record and the definition
 * text. The setters leave the changed flag alone when the value is equal, so repeated calls cause
 * no rebuild. Save and Load depend on one shared field order, and Dump and LoadEX on the same text
 * keys.
 */
#include "parts/controls/combo_box_model.h"

#include "foundation/common/sjis.h"
#include "parts/controls/control_dump.h"
#include "parts/sprites/dump_text.h"

namespace parts::controls {

using common::SJIS;
using sprites::AppendDumpLine;

CGUIComboBoxModel::CGUIComboBoxModel() : m_font(0, 16, 0, 0, 0, 0.0f, 0.0f, 0, 0, 0) {}

void CGUIComboBoxModel::SetSize(int32_t width, int32_t height)
{
  // Each side is stored on its own, so a difference in either one marks the model.
  Store(m_width, width);
  Store(m_height, height);
}

void CGUIComboBoxModel::SetMargin(int32_t x, int32_t y)
{
  Store(m_marginX, x);
  Store(m_marginY, y);
}

void CGUIComboBoxModel::SetCGName(const std::string& name) { Store(m_cgName, name); }
void CGUIComboBoxModel::SetText(const std::string& text) { Store(m_text, text); }
void CGUIComboBoxModel::SetCharSpacing(int32_t spacing) { Store(m_charSpacing, spacing); }

void CGUIComboBoxModel::SetCharProperty(const sprites::CCharSpriteProperty& font)
{
  if (m_font.Equals(font)) return;
  m_font = font;
  SetChanged(true);
}

void CGUIComboBoxModel::Save(fileimage::CFileImageMaker& out) const
{
  out.WriteInt(m_width);
  out.WriteInt(m_height);
  out.WriteInt(m_marginX);
  out.WriteInt(m_marginY);
  out.WriteString(m_cgName);
  out.WriteString(m_text);
  m_font.Save(out);
  out.WriteInt(m_charSpacing);
}

// The record: docs/save-format.md, "Combo box".
bool CGUIComboBoxModel::Load(fileimage::CFileImageAnalyser& in)
{
  // A record that ends after the margins has already replaced size and margins, yet returns before
  // SetChanged.
  if (!in.ReadInt(m_width) || !in.ReadInt(m_height) || !in.ReadInt(m_marginX) || !in.ReadInt(m_marginY) ||
      !in.ReadString(m_cgName) || !in.ReadString(m_text) || !m_font.Load(in) || !in.ReadInt(m_charSpacing))
    return false;
  SetChanged(true);
  return true;
}

void CGUIComboBoxModel::Dump(const std::string& prefix, std::string& text) const
{
  AppendDumpLine(text, prefix, SJIS("サイズ = ") + FormatPair(m_width, m_height));
  AppendDumpLine(text, prefix, SJIS("マージン = ") + FormatPair(m_marginX, m_marginY));
  AppendDumpLine(text, prefix, StringLine(SJIS("ＣＧ名"), m_cgName));
  AppendDumpLine(text, prefix, StringLine(SJIS("テキスト"), m_text));
  m_font.Dump(prefix, text);
  AppendDumpLine(text, prefix, SJIS("文字間隔 = ") + std::to_string(m_charSpacing));
}

bool CGUIComboBoxModel::LoadEX(IEXTreeReader* node)
{
  // No fallbacks are passed, so a missing size gives 0 x 0 and not the 200 x 16 of a new model.
  ReadPair(node, SJIS("サイズ"), m_width, m_height);
  ReadPair(node, SJIS("マージン"), m_marginX, m_marginY);
  m_cgName = sprites::ReadString(node, SJIS("ＣＧ名"), "");
  m_text = sprites::ReadString(node, SJIS("テキスト"), "");
  m_font.LoadEX(node);
  m_charSpacing = sprites::ReadInt(node, SJIS("文字間隔"), 0);
  // Needed because the reads above write the fields without Store.
  SetChanged(true);
  return true;
}

}  // namespace parts::controls
