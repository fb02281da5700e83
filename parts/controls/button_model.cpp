#include "parts/controls/button_model.h"

#include "foundation/common/sjis.h"
#include "parts/controls/control_dump.h"
#include "parts/sprites/dump_text.h"

namespace parts::controls {

using common::SJIS;
using sprites::AppendDumpLine;

CGUIButtonModel::CGUIButtonModel() : m_font(0, 16, 0, 0, 0, 0.0f, 0.0f, 0, 0, 0) {}

void CGUIButtonModel::SetSize(int32_t width, int32_t height)
{
  Store(m_width, width);
  Store(m_height, height);
}

void CGUIButtonModel::SetEnabled(bool on) { Store(m_enabled, on); }

void CGUIButtonModel::SetColor(int32_t r, int32_t g, int32_t b) { Store(m_color, {r, g, b}); }

void CGUIButtonModel::SetCharProperty(const sprites::CCharSpriteProperty& font)
{
  if (m_font.Equals(font)) return;
  m_font = font;
  SetChanged(true);
}

void CGUIButtonModel::SetCGName(const std::string& name)
{
  if (m_cg.Set(name)) SetChanged(true);
}

void CGUIButtonModel::SetFlatName(const std::string& name)
{
  if (m_flat.Set(name)) SetChanged(true);
}

void CGUIButtonModel::SetText(const std::string& text) { Store(m_text, text); }
void CGUIButtonModel::SetTextPosition(int32_t position) { Store(m_textPosition, position); }
void CGUIButtonModel::SetCharSpacing(int32_t spacing) { Store(m_charSpacing, spacing); }
void CGUIButtonModel::SetLineSpacing(int32_t spacing) { Store(m_lineSpacing, spacing); }

void CGUIButtonModel::SetFaceOverride(int32_t index, IAddConstructionPartsProcess* face)
{
  if (index >= 0 && index < 4) Store(m_faces[static_cast<size_t>(index)], face);
}

void CGUIButtonModel::Save(fileimage::CFileImageMaker& out) const
{
  out.WriteInt(m_width);
  out.WriteInt(m_height);
  out.WriteBool(m_enabled);
  for (int32_t c : m_color) out.WriteInt(c);
  m_font.Save(out);
  out.WriteString(m_cg.base);
  out.WriteString(m_flat.base);
  out.WriteString(m_text);
  out.WriteInt(m_textPosition);
  out.WriteInt(m_charSpacing);
  out.WriteInt(m_lineSpacing);
}

bool CGUIButtonModel::Load(fileimage::CFileImageAnalyser& in, int32_t version)
{
  std::string cg, flat;
  if (!in.ReadInt(m_width) || !in.ReadInt(m_height) || !in.ReadBool(m_enabled) || !in.ReadInt(m_color[0]) ||
      !in.ReadInt(m_color[1]) || !in.ReadInt(m_color[2]) || !m_font.Load(in) || !in.ReadString(cg))
    return false;
  SetCGName(cg);
  if (version > 1) {
    if (!in.ReadString(flat)) return false;
    SetFlatName(flat);
  }
  if (!in.ReadString(m_text) || !in.ReadInt(m_textPosition) || !in.ReadInt(m_charSpacing) || !in.ReadInt(m_lineSpacing))
    return false;
  SetChanged(true);
  return true;
}

void CGUIButtonModel::Dump(const std::string& prefix, std::string& text) const
{
  AppendDumpLine(text, prefix, SJIS("サイズ = ") + FormatPair(m_width, m_height));
  AppendDumpLine(text, prefix, SJIS("有効 = ") + std::to_string(m_enabled ? 1 : 0));
  AppendDumpLine(text, prefix, SJIS("ボタンの色 = ") + FormatTriple(m_color[0], m_color[1], m_color[2]));
  m_font.Dump(prefix, text);
  AppendDumpLine(text, prefix, StringLine(SJIS("ＣＧ名"), m_cg.base));
  AppendDumpLine(text, prefix, StringLine(SJIS("フラット名"), m_flat.base));
  AppendDumpLine(text, prefix, StringLine(SJIS("テキスト"), m_text));
  AppendDumpLine(text, prefix, SJIS("テキスト位置 = ") + std::to_string(m_textPosition));
  AppendDumpLine(text, prefix, SJIS("文字間隔 = ") + std::to_string(m_charSpacing));
  AppendDumpLine(text, prefix, SJIS("行間隔 = ") + std::to_string(m_lineSpacing));
}

bool CGUIButtonModel::LoadEX(IEXTreeReader* node)
{
  ReadPair(node, SJIS("サイズ"), m_width, m_height);
  m_enabled = ReadFlag(node, SJIS("有効"));
  ReadTriple(node, SJIS("ボタンの色"), m_color[0], m_color[1], m_color[2]);
  m_font.LoadEX(node);
  SetCGName(sprites::ReadString(node, SJIS("ＣＧ名"), ""));
  SetFlatName(sprites::ReadString(node, SJIS("フラット名"), ""));
  m_text = sprites::ReadString(node, SJIS("テキスト"), "");
  m_textPosition = sprites::ReadInt(node, SJIS("テキスト位置"), 0);
  m_charSpacing = sprites::ReadInt(node, SJIS("文字間隔"), 0);
  m_lineSpacing = sprites::ReadInt(node, SJIS("行間隔"), 0);
  SetChanged(true);
  return true;
}

}  // namespace parts::controls
