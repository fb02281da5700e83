/*
 * Shows one page of the variable document at a time and keeps the way there as a stack of pages.
 * Row 0 is the path, row 1 a separator, and element e stands on row e + 2. Element turns a row's
 * element into a type, a name and a slot, through which values are read and written. Selecting a
 * row that holds a page pushes it with OpenPage, and Back pops it and restores the parent's
 * selection and scroll. Path joins the captions of the stack, and PathChanged reports the result.
 */
#include "devtools/variable_viewer/free_view.h"

#include <cstdio>
#include <cstring>

namespace variable_viewer {

// The member after one of type 18, 19 or 51 gets no row of its own, so later rows shift by one for
// each such pair. With members A, B (type 18), C, D, row elements 0, 1 and 2 give members 0, 1 and
// 3.
int CFreeView::RowToMember(int e) const
{
  if (m_stack.empty()) return e;
  const auto members = m_document.Members(m_stack.back().page);
  int n = 0;
  for (int i = 0; i < e; ++i) {
    const size_t m = size_t(n + i);
    if (m < members.size() && (members[m].type == 18 || members[m].type == 19 || members[m].type == 51)) ++n;
  }
  return e + n;
}

// Page kind 1 holds locals, 3 array elements and 4 members. Other kinds, delegate pages among
// them, give false, as do an empty stack and an index outside the page. The outputs count only
// when the result is true.
bool CFreeView::Element(int e, int& type, int& slot, std::string& name) const
{
  if (m_stack.empty() || e < 0) return false;
  const int page = m_stack.back().page;
  switch (m_document.PageKind(page)) {
  case 1: {
    const auto locals = m_document.Locals(page);
    if (size_t(e) >= locals.size()) return false;
    type = locals[size_t(e)].type;
    name = locals[size_t(e)].name;
    slot = e;
    return true;
  }
  case 4: {
    const auto members = m_document.Members(page);
    const int m = RowToMember(e);
    if (size_t(m) >= members.size()) return false;
    type = members[size_t(m)].type;
    name = members[size_t(m)].name;
    // The slot is the member's own index, not the row's, because ReadSlot and WriteSlot count the
    // members that have no row too.
    slot = m;
    return true;
  }
  case 3: {
    const auto element = m_document.ElementType(page);
    if (!element || e >= m_document.ElementCount(page)) return false;
    type = *element;
    slot = e;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "[%d]", e);
    name = buffer;
    return true;
  }
  default: return false;
  }
}

int CFreeView::RowCount()
{
  if (m_stack.empty()) return 0;
  const int page = m_stack.back().page;
  switch (m_document.PageKind(page)) {
  // The 2 added here and below are the path row and the separator.
  case 1: return m_document.LocalCount(page) + 2;
  case 3: return m_document.ElementCount(page) + 2;
  case 4: return m_document.MemberRowCount(page) + 2;
  case 5: return m_document.DelegateCount(page) + 2;
  default: return 0;
  }
}

int CFreeView::Width()
{
  if (m_stack.empty()) return 0;
  switch (m_document.PageKind(m_stack.back().page)) {
  case 1:
  case 4: return m_typeWidth + m_nameWidth + m_valueWidth + 4;
  // The 11 are the index "[%6d]" with 8 characters and " : " with 3.
  case 3: return m_valueWidth + 11;
  case 5: return 20;
  default: return 0;
  }
}

// Works out the column widths anew for the page on top of the stack, so it must run after each
// push or pop.
void CFreeView::Measure()
{
  m_typeWidth = m_nameWidth = m_valueWidth = 0;
  Forget();
  if (m_stack.empty()) return;
  const int page = m_stack.back().page;
  const int kind = m_document.PageKind(page);
  int32_t value = 0;
  if (kind == 1 || kind == 4) {
    const auto vars = kind == 1 ? m_document.Locals(page) : m_document.Members(page);
    for (size_t i = 0; i < vars.size(); ++i) {
      // Ahead of the read, so the name of a local that cannot be read still counts towards its
      // column.
      if (kind == 1) Grow(m_nameWidth, vars[i].name);
      if (!m_document.ReadSlot(page, int(i), value)) continue;
      Grow(m_typeWidth, m_document.TypeName(vars[i].type, value));
      Grow(m_valueWidth, m_document.ValueText(vars[i].type, value));
    }
    if (kind == 4) m_nameWidth = m_document.StructMemberColumnWidth(page);
  } else if (kind == 3) {
    const auto element = m_document.ElementType(page);
    const int count = m_document.ElementCount(page);
    // Without an element type the loop does not start, which also keeps *element valid inside it.
    for (int i = 0; element && i < count; ++i)
      if (m_document.ReadSlot(page, i, value)) Grow(m_valueWidth, m_document.ValueText(*element, value));
  }
}

