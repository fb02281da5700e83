#include "parts/controls/check_box_model.h"

#include "foundation/common/sjis.h"
#include "parts/controls/control_dump.h"
#include "parts/sprites/dump_text.h"

namespace parts::controls {

using common::SJIS;
using sprites::AppendDumpLine;

CGUICheckBoxModel::CGUICheckBoxModel() : m_font(0, 16, 255, 255, 255, 0.0f, 0.0f, 0, 0, 0) {}

void CGUICheckBoxModel::SetSize(int32_t width, int32_t height)
{
  Store(m_width, width);
  Store(m_height, height);
}

void CGUICheckBoxModel::SetEnabled(bool on) { Store(m_enabled, on); }
void CGUICheckBoxModel::SetChecked(bool on) { Store(m_checked, on); }
void CGUICheckBoxModel::SetColor(int32_t r, int32_t g, int32_t b) { Store(m_color, {r, g, b}); }

void CGUICheckBoxModel::SetCharProperty(const sprites::CCharSpriteProperty& font)
{
  if (m_font.Equals(font)) return;
  m_font = font;
  SetChanged(true);
}

void CGUICheckBoxModel::SetCGName(const std::string& name)
{
  if (m_cg.Set(name)) SetChanged(true);
}

void CGUICheckBoxModel::SetFlatName(const std::string& name)
{
  if (m_flat.Set(name)) SetChanged(true);
}

void CGUICheckBoxModel::SetText(const std::string& text) { Store(m_text, text); }
void CGUICheckBoxModel::SetTextPosition(int32_t position) { Store(m_textPosition, position); }
void CGUICheckBoxModel::SetButtonMode(bool on) { Store(m_buttonMode, on); }
void CGUICheckBoxModel::SetCharSpacing(int32_t spacing) { Store(m_charSpacing, spacing); }
void CGUICheckBoxModel::SetLineSpacing(int32_t spacing) { Store(m_lineSpacing, spacing); }

void CGUICheckBoxModel::Save(fileimage::CFileImageMaker& out) const
{
  out.WriteInt(m_width);
  out.WriteInt(m_height);
  out.WriteBool(m_enabled);
  out.WriteBool(m_checked);
  for (int32_t c : m_color) out.WriteInt(c);
  m_font.Save(out);
  out.WriteString(m_cg.base);
  out.WriteString(m_flat.base);
  out.WriteString(m_text);
  out.WriteInt(m_textPosition);
  out.WriteBool(m_buttonMode);
  out.WriteInt(m_charSpacing);
  out.WriteInt(m_lineSpacing);
}

bool CGUICheckBoxModel::Load(fileimage::CFileImageAnalyser& in, int32_t version)
{
  if (!in.ReadInt(m_width) || !in.ReadInt(m_height)) return false;
  if (version > 15 && !in.ReadBool(m_enabled)) return false;
  std::string cg, flat;
  if (!in.ReadBool(m_checked) || !in.ReadInt(m_color[0]) || !in.ReadInt(m_color[1]) || !in.ReadInt(m_color[2]) ||
      !m_font.Load(in) || !in.ReadString(cg))
    return false;
  SetCGName(cg);
  if (version > 1) {
    if (!in.ReadString(flat)) return false;
    SetFlatName(flat);
  }
  if (!in.ReadString(m_text) || !in.ReadInt(m_textPosition) || !in.ReadBool(m_buttonMode) ||
      !in.ReadInt(m_charSpacing) || !in.ReadInt(m_lineSpacing))
    return false;
  SetChanged(true);
  return true;
}

void CGUICheckBoxModel::Dump(const std::string& prefix, std::string& text) const
{
  AppendDumpLine(text, prefix, SJIS("サイズ = ") + FormatPair(m_width, m_height));
  AppendDumpLine(text, prefix, SJIS("有効状態 = ") + std::to_string(m_enabled ? 1 : 0));
  AppendDumpLine(text, prefix, SJIS("チェック状態 = ") + std::to_string(m_checked ? 1 : 0));
  AppendDumpLine(text, prefix, SJIS("ボタンの色 = ") + FormatTriple(m_color[0], m_color[1], m_color[2]));
  m_font.Dump(prefix, text);
  AppendDumpLine(text, prefix, StringLine(SJIS("ＣＧ名"), m_cg.base));
  AppendDumpLine(text, prefix, StringLine(SJIS("フラット名"), m_flat.base));
  AppendDumpLine(text, prefix, StringLine(SJIS("テキスト"), m_text));
  AppendDumpLine(text, prefix, SJIS("テキスト位置 = ") + std::to_string(m_textPosition));
  AppendDumpLine(text, prefix, SJIS("ボタンモード = ") + std::to_string(m_buttonMode ? 1 : 0));
  AppendDumpLine(text, prefix, SJIS("文字間隔 = ") + std::to_string(m_charSpacing));
  AppendDumpLine(text, prefix, SJIS("行間隔 = ") + std::to_string(m_lineSpacing));
}

bool CGUICheckBoxModel::LoadEX(IEXTreeReader* node)
{
  const CGUICheckBoxModel defaults;
  const sprites::CCharSpriteProperty& f = defaults.m_font;
  ReadPair(node, SJIS("サイズ"), m_width, m_height, {defaults.m_width, defaults.m_height});
  m_enabled = sprites::ReadInt(node, SJIS("有効状態"), 1) == 1;
  m_checked = sprites::ReadInt(node, SJIS("チェック状態"), 0) == 1;
  ReadTriple(node, SJIS("ボタンの色"), m_color[0], m_color[1], m_color[2], defaults.m_color);
  int32_t color[3], edge[3];
  ReadTriple(node, SJIS("フォント色"), color[0], color[1], color[2], {f.color[0], f.color[1], f.color[2]});
  ReadTriple(node, SJIS("フォント縁取り色"), edge[0], edge[1], edge[2],
             {f.edgeColor[0], f.edgeColor[1], f.edgeColor[2]});
  m_font = sprites::CCharSpriteProperty(sprites::ReadInt(node, SJIS("フォントタイプ"), f.fontType),
                                        sprites::ReadInt(node, SJIS("フォントサイズ"), f.fontSize), color[0], color[1],
                                        color[2], ReadFloat(node, SJIS("フォント太さ"), f.weight),
                                        ReadFloat(node, SJIS("フォント縁取り"), f.edge), edge[0], edge[1], edge[2]);
  SetCGName(sprites::ReadString(node, SJIS("ＣＧ名"), ""));
  SetFlatName(sprites::ReadString(node, SJIS("フラット名"), ""));
  m_text = sprites::ReadString(node, SJIS("テキスト"), "");
  m_textPosition = sprites::ReadInt(node, SJIS("テキスト位置"), defaults.m_textPosition);
  m_buttonMode = sprites::ReadInt(node, SJIS("ボタンモード"), 0) == 1;
  m_charSpacing = sprites::ReadInt(node, SJIS("文字間隔"), 0);
  m_lineSpacing = sprites::ReadInt(node, SJIS("行間隔"), 0);
  SetChanged(true);
  return true;
}

}  // namespace parts::controls
