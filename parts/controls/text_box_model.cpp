#include "parts/controls/text_box_model.h"

#include "foundation/common/sjis.h"
#include "parts/construction/step_run.h"
#include "parts/controls/control_dump.h"
#include "parts/controls/line_edit.h"
#include "parts/sprites/dump_text.h"

namespace parts::controls {

using common::SJIS;
using sprites::AppendDumpLine;

bool ReadColor(fileimage::CFileImageAnalyser& in, SColor3& c)
{
  return in.ReadInt(c[0]) && in.ReadInt(c[1]) && in.ReadInt(c[2]);
}

void WriteColor(fileimage::CFileImageMaker& out, const SColor3& c)
{
  for (int32_t v : c) out.WriteInt(v);
}

CGUITextBoxModel::CGUITextBoxModel() : m_font(0, 24, 0, 0, 0, 0.0f, 0.0f, 0, 0, 0) {}

void CGUITextBoxModel::SetSize(int32_t width, int32_t height)
{
  Store(m_width, width);
  Store(m_height, height);
}

void CGUITextBoxModel::SetCharProperty(const sprites::CCharSpriteProperty& font)
{
  if (m_font.Equals(font)) return;
  m_font = font;
  SetChanged(true);
}

void CGUITextBoxModel::SetText(const std::string& text)
{
  if (text == m_text) return;
  m_text = text;
  CutText();
  SetChanged(true);
}

void CGUITextBoxModel::SetMaxChars(int32_t count)
{
  if (count == m_maxChars) return;
  m_maxChars = count;
  CutText();
  SetChanged(true);
}

void CGUITextBoxModel::CutText()
{
  if (CountSjisChars(m_text) > m_maxChars) m_text = TruncateSjisChars(m_text, m_maxChars);
}

void CGUITextBoxModel::Save(fileimage::CFileImageMaker& out) const
{
  out.WriteInt(m_width);
  out.WriteInt(m_height);
  m_font.Save(out);
  out.WriteBool(m_readOnly);
  out.WriteString(m_text);
  out.WriteInt(m_maxChars);
  WriteColor(out, m_backColor);
  WriteColor(out, m_readOnlyBackColor);
  WriteColor(out, m_frameColor);
  WriteColor(out, m_selectColor);
  out.WriteString(m_cgName);
  out.WriteInt(m_charSpacing);
  out.WriteBool(m_inputState);
}

bool CGUITextBoxModel::Load(fileimage::CFileImageAnalyser& in, int32_t version)
{
  if (!in.ReadInt(m_width) || !in.ReadInt(m_height) || !m_font.Load(in) || !in.ReadBool(m_readOnly) ||
      !in.ReadString(m_text) || !in.ReadInt(m_maxChars) || !ReadColor(in, m_backColor) ||
      !ReadColor(in, m_readOnlyBackColor) || !ReadColor(in, m_frameColor) || !ReadColor(in, m_selectColor) ||
      !in.ReadString(m_cgName) || !in.ReadInt(m_charSpacing))
    return false;
  if (version >= kInputStateVersion && !in.ReadBool(m_inputState)) return false;
  CutText();
  SetChanged(true);
  return true;
}

void CGUITextBoxModel::Dump(const std::string& prefix, std::string& text) const
{
  const auto triple = [](const SColor3& c) { return FormatTriple(c[0], c[1], c[2]); };
  AppendDumpLine(text, prefix, SJIS("サイズ = ") + FormatPair(m_width, m_height));
  m_font.Dump(prefix, text);
  AppendDumpLine(text, prefix, SJIS("読み取り専用 = ") + std::to_string(m_readOnly ? 1 : 0));
  AppendDumpLine(text, prefix, StringLine(SJIS("テキスト"), m_text));
  AppendDumpLine(text, prefix, SJIS("最大文字数 = ") + std::to_string(m_maxChars));
  AppendDumpLine(text, prefix, SJIS("背景色 = ") + triple(m_backColor));
  AppendDumpLine(text, prefix, SJIS("読み取り専用背景色 = ") + triple(m_readOnlyBackColor));
  AppendDumpLine(text, prefix, SJIS("枠色 = ") + triple(m_frameColor));
  AppendDumpLine(text, prefix, SJIS("選択色 = ") + triple(m_selectColor));
  AppendDumpLine(text, prefix, StringLine(SJIS("ＣＧ名"), m_cgName));
  AppendDumpLine(text, prefix, SJIS("文字間隔 = ") + std::to_string(m_charSpacing));
  AppendDumpLine(text, prefix, SJIS("入力状態 = ") + std::to_string(m_inputState ? 1 : 0));
}

bool CGUITextBoxModel::LoadEX(IEXTreeReader* node)
{
  ReadPair(node, SJIS("サイズ"), m_width, m_height, {200, 30});
  m_font.LoadEX(node);
  m_font.fontSize = sprites::ReadInt(node, SJIS("フォントサイズ"), construction::Saturate(int64_t{m_height} - 6));
  m_readOnly = ReadFlag(node, SJIS("読み取り専用"));
  m_text = sprites::ReadString(node, SJIS("テキスト"), "");
  m_maxChars = sprites::ReadInt(node, SJIS("最大文字数"), 2000);
  ReadTriple(node, SJIS("背景色"), m_backColor[0], m_backColor[1], m_backColor[2], {255, 255, 255});
  ReadTriple(node, SJIS("読み取り専用背景色"), m_readOnlyBackColor[0], m_readOnlyBackColor[1], m_readOnlyBackColor[2],
             {150, 150, 150});
  ReadTriple(node, SJIS("枠色"), m_frameColor[0], m_frameColor[1], m_frameColor[2], {100, 100, 100});
  ReadTriple(node, SJIS("選択色"), m_selectColor[0], m_selectColor[1], m_selectColor[2], {200, 200, 200});
  m_cgName = sprites::ReadString(node, SJIS("ＣＧ名"), "");
  m_charSpacing = sprites::ReadInt(node, SJIS("文字間隔"), 0);
  m_inputState = sprites::ReadInt(node, SJIS("入力状態"), 1) == 1;
  CutText();
  SetChanged(true);
  return true;
}

}  // namespace parts::controls
