// The text sprite's stored forms: the binary record, the dump lines and the definition
// text.
#include "foundation/common/sjis.h"
#include "foundation/common/string_wrapper.h"
#include "parts/sprites/dump_text.h"
#include "parts/sprites/text_sprite.h"

namespace parts::sprites {
namespace {

// Only a stored 1 counts as set: a missing key reads as 0, and any other number, such as 2 or -1,
// is false as well.
bool ReadFlag(IEXTreeReader* node, const char* key) { return ReadInt(node, key, 0) == 1; }

// The key is converted to Shift-JIS before joining. Flags come in through the int64_t parameter,
// so they print as 0 or 1, the form ReadFlag accepts.
std::string Line(const char* utf8Key, int64_t value)
{
  return std::string(common::SJIS(utf8Key)) + " = " + std::to_string(value);
}

}  // namespace

// The order of the writes is the format: there are no field names in the record, so Load must read
// the same fields in the same order, and a change here needs the same change there. The runs are
// left out because they can be made again from the fields that are written.
bool CTextSprite::Save(fileimage::CFileImageMaker& out) const
{
  m_decoration.Save(out);
  m_rubyDecoration.Save(out);
  out.WriteBool(m_showLineBreaks);
  out.WriteInt(m_elapsed);
  out.WriteInt(m_msPerChar);
  out.WriteInt(m_position);
  out.WriteInt(m_area.x);
  out.WriteInt(m_area.y);
  out.WriteInt(m_area.width);
  out.WriteInt(m_area.height);
  // The count goes ahead of the elements, since Load has no other way to tell where the highlights
  // end and the text begins.
  out.WriteInt(static_cast<int32_t>(m_highlights.size()));
  for (const CTextHighlightModel& h : m_highlights) {
    out.WriteInt(h.start);
    out.WriteInt(h.count);
    out.WriteInt(h.r);
    out.WriteInt(h.g);
    out.WriteInt(h.b);
  }
  out.WriteString(m_text);
  out.WriteBool(m_tagProcessing);
  out.WriteBool(m_dashJoin);
  return true;
}

// Everything is read before anything is taken over: a short record leaves the sprite as
// it was. The highlight count is never trusted for an allocation.
// The record: docs/save-format.md, "Text sprite".
bool CTextSprite::Load(int32_t, fileimage::CFileImageAnalyser& in)
{
  CTextDecoration decoration, ruby;
  bool showLineBreaks = false, tags = false, dashJoin = false;
  int32_t elapsed = 0, ms = 0, position = 0, count = 0;
  SArea area;
  std::string text;
  // The || chain reads from left to right and stops at the first failure, so the order of the
  // operands is the order of the record.
  if (!decoration.Load(in) || !ruby.Load(in) || !in.ReadBool(showLineBreaks) || !in.ReadInt(elapsed) ||
      !in.ReadInt(ms) || !in.ReadInt(position) || !in.ReadInt(area.x) || !in.ReadInt(area.y) ||
      !in.ReadInt(area.width) || !in.ReadInt(area.height) || !in.ReadInt(count))
    return false;
  std::vector<CTextHighlightModel> highlights;
  // A count of 0 or below reads no highlights and goes on to the text. A count larger than the
  // record holds ends at the first failed read, with the members still untouched.
  for (int32_t i = 0; i < count; ++i) {
    int32_t start = 0, n = 0, r = 0, g = 0, b = 0;
    if (!in.ReadInt(start) || !in.ReadInt(n) || !in.ReadInt(r) || !in.ReadInt(g) || !in.ReadInt(b)) return false;
    highlights.push_back(MakeHighlight(start, n, r, g, b));
  }
  if (!in.ReadString(text) || !in.ReadBool(tags) || !in.ReadBool(dashJoin)) return false;

  // From here on nothing can fail. The old runs go first, because InterpretTokens would otherwise
  // be able to reuse those whose decorations match.
  m_runs.clear();
  m_decoration = decoration;
  m_rubyDecoration = ruby;
  m_showLineBreaks = showLineBreaks;
  m_elapsed = elapsed;
  m_msPerChar = ms;
  m_position = position;
  m_highlights = std::move(highlights);
  m_text = std::move(text);
  m_tagProcessing = tags;
  m_dashJoin = dashJoin;
  SetSurfaceArea(area.x, area.y, area.width, area.height);
  // BuildRuns works from the text, decorations, position, speed and tag mode, so the rebuild has
  // to follow all of these assignments.
  RebuildText();
  m_updated = true;
  return true;
}

// Writes the same keys that LoadEX looks up, so a renamed key must change in both. The elapsed
// time is not among them, although Save does store it.
bool CTextSprite::Dump(const std::string& prefix, std::string& text) const
{
  // Each nesting level adds one "*\t" to the prefix: with an empty prefix a highlight's name gets
  // one and its fields get two.
  const std::string inner = prefix + "*\t";
  AppendDumpLine(text, prefix, Line("改行を表示する", m_showLineBreaks));
  AppendDumpLine(text, prefix, Line("一文字辺りの表示時間", m_msPerChar));
  AppendDumpLine(text, prefix, Line("テキスト位置", m_position));
  AppendDumpLine(text, prefix, common::SJIS("サーフェイスエリア = ") + FormatArea(m_area));
  // Built by concatenation: a long text is written whole.
  AppendDumpLine(text, prefix, common::SJIS("テキスト = \"") + EscapeDumpString(m_text) + "\"");
  AppendDumpLine(text, prefix, Line("タグ処理有効", m_tagProcessing));
  AppendDumpLine(text, prefix, Line("ダッシュ結合有効", m_dashJoin));
  AppendDumpLine(text, prefix, common::SJIS("ハイライト"));
  // Elements are numbered from 0. LoadEX walks them by index and takes whatever name it finds
  // there, so the number only has to tell them apart.
  for (size_t k = 0; k < m_highlights.size(); ++k) {
    const CTextHighlightModel& h = m_highlights[k];
    AppendDumpLine(text, inner, common::SJIS("要素") + std::to_string(k));
    AppendDumpLine(text, inner + "*\t", Line("開始位置", h.start));
    AppendDumpLine(text, inner + "*\t", Line("文字数", h.count));
    AppendDumpLine(text, inner + "*\t",
                   std::string(common::SJIS("色 = ")) + "[" + std::to_string(h.r) + ", " + std::to_string(h.g) + ", " +
                       std::to_string(h.b) + "]");
  }
  AppendDumpLine(text, prefix, common::SJIS("テキスト装飾"));
  m_decoration.Dump(inner, text);
  AppendDumpLine(text, prefix, common::SJIS("ルビ装飾"));
  m_rubyDecoration.Dump(inner, text);
  return true;
}

// Unlike Load, this overwrites members as it reads and has no failure result: absent entries fall
// back to defaults. m_elapsed is not touched and keeps its earlier value.
bool CTextSprite::LoadEX(int32_t, IEXTreeReader* node)
{
  m_runs.clear();
  m_highlights.clear();
  bool found = false;
  const SArea area = ReadArea(node, common::SJIS("サーフェイスエリア"), &found);
  // Three outcomes: no area in the tree resets it to zeros, an area without negative values is
  // taken, and one with a negative value, such as a width of -1, is ignored so that the current
  // area stays.
  if (!found)
    m_area = {};
  else if (area.x >= 0 && area.y >= 0 && area.width >= 0 && area.height >= 0)
    m_area = area;
  m_showLineBreaks = ReadFlag(node, common::SJIS("改行を表示する"));
  m_msPerChar = ReadInt(node, common::SJIS("一文字辺りの表示時間"), 0);
  m_position = ReadInt(node, common::SJIS("テキスト位置"), 0);
  m_text = ReadString(node, common::SJIS("テキスト"), "");
  m_tagProcessing = ReadFlag(node, common::SJIS("タグ処理有効"));
  m_dashJoin = ReadFlag(node, common::SJIS("ダッシュ結合有効"));
  if (IEXTreeReader* list = node ? node->GetTree(common::SJIS("ハイライト")) : nullptr) {
    const int count = list->GetNodeCount();
    for (int i = 0; i < count; ++i) {
      common::CStringWrapper name;
      // An element whose name or subtree can't be fetched still adds a highlight, so the list ends
      // up with GetNodeCount entries. Without a colour array its colour is 0, 0, 0.
      IEXTreeReader* item = list->GetNodeName(&name, i) ? list->GetTree(name.Str().c_str()) : nullptr;
      IEXArrayReader* color = item ? item->GetArray(common::SJIS("色")) : nullptr;
      m_highlights.push_back(MakeHighlight(ReadInt(item, common::SJIS("開始位置"), 0),
                                           ReadInt(item, common::SJIS("文字数"), 0), color ? color->GetInt(0, 0) : 0,
                                           color ? color->GetInt(1, 0) : 0, color ? color->GetInt(2, 0) : 0));
    }
  }
  m_decoration.LoadEX(node ? node->GetTree(common::SJIS("テキスト装飾")) : nullptr);
  m_rubyDecoration.LoadEX(node ? node->GetTree(common::SJIS("ルビ装飾")) : nullptr);
  // Comes after both decorations are loaded, because the runs are made with copies of them.
  RebuildText();
  m_updated = true;
  return true;
}

}  // namespace parts::sprites
