/*
 * Holds a list box's geometry, font, items and selected index, and moves them to and from the
 * binary record, the dump text and the definition tree. The setters and item operations mark the
 * model as changed so that its user can tell when to refresh. Save and Load must agree entry by
 * entry, as the record carries no names. Dump and LoadEX share their Japanese labels instead, so a
 * label has to be changed in both.
 */
#include "parts/controls/list_box_model.h"

#include <algorithm>

#include "foundation/common/sjis.h"
#include "foundation/common/string_wrapper.h"
#include "parts/controls/control_dump.h"
#include "parts/sprites/dump_text.h"

namespace parts::controls {

using common::SJIS;
using sprites::AppendDumpLine;

namespace {

// A row height read from a record or definition is raised to 1 as the setter does: the
// rows are counted and hit by dividing by it.
int32_t ValidRowHeight(int32_t height) { return std::max(height, 1); }

bool InList(int32_t index, size_t count) { return index >= 0 && static_cast<size_t>(index) < count; }

}  // namespace

CGUIListBoxModel::CGUIListBoxModel() : m_font(0, 16, 0, 0, 0, 0.0f, 0.0f, 0, 0, 0) {}

// One negative value rejects the whole call, so width and height are never updated by halves.
void CGUIListBoxModel::SetSize(int32_t width, int32_t height)
{
  if (width < 0 || height < 0) return;
  Store(m_width, width);
  Store(m_height, height);
}

void CGUIListBoxModel::SetRowHeight(int32_t height) { Store(m_rowHeight, ValidRowHeight(height)); }

void CGUIListBoxModel::SetMargin(int32_t margin1, int32_t margin2)
{
  Store(m_margin1, margin1);
  Store(m_margin2, margin2);
}

void CGUIListBoxModel::SetCharProperty(const sprites::CCharSpriteProperty& font)
{
  // An equal font returns early and does not mark the model as changed.
  if (m_font.Equals(font)) return;
  m_font = font;
  SetChanged(true);
}

void CGUIListBoxModel::AddItem(const std::string& text)
{
  m_items.push_back(text);
  SetChanged(true);
}

// An index outside the list is moved to the nearest end: with 3 items, -5 inserts at the front and
// 99 appends.
void CGUIListBoxModel::InsertItem(int32_t index, const std::string& text)
{
  const auto at = std::clamp<int64_t>(index, 0, static_cast<int64_t>(m_items.size()));
  m_items.insert(m_items.begin() + at, text);
  SetChanged(true);
}

void CGUIListBoxModel::SetItem(int32_t index, const std::string& text)
{
  if (!InList(index, m_items.size())) return;
  m_items[static_cast<size_t>(index)] = text;
  SetChanged(true);
}

void CGUIListBoxModel::RemoveItem(int32_t index)
{
  // An index outside the list changes nothing and does not mark the model.
  if (!InList(index, m_items.size())) return;
  m_items.erase(m_items.begin() + index);
  // Must follow the erase, because SetSelectedIndex limits the index by the current count.
  // Whatever was selected before, the item ahead of the removed one becomes selected: removing 2
  // selects 1, removing 0 selects none (-1).
  SetSelectedIndex(index - 1);
  SetChanged(true);
}

void CGUIListBoxModel::ClearItems()
{
  m_items.clear();
  SetChanged(true);
}

// Returns a reference into the list, or to the m_empty member for an index outside it. Adding or
// removing items can invalidate it, so a caller that keeps the text should copy it.
const std::string& CGUIListBoxModel::GetItem(int32_t index) const
{
  return InList(index, m_items.size()) ? m_items[static_cast<size_t>(index)] : m_empty;
}

// -1 is the only value for no selection. With 3 items 7 becomes 2 and -4 becomes -1; in an empty
// list the limit is itself -1, so nothing can be selected.
void CGUIListBoxModel::SetSelectedIndex(int32_t index)
{
  const int32_t selected = std::min(index, GetCount() - 1);
  Store(m_selected, selected < 0 ? -1 : selected);
}

// The order is the format: the row height sits between width and height, and the item count
// precedes the items so that Load knows how many strings follow. A change here needs the same
// change in Load.
void CGUIListBoxModel::Save(fileimage::CFileImageMaker& out) const
{
  out.WriteInt(m_width);
  out.WriteInt(m_rowHeight);
  out.WriteInt(m_height);
  out.WriteInt(m_margin1);
  out.WriteInt(m_margin2);
  out.WriteString(m_cgName);
  out.WriteInt(m_scrollPosition);
  m_font.Save(out);
  out.WriteInt(GetCount());
  for (const std::string& item : m_items) out.WriteString(item);
  out.WriteInt(m_selected);
  out.WriteInt(m_charSpacing);
}

// The record: docs/save-format.md, "List box".
bool CGUIListBoxModel::Load(fileimage::CFileImageAnalyser& in)
{
  // Entries are read straight into the members, so a failure part way leaves the earlier ones
  // replaced. The model is marked as changed only when the whole record was read.
  if (!in.ReadInt(m_width) || !in.ReadInt(m_rowHeight)) return false;
  m_rowHeight = ValidRowHeight(m_rowHeight);
  int32_t count = 0;
  // The chain stops at the first entry that fails, so nothing is read out of step after it. A
  // negative count is refused before the old items are cleared.
  if (!in.ReadInt(m_height) || !in.ReadInt(m_margin1) || !in.ReadInt(m_margin2) || !in.ReadString(m_cgName) ||
      !in.ReadInt(m_scrollPosition) || !m_font.Load(in) || !in.ReadInt(count) || count < 0)
    return false;
  // Each item takes at least its NUL byte: a count the record cannot hold fails at its end
  // without reserving for it.
  m_items.clear();
  for (int32_t i = 0; i < count; ++i) {
    std::string item;
    if (!in.ReadString(item)) return false;
    m_items.push_back(std::move(item));
  }
  if (!in.ReadInt(m_selected) || !in.ReadInt(m_charSpacing)) return false;
  SetChanged(true);
  return true;
}

void CGUIListBoxModel::Dump(const std::string& prefix, std::string& text) const
{
  AppendDumpLine(text, prefix, SJIS("サイズ = ") + FormatPair(m_width, m_height));
  AppendDumpLine(text, prefix, SJIS("行の高さ = ") + std::to_string(m_rowHeight));
  AppendDumpLine(text, prefix, SJIS("マージン = ") + FormatPair(m_margin1, m_margin2));
  AppendDumpLine(text, prefix, StringLine(SJIS("ＣＧ名"), m_cgName));
  AppendDumpLine(text, prefix, SJIS("スクロール位置 = ") + std::to_string(m_scrollPosition));
  m_font.Dump(prefix, text);
  AppendDumpLine(text, prefix, SJIS("選択インデックス = ") + std::to_string(m_selected));
  AppendDumpLine(text, prefix, SJIS("文字間隔 = ") + std::to_string(m_charSpacing));
  // The item list comes last because an empty list ends the dump here, without a line for it.
  if (m_items.empty()) return;
  std::string line = SJIS("リスト内容 = [");
  for (const std::string& item : m_items) {
    line += '"';
    line += sprites::EscapeDumpString(item);
    // Every item brings its own comma, the last included: items a and b give ["a", "b", ].
    line += "\", ";
  }
  line += ']';
  AppendDumpLine(text, prefix, line);
}

bool CGUIListBoxModel::LoadEX(IEXTreeReader* node)
{
  ReadPair(node, SJIS("サイズ"), m_width, m_height);
  ReadPair(node, SJIS("マージン"), m_margin1, m_margin2);
  m_font.LoadEX(node);
  // Cleared before the array is looked up, so a definition without a list, or a null node, leaves
  // no items, and loading again does not append to the old ones.
  m_items.clear();
  if (IEXArrayReader* array = node ? node->GetArray(SJIS("リスト内容")) : nullptr) {
    const int32_t size = array->GetSize();
    for (int32_t i = 0; i < size; ++i) {
      common::CStringWrapper item;
      array->GetString(&item, i, "");
      m_items.emplace_back(item.Str());
    }
  }
  // The fallback of 0 for a missing row height is raised to 1 here, which keeps the later division
  // by it valid.
  m_rowHeight = ValidRowHeight(sprites::ReadInt(node, SJIS("行の高さ"), 0));
  m_cgName = sprites::ReadString(node, SJIS("ＣＧ名"), "");
  m_scrollPosition = sprites::ReadInt(node, SJIS("スクロール位置"), 0);
  m_selected = sprites::ReadInt(node, SJIS("選択インデックス"), 0);
  m_charSpacing = sprites::ReadInt(node, SJIS("文字間隔"), 0);
  SetChanged(true);
  return true;
}

}  // namespace parts::controls
