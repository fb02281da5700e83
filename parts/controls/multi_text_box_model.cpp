/*
 * Holds the multi-line text box's properties and moves them to and from the binary record and the
 * definition text. A new text or maximum marks the model as changed, which tells the view to
 * rebuild. Save and Load have to keep the same field order, Dump and LoadEX the same keys. The
 * derived picture names are not saved: both loads restore them by going through SetCGName.
 */
#include "parts/controls/multi_text_box_model.h"

#include <algorithm>

#include "foundation/common/sjis.h"
#include "parts/controls/control_dump.h"
#include "parts/controls/line_edit.h"
#include "parts/core/tree/save_versions.h"
#include "parts/sprites/dump_text.h"

namespace parts::controls {

using common::SJIS;
using sprites::AppendDumpLine;

namespace {

constexpr int32_t kDefaultSize = 256;
constexpr int32_t kDefaultFontSize = 16;

}  // namespace

CGUIMultiTextBoxModel::CGUIMultiTextBoxModel() : CTextEntryModel(kDefaultFontSize)
{
  SetSize(kDefaultSize, kDefaultSize);
}

void CGUIMultiTextBoxModel::SetText(const std::string& text)
{
  // The comparison is with the stored text, after any cut: passing the same overlong text again
  // cuts it and marks the model once more, while a text that a load left overlong stays whole when
  // set to itself.
  if (text == m_text) return;
  m_text = text;
  CutText();
  SetChanged(true);
}

void CGUIMultiTextBoxModel::SetMaxChars(int32_t count)
{
  if (count == m_maxChars) return;
  m_maxChars = count;
  CutText();
  SetChanged(true);
}

// The clamp to 0 keeps a negative maximum from turning into a huge size_t that would skip the cut.
// With a maximum of 3, two double-byte characters take 4 bytes, so they are counted, found to be 2
// and kept.
void CGUIMultiTextBoxModel::CutText()
{
  // A character is at least a byte: a text of no more bytes than the maximum needs no count.
  if (m_text.size() > static_cast<size_t>(std::max(m_maxChars, 0)) && CountSjisChars(m_text) > m_maxChars)
    m_text = TruncateSjisChars(m_text, m_maxChars);
}

void CGUIMultiTextBoxModel::SetCGName(const std::string& name)
{
  if (name == GetCGName()) return;
  CTextEntryModel::SetCGName(name);
  m_hScrollCGName = name + SJIS("／横スクロール");
  m_vScrollCGName = name + SJIS("／縦スクロール");
  m_backCGName = name + SJIS("／背景");
}

void CGUIMultiTextBoxModel::SetScrollPosition(int32_t vertical, int32_t horizontal)
{
  Store(m_vScroll, vertical);
  Store(m_hScroll, horizontal);
}

// Writes the bar flags and the padding unconditionally, so a record made here reads back correctly
// only with a version that has both.
void CGUIMultiTextBoxModel::Save(fileimage::CFileImageMaker& out) const
{
  SaveHead(out);
  out.WriteString(m_text);
  out.WriteInt(m_maxChars);
  SaveColors(out);
  out.WriteInt(m_vScroll);
  out.WriteInt(m_hScroll);
  out.WriteBool(m_vScrollShown);
  out.WriteBool(m_hScrollShown);
  out.WriteString(GetCGName());
  out.WriteInt(GetCharSpacing());
  out.WriteInt(m_lineSpacing);
  for (int32_t v : m_padding) out.WriteInt(v);
}

// The record: docs/save-format.md, "Multi-line text box".
bool CGUIMultiTextBoxModel::Load(fileimage::CFileImageAnalyser& in, int32_t version)
{
  if (!LoadHead(in) || !in.ReadString(m_text) || !in.ReadInt(m_maxChars) || !LoadColors(in) || !in.ReadInt(m_vScroll) ||
      !in.ReadInt(m_hScroll))
    return false;
  // Set before the version test, because an older record has no flags and shows both bars.
  m_vScrollShown = m_hScrollShown = true;
  if (version >= core::kMultiTextBoxBarFlagsVersion && !(in.ReadBool(m_vScrollShown) && in.ReadBool(m_hScrollShown))) return false;
  std::string name;
  int32_t charSpacing = 0;
  if (!in.ReadString(name)) return false;
  SetCGName(name);
  if (!in.ReadInt(charSpacing) || !in.ReadInt(m_lineSpacing)) return false;
  SetCharSpacing(charSpacing);
  m_padding = {kDefaultPadding, kDefaultPadding, kDefaultPadding, kDefaultPadding};
  if (version >= core::kMultiTextBoxPaddingVersion)
    for (int32_t& v : m_padding)
      if (!in.ReadInt(v)) return false;
  // The fields above were partly filled directly, past the setters, so the mark is set by hand.
  SetChanged(true);
  return true;
}

void CGUIMultiTextBoxModel::Dump(const std::string& prefix, std::string& text) const
{
  DumpHead(prefix, text);
  AppendDumpLine(text, prefix, StringLine(SJIS("テキスト"), m_text));
  AppendDumpLine(text, prefix, SJIS("最大文字数 = ") + std::to_string(m_maxChars));
  DumpColors(prefix, text);
  AppendDumpLine(text, prefix, SJIS("スクロール位置 = ") + FormatPair(m_vScroll, m_hScroll));
  AppendDumpLine(text, prefix,
                 SJIS("スクロールバー表示 = ") + FormatPair(m_vScrollShown ? 1 : 0, m_hScrollShown ? 1 : 0));
  AppendDumpLine(text, prefix, StringLine(SJIS("ＣＧ名"), GetCGName()));
  AppendDumpLine(text, prefix, SJIS("文字間隔 = ") + std::to_string(GetCharSpacing()));
  AppendDumpLine(text, prefix, SJIS("行間隔 = ") + std::to_string(m_lineSpacing));
  // SArea only carries the four numbers to the formatter, in the array's order: top, bottom, left,
  // right.
  const sprites::SArea padding{m_padding[0], m_padding[1], m_padding[2], m_padding[3]};
  AppendDumpLine(text, prefix, SJIS("パディング = ") + sprites::FormatArea(padding));
}

bool CGUIMultiTextBoxModel::LoadEX(IEXTreeReader* node)
{
  LoadHeadEX(node, kDefaultFontSize, {kDefaultSize, kDefaultSize});
  m_text = sprites::ReadString(node, SJIS("テキスト"), "");
  m_maxChars = sprites::ReadInt(node, SJIS("最大文字数"), 2000);
  LoadColorsEX(node);
  ReadPair(node, SJIS("スクロール位置"), m_vScroll, m_hScroll);
  int32_t vShown = 1, hShown = 1;
  ReadPair(node, SJIS("スクロールバー表示"), vShown, hShown, {1, 1});
  // Only 1 shows a bar; 0, 2 or -1 hides it.
  m_vScrollShown = vShown == 1;
  m_hScrollShown = hShown == 1;
  SetCGName(sprites::ReadString(node, SJIS("ＣＧ名"), ""));
  SetCharSpacing(sprites::ReadInt(node, SJIS("文字間隔"), 0));
  m_lineSpacing = sprites::ReadInt(node, SJIS("行間隔"), 0);
  ReadQuad(node, SJIS("パディング"), m_padding, {kDefaultPadding, kDefaultPadding, kDefaultPadding, kDefaultPadding});
  SetChanged(true);
  return true;
}

}  // namespace parts::controls
