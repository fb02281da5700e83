/*
 * Holds a text with a limit on its characters and stores both in the binary record and the
 * definition text. Setters and loaders apply the limit through CutText, so the kept text fits
 * whichever of the two changed.
 */
#include "parts/controls/text_box_model.h"

#include "foundation/common/saturate.h"
#include "foundation/common/sjis.h"
#include "parts/controls/control_dump.h"
#include "parts/controls/line_edit.h"
#include "parts/core/tree/save_versions.h"
#include "parts/sprites/dump_text.h"

namespace parts::controls {

using common::SJIS;
using sprites::AppendDumpLine;

CGUITextBoxModel::CGUITextBoxModel() : CTextEntryModel(24) {}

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
  // A lower limit cuts the text for good; raising it again does not restore the lost characters.
  CutText();
  SetChanged(true);
}

void CGUITextBoxModel::CutText()
{
  // The limit counts Shift JIS characters, not bytes, so a two-byte character uses up one.
  if (CountSjisChars(m_text) > m_maxChars) m_text = TruncateSjisChars(m_text, m_maxChars);
}

void CGUITextBoxModel::Save(fileimage::CFileImageMaker& out) const
{
  SaveHead(out);
  out.WriteString(m_text);
  out.WriteInt(m_maxChars);
  SaveTail(out);
  out.WriteBool(m_inputState);
}

// The record: docs/save-format.md, "Text box".
bool CGUITextBoxModel::Load(fileimage::CFileImageAnalyser& in, int32_t version)
{
  if (!LoadHead(in) || !in.ReadString(m_text) || !in.ReadInt(m_maxChars) || !LoadTail(in)) return false;
  // A record from before this version lacks the flag, and the member keeps its present value.
  if (version >= core::kTextBoxInputStateVersion && !in.ReadBool(m_inputState)) return false;
  CutText();
  SetChanged(true);
  return true;
}

void CGUITextBoxModel::Dump(const std::string& prefix, std::string& text) const
{
  DumpHead(prefix, text);
  AppendDumpLine(text, prefix, StringLine(SJIS("テキスト"), m_text));
  AppendDumpLine(text, prefix, SJIS("最大文字数 = ") + std::to_string(m_maxChars));
  DumpTail(prefix, text);
  AppendDumpLine(text, prefix, SJIS("入力状態 = ") + std::to_string(m_inputState ? 1 : 0));
}

bool CGUITextBoxModel::LoadEX(IEXTreeReader* node)
{
  int32_t width = 200, height = 30;
  ReadPair(node, SJIS("サイズ"), width, height, {200, 30});
  // The default height of 30 gives 24, the same figure the constructor passes.
  LoadHeadEX(node, common::SaturateToInt32(int64_t{height} - 6));
  m_text = sprites::ReadString(node, SJIS("テキスト"), "");
  m_maxChars = sprites::ReadInt(node, SJIS("最大文字数"), 2000);
  LoadTailEX(node);
  // Only 1 turns the flag on; a missing entry counts as 1.
  m_inputState = sprites::ReadInt(node, SJIS("入力状態"), 1) == 1;
  CutText();
  SetChanged(true);
  return true;
}

}  // namespace parts::controls