SRow CFreeView::FormatRow(int r)
{
  SRow row;
  if (r == 0) {
    row.cells.push_back({Path(), colour::kBlack, 0});
    return row;
  }
  // An empty stack gives blank rows, and from here on back() has an entry.
  if (r == 1 || m_stack.empty()) {
    row.separatorLine = r == 1;
    return row;
  }
  const int e = r - 2;
  const int page = m_stack.back().page;
  const int kind = m_document.PageKind(page);
  char buffer[32];
  if (kind == 5) {
    std::string text;
    // An entry without text leaves the row blank.
    if (!m_document.DelegateEntryText(page, e, text)) return row;
    std::snprintf(buffer, sizeof buffer, "[%6d]", e);
    row.cells = {{buffer, colour::kType, 0}, {" : ", colour::kBlack, 0}, {std::move(text), colour::kBlack, 0}};
    return row;
  }
  int type = -1, slot = -1;
  std::string name;
  if (!Element(e, type, slot, name)) return row;
  int32_t value = 0;
  const bool readable = m_document.ReadSlot(page, slot, value);
  if (kind == 3) {
    std::snprintf(buffer, sizeof buffer, "[%6d]", e);
    row.underlineType = type;
    row.cells = {{buffer, colour::kType, 0}, {" : ", colour::kBlack, 0}};
    if (readable) row.cells.push_back({m_document.ValueText(type, value), colour::OfValue(type), 0});
  } else {
    row = VariableRow(type, value, name, readable, m_typeWidth, m_nameWidth, true);
    if (kind == 1) row.underlineType = -1;
  }
  // Values can change after Measure, so the columns are widened from the cells just built. This
  // row was laid out with the old widths; later ones use the new. In an array the first cell is
  // the index, so it does not count as a type.
  if (readable && !row.cells.empty()) {
    Grow(m_valueWidth, row.cells.back().text);
    if (kind != 3) Grow(m_typeWidth, row.cells.front().text);
  }
  return row;
}

// Selects a row and, where its value refers to a page, opens that page. True means the row was
// selected, even when nothing opened; StepSibling relies on false for a row outside the page.
bool CFreeView::SelectRow(int r)
{
  if (m_stack.empty()) return false;
  const int e = r - 2;
  const int page = m_stack.back().page;
  const int kind = m_document.PageKind(page);
  if (kind == 5) {
    std::string text;
    int32_t object = -1;
    // Each delegate entry takes three slots, the object first: entry 2 reads slot 6.
    if (e < 0 || !m_document.DelegateEntryText(page, e, text) || !m_document.ReadSlot(page, e * 3, object))
      return false;
    m_selected = r;
    OpenPage(object, "." + text, false);
    return true;
  }
  if (kind != 1 && kind != 3 && kind != 4) return false;
  int type = -1, slot = -1;
  std::string name;
  if (!Element(e, type, slot, name)) return false;
  // Stored in the entry before OpenPage, which resets the selection and scroll position; Back
  // takes them from here.
  m_stack.back().selected = r;
  m_stack.back().scroll = scrollPosition;
  m_selected = r;
  int32_t value = -1;
  if (IsScalarType(type) || !m_document.ReadSlot(page, slot, value)) return true;
  // An element's name already has its brackets, so only other names get a dot: captions "a",
  // ".list" and "[3]" join to "a.list[3]".
  OpenPage(value, kind == 3 ? name : "." + name, false);
  return true;
}

std::optional<SEdit> CFreeView::EditRow(int r)
{
  int type;
  int32_t value;
  // Only scalars can be edited; a value that refers to a page is opened by SelectRow instead.
  if (!GetRowValue(r, type, value) || !IsScalarType(type)) return std::nullopt;
  return StartEdit(m_document, r, type, value);
}

bool CFreeView::OnRowRightClick(int)
{
  // The first page stays: a right click goes back only while a parent is below.
  if (m_stack.size() < 2) return false;
  Back();
  return true;
}

bool CFreeView::GetRowValue(int r, int& type, int32_t& value)
{
  int slot;
  std::string name;
  if (!Element(r - 2, type, slot, name)) return false;
  // Element has already failed on an empty stack, so back() is valid here. Rows 0 and 1 give
  // negative elements and fail there too.
  return m_document.ReadSlot(m_stack.back().page, slot, value);
}

bool CFreeView::SetRowValue(int r, int32_t value)
{
  int type, slot;
  std::string name;
  if (!Element(r - 2, type, slot, name)) return false;
  // The type is not checked here; EditRow is where non-scalars are turned away.
  return m_document.WriteSlot(m_stack.back().page, slot, value);
}

void CFreeView::OpenPage(int page, const std::string& caption, bool reset)
{
  // Only the top page is compared, so objects that refer to each other can be followed round and
  // the path grows with each step.
  if (!m_stack.empty() && m_stack.back().page == page) return;
  const int kind = m_document.PageKind(page);
  // Refused before anything changes, so a failed opening keeps the current page, selection and
  // path, even with reset.
  if (kind == 0 || kind == 2 || kind == -1) return;
  m_selected = -1;
  if (reset) m_stack.clear();
  m_stack.push_back({page, -1, 0, caption});
  scrollPosition = 0;
  restoreScroll = 0;
  Measure();
  PathChanged();
}

void CFreeView::Back()
{
  if (m_stack.empty()) return;
  m_stack.pop_back();
  m_selected = m_stack.empty() ? -1 : m_stack.back().selected;
  // The parent entry holds the position SelectRow stored when the child was opened.
  if (!m_stack.empty() && m_stack.back().scroll >= 0) scrollPosition = restoreScroll = m_stack.back().scroll;
  Measure();
  PathChanged();
}

// Moves to the neighbouring element of the array from which the current page was opened; does
// nothing when the parent is not an array.
void CFreeView::StepSibling(int direction)
{
  if (m_stack.size() < 2 || m_document.PageKind(m_stack[m_stack.size() - 2].page) != 3) return;
  m_stack.pop_back();
  // After the pop the array is on top, and its stored row is the one that led to the page just
  // left.
  const int stored = m_stack.back().selected;
  Measure();
  // Past either end the first call fails and the old element is opened again: in an array of 3,
  // element 2 is on row 4, row 5 gives element 3, and row 4 is selected once more.
  if (!SelectRow(stored + direction)) SelectRow(stored);
  PathChanged();
}

std::string CFreeView::Path() const
{
  std::string path;
  for (const SEntry& entry : m_stack) path += entry.caption;
  return path;
}

void CFreeView::PathChanged()
{
  if (onPath) onPath(Path());
}

}  // namespace variable_viewer
