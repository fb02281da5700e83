/*
 * Holds a message window's settings and carries them to and from a binary record and definition
 * text. Save and Load walk the fields in one fixed order without names, so a change to one needs
 * the same change in the other. Dump and LoadEX are tied by key text instead, and a key must be
 * spelled alike in both. A successful load of either kind marks the model changed, whatever the
 * values were.
 */
#include "parts/controls/message_window_model.h"

#include <cstdio>

#include "foundation/common/sjis.h"
#include "parts/controls/control_dump.h"
#include "parts/controls/message_program.h"
#include "parts/sprites/dump_text.h"

namespace parts::controls {

using common::SJIS;
using sprites::AppendDumpLine;

CGUIMessageWindowModel::CGUIMessageWindowModel() : m_font(0, 26, 255, 255, 255, 0.0f, 0.0f, 0, 0, 0) {}

// The four values count as one setting and mark the model once. The flat name is left alone, and
// the view tries that first, so this CG shows only when no flat is found for the mark.
void CGUIMessageWindowModel::SetKeyWaitMarkCG(const std::string& name, int32_t start, int32_t count, int32_t time)
{
  if (m_mark.cgName == name && m_mark.loopStart == start && m_mark.loopCount == count && m_mark.loopTime == time)
    return;
  m_mark.cgName = name;
  m_mark.loopStart = start;
  m_mark.loopCount = count;
  m_mark.loopTime = time;
  SetChanged(true);
}

void CGUIMessageWindowModel::SetKeyWaitMarkPos(int32_t x, int32_t y, int32_t z)
{
  Store(m_mark.x, x);
  Store(m_mark.y, y);
  Store(m_mark.z, z);
}

bool CGUIMessageWindowModel::SetText(const std::string& text, int32_t messageNumber, const std::string& name,
                                     int32_t id, int32_t length, const sprites::SSpriteServices* services)
{
  // Only the text is compared: the same text with another message number or name returns here and
  // keeps the old read flag.
  if (text == m_text) return false;
  m_text = text;
  if (messageNumber > 0) m_read = IsMessageRead(services, messageNumber);
  if (!name.empty()) m_read = IsNamedMessageRead(services, name, id, length);
  SetChanged(true);
  return true;
}

void CGUIMessageWindowModel::SetCharProperty(const sprites::CCharSpriteProperty& font)
{
  if (m_font.Equals(font)) return;
  m_font = font;
  SetChanged(true);
}

void CGUIMessageWindowModel::SetSpace(int32_t charSpacing, int32_t lineSpacing)
{
  Store(m_charSpacing, charSpacing);
  Store(m_lineSpacing, lineSpacing);
}

// The flat wait frame is not written, so it keeps its current value across a load.
void CGUIMessageWindowModel::Save(fileimage::CFileImageMaker& out) const
{
  out.WriteBool(m_active);
  for (int32_t c : m_inactiveColor) out.WriteInt(c);
  out.WriteString(m_cgName);
  out.WriteString(m_flatName);
  out.WriteString(m_mark.cgName);
  out.WriteString(m_mark.flatName);
  for (int32_t v : {m_mark.loopStart, m_mark.loopCount, m_mark.loopTime, m_mark.x, m_mark.y, m_mark.z}) out.WriteInt(v);
  out.WriteString(m_text);
  for (int32_t v : {m_area.x, m_area.y, m_area.width, m_area.height, m_textPosition}) out.WriteInt(v);
  m_font.Save(out);
  for (int32_t v : {m_charSpeed, m_charSpacing, m_lineSpacing}) out.WriteInt(v);
  out.WriteBool(m_read);
}

// The record: docs/save-format.md, "Message window".
bool CGUIMessageWindowModel::Load(fileimage::CFileImageAnalyser& in)
{
  // Each read is joined to ok with &&, so the first failure stops all later ones: fields already
  // read keep their new values, the rest their old ones, and the model is not marked changed.
  bool ok = in.ReadBool(m_active);
  for (int32_t& c : m_inactiveColor) ok = ok && in.ReadInt(c);
  ok = ok && in.ReadString(m_cgName) && in.ReadString(m_flatName) && in.ReadString(m_mark.cgName) &&
       in.ReadString(m_mark.flatName);
  for (int32_t* v : {&m_mark.loopStart, &m_mark.loopCount, &m_mark.loopTime, &m_mark.x, &m_mark.y, &m_mark.z})
    ok = ok && in.ReadInt(*v);
  ok = ok && in.ReadString(m_text);
  for (int32_t* v : {&m_area.x, &m_area.y, &m_area.width, &m_area.height, &m_textPosition}) ok = ok && in.ReadInt(*v);
  ok = ok && m_font.Load(in);
  for (int32_t* v : {&m_charSpeed, &m_charSpacing, &m_lineSpacing}) ok = ok && in.ReadInt(*v);
  if (!ok || !in.ReadBool(m_read)) return false;
  // Not part of the record, so without this the mark's state from before the load would carry
  // over.
  m_mark.shown = false;
  SetChanged(true);
  return true;
}

void CGUIMessageWindowModel::Dump(const std::string& prefix, std::string& text) const
{
  // Writes the value as it is, for numbers and number lists; names and the message text go through
  // StringLine instead.
  const auto line = [&](const char* key, const std::string& value) {
    std::string out = SJIS(key);
    out += " = ";
    out += value;
    AppendDumpLine(text, prefix, out);
  };
  // The mark's lines are one level deeper.
  std::string markPrefix = prefix;
  markPrefix += "*\t";
  const auto markLine = [&](const char* key, const std::string& value) {
    std::string out = SJIS(key);
    out += " = ";
    out += value;
    AppendDumpLine(text, markPrefix, out);
  };
  // Four ints of at most 11 characters plus 8 of punctuation make 52, so 64 holds the longest line
  // and its terminator.
  char area[64];
  std::snprintf(area, sizeof area, "[%d, %d, %d, %d]", m_area.x, m_area.y, m_area.width, m_area.height);
  line("アクティブ", std::to_string(m_active ? 1 : 0));
  line("非アクティブ時の乗算カラー", FormatTriple(m_inactiveColor[0], m_inactiveColor[1], m_inactiveColor[2]));
  AppendDumpLine(text, prefix, StringLine(SJIS("ＣＧ名"), m_cgName));
  AppendDumpLine(text, prefix, StringLine(SJIS("フラット名"), m_flatName));
  // Heads the deeper lines that follow; LoadEX looks the mark up as a tree under this same key.
  AppendDumpLine(text, prefix, SJIS("キー待ちマーク"));
  AppendDumpLine(text, markPrefix, StringLine(SJIS("ＣＧ名"), m_mark.cgName));
  AppendDumpLine(text, markPrefix, StringLine(SJIS("フラット名"), m_mark.flatName));
  markLine("ループＣＧ開始番号", std::to_string(m_mark.loopStart));
  markLine("ループＣＧ枚数", std::to_string(m_mark.loopCount));
  markLine("ループＣＧ切り替え時間", std::to_string(m_mark.loopTime));
  markLine("座標", FormatTriple(m_mark.x, m_mark.y, m_mark.z));
  AppendDumpLine(text, prefix, StringLine(SJIS("テキスト"), m_text));
  line("テキストエリア", area);
  line("テキスト位置", std::to_string(m_textPosition));
  // The font's lines stand at the window's own level, which is why LoadEX gives the font the same
  // node.
  m_font.Dump(prefix, text);
  line("字速度", std::to_string(m_charSpeed));
  line("文字間隔", std::to_string(m_charSpacing));
  line("行間隔", std::to_string(m_lineSpacing));
  line("既読判定", std::to_string(m_read ? 1 : 0));
}

// The result is true even when keys are missing, and these fall back to zero or empty, not to the
// constructor's values: without its key the character speed becomes 0, not 23.
bool CGUIMessageWindowModel::LoadEX(IEXTreeReader* node)
{
  ReadTriple(node, SJIS("非アクティブ時の乗算カラー"), m_inactiveColor[0], m_inactiveColor[1], m_inactiveColor[2]);
  m_active = ReadFlag(node, SJIS("アクティブ"));
  SetCGName(sprites::ReadString(node, SJIS("ＣＧ名"), ""));
  SetFlatName(sprites::ReadString(node, SJIS("フラット名"), ""));
  // Reset before the node is looked up, so a mark from earlier does not survive when the
  // definition has none; this also hides the mark.
  m_mark = SKeyWaitMark();
  if (IEXTreeReader* mark = node ? node->GetTree(SJIS("キー待ちマーク")) : nullptr) {
    m_mark.cgName = sprites::ReadString(mark, SJIS("ＣＧ名"), "");
    m_mark.flatName = sprites::ReadString(mark, SJIS("フラット名"), "");
    m_mark.loopStart = sprites::ReadInt(mark, SJIS("ループＣＧ開始番号"), 0);
    m_mark.loopCount = sprites::ReadInt(mark, SJIS("ループＣＧ枚数"), 0);
    m_mark.loopTime = sprites::ReadInt(mark, SJIS("ループＣＧ切り替え時間"), 0);
    ReadTriple(mark, SJIS("座標"), m_mark.x, m_mark.y, m_mark.z);
  }
  IEXArrayReader* area = node ? node->GetArray(SJIS("テキストエリア")) : nullptr;
  // Without the array the area becomes 0, 0, 0, 0, not the 10, 15 that a new STextArea starts
  // with.
  const auto element = [area](int32_t i) { return area ? area->GetInt(i, 0) : 0; };
  m_area = {element(0), element(1), element(2), element(3)};
  // Stored directly and not through SetText: the read flag comes from the definition's own line
  // below, not from the message-skip store.
  m_text = sprites::ReadString(node, SJIS("テキスト"), "");
  m_textPosition = sprites::ReadInt(node, SJIS("テキスト位置"), 0);
  m_font.LoadEX(node);
  m_charSpeed = sprites::ReadInt(node, SJIS("字速度"), 0);
  m_charSpacing = sprites::ReadInt(node, SJIS("文字間隔"), 0);
  m_lineSpacing = sprites::ReadInt(node, SJIS("行間隔"), 0);
  m_read = ReadFlag(node, SJIS("既読判定"));
  SetChanged(true);
  return true;
}

}  // namespace parts::controls
