/*
 * Formats the viewer's lists row by row and carries selections and edits back to the document. The
 * common part caches each row with the document generation it was made at; when that is out of
 * date, it asks the view for new cells and lays them out as runs. Measure works out the column
 * widths beforehand, and formatting may widen them further. An edit starts with EditRow, which
 * hands out the type, value and starting text, and ends in ApplyEdit, which writes through the
 * document and so outdates every cached row. Selecting a row can also open its page in the
 * attached free view.
 */
#include "devtools/variable_viewer/var_views.h"

#include <cstdio>
#include <cstring>

#include "devtools/variable_viewer/free_view.h"

namespace variable_viewer {

// The table is indexed by page kind, so it must keep one entry for each kind from 0 to 5. Empty
// pages, kind -1, and unknown kinds share the grey.
uint32_t colour::OfPageKind(int kind)
{
  static constexpr uint32_t kinds[] = {0x000000, 0x8A2E47, 0x006000, 0x800080, 0x0000C0, 0xC00080};
  return kind >= 0 && kind <= 5 ? kinds[kind] : 0x808080;
}

uint32_t colour::OfValue(int type)
{
  if (type == 10 || type == 11 || type == 47) return kBlack;
  return type == 12 ? kString : kPage;
}

// Leading blanks are skipped and reading stops at the first character that does not fit: "12abc"
// gives 12, while "abc" gives nothing.
std::optional<int32_t> ParseIntInput(const std::string& text)
{
  int value = 0;
  if (std::sscanf(text.c_str(), "%d", &value) != 1) return std::nullopt;
  return int32_t(value);
}

std::optional<float> ParseFloatInput(const std::string& text)
{
  float value = 0;
  if (std::sscanf(text.c_str(), "%f", &value) != 1) return std::nullopt;
  return value;
}

// ---- the common part ---------------------------------------------------------------

const SRow& CVarView::Row(int row)
{
  // The result is a reference, so the blank row for an index out of range has to outlive the call.
  static const SRow empty;
  if (row < 0 || row >= RowCount()) return empty;
  if (size_t(row) >= m_rows.size()) {
    m_rows.resize(size_t(row) + 1);
    // Generation 0 marks a row not formatted yet; the document starts at 1, so a new entry always
    // differs from it.
    m_rowGeneration.resize(size_t(row) + 1, 0);
  }
  if (m_rowGeneration[size_t(row)] != m_document.Generation()) {
    SRow& formatted = m_rows[size_t(row)];
    // The runs' storage is kept from the row's last texts.
    std::vector<SDrawRun> runs = std::move(formatted.runs);
    runs.clear();
    formatted = FormatRow(row);
    int at = 0;
    for (size_t i = 0; i < formatted.cells.size(); ++i) {
      m_layout.clear();
      const int end = LayOutText(formatted.cells[i].text, at, m_layout);
      for (const STextRun& run : m_layout) runs.push_back({int(i), run});
      // The next cell starts after the text or after the padding, whichever is further: with padTo
      // 10 from cell 0, a text of 3 cells leads to 10 and one of 12 leads to 12.
      at = std::max(end, at + formatted.cells[i].padTo);
    }
    formatted.runs = std::move(runs);
    formatted.drawnCells = at;
    // Stored last, once cells and runs belong together.
    m_rowGeneration[size_t(row)] = m_document.Generation();
    ++m_formatted;
  }
  // The reference lasts only until Forget, or until a request for a higher row makes the vector
  // grow and move its contents.
  return m_rows[size_t(row)];
}

// Needed when something changes that the generation does not cover, such as the column widths set
// by Measure or the type column being switched.
void CVarView::Forget()
{
  m_rows.clear();
  m_rowGeneration.clear();
}

SRow CVarView::VariableRow(int type, int32_t value, const std::string& name, bool readable, int typeWidth,
                           int nameWidth, bool withType)
{
  SRow row;
  row.cells.reserve(4);
  row.underlineType = type;
  if (withType) {
    // An unreadable slot has no value to derive a type text from, so the row stays without cells.
    // With the type column off, the name still appears, followed by the colon alone. Callers may
    // look at the first or last cell only when the slot was readable.
    if (!readable) return row;
    row.cells.push_back({m_document.TypeName(type, value), colour::kType, typeWidth});
  }
  row.cells.push_back({" " + name, colour::kBlack, nameWidth + 1});
  row.cells.push_back({" : ", colour::kBlack, 0});
  if (readable) row.cells.push_back({m_document.ValueText(type, value), colour::OfValue(type), 0});
  return row;
}

// Rows cannot be edited unless a view overrides this.
std::optional<SEdit> CVarView::EditRow(int) { return std::nullopt; }

void CVarView::ShowRow(int row)
{
  m_selected = row;
  SelectRow(row);
  // Kept until TakeScrollRequest collects it, which resets it to -1 so that one request scrolls
  // once.
  m_scrollRequest = row;
}

// The views' SelectRow refuses a row outside the list before touching the selection, so stepping
// past either end leaves it where it was.
void CVarView::StepKey(int direction) { SelectRow(m_selected + direction); }

int CVarView::TakeScrollRequest()
{
  const int row = m_scrollRequest;
  m_scrollRequest = -1;
  return row;
}

// Empty input is refused for every type, strings included. Numbers go to the view by row, whereas
// a string goes straight to the page whose number StartEdit noted in the edit's value.
bool CVarView::ApplyEdit(const SEdit& edit, const std::string& text)
{
  if (text.empty()) return false;
  switch (edit.type) {
  case 10:
  // A bool is typed as a number, and any value but 0 shows as true.
  case 47: {
    const auto number = ParseIntInput(text);
    return number && SetRowValue(edit.row, *number);
  }
  case 11: {
    const auto number = ParseFloatInput(text);
    int32_t bits;
    if (!number) return false;
    // The slot takes the float's bits, the reverse of the copy in StartEdit.
    std::memcpy(&bits, &*number, 4);
    return SetRowValue(edit.row, bits);
  }
  case 12: return m_document.WriteString(edit.value, text);
  default: return false;
  }
}

std::optional<SEdit> StartEdit(const CVarDocument& document, int row, int type, int32_t value)
{
  SEdit edit{row, type, value, {}};
  char buffer[64];
  switch (type) {
  case 10:
  case 47: std::snprintf(buffer, sizeof buffer, "%d", value); break;
  case 11: {
    float f;
    std::memcpy(&f, &value, 4);
    std::snprintf(buffer, sizeof buffer, "%f", double(f));
    break;
  }
  case 12:
    // A text at or over the limit is refused as a whole; editing a shortened copy would lose the
    // rest on writing back.
    if (!document.StringText(value, edit.startText) || edit.startText.size() >= kMaxEditedString) return std::nullopt;
    return edit;
  default: return std::nullopt;
  }
  edit.startText = buffer;
  return edit;
}

// ---- root view ------------------------------------------------------------------------

int CRootView::RowCount() { return m_document.Pages() ? std::max(m_document.Pages()->GetPageCount(), 0) : 0; }

void CRootView::Measure()
{
  m_captionWidth = 0;
  const int count = RowCount();
  for (int i = 0; i < count; ++i) Grow(m_captionWidth, m_document.PageCaption(i));
  // Cached rows were padded to the old width, so they are dropped after the new one is known. The
  // other views' Measure ends the same way.
  Forget();
}

SRow CRootView::FormatRow(int i)
{
  SRow row;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%6d : ", i);
  row.cells.push_back({buffer, colour::kBlack, 0});
  std::string caption = m_document.PageCaption(i);
  // The width grows before the cell is made, so a caption longer than any measured so far already
  // counts in its own padding.
  Grow(m_captionWidth, caption);
  row.cells.push_back({std::move(caption), colour::OfPageKind(m_document.PageKind(i)), m_captionWidth});
  // Pages() cannot be null here when called from Row, because RowCount is 0 without it and Row
  // returns early.
  std::snprintf(buffer, sizeof buffer, " (%9d)", m_document.Pages()->GetPageRefCount(i));
  row.cells.push_back({buffer, colour::kRefCount, 0});
  return row;
}

bool CRootView::SelectRow(int i)
{
  if (i < 0 || i >= RowCount()) return false;
  if (m_free) m_free->OpenPage(i, m_document.PageCaption(i), true);
  m_selected = i;
  return true;
}

std::optional<SEdit> CRootView::EditRow(int i)
{
  // Selection comes first, so a row that cannot be edited is still selected and its page opened.
  // In this view the row number is the page number, which is why it also serves as the value of
  // the edit.
  if (!SelectRow(i) || m_document.PageKind(i) != 2) return std::nullopt;
  return StartEdit(m_document, i, 12, i);
}

bool CRootView::GetRowValue(int row, int& type, int32_t& value)
{
  if (m_document.PageKind(row) != 2) return false;
  type = 12;
  value = row;
  return true;
}

// ---- global view ----------------------------------------------------------------------

int CGlobalView::GlobalOfRow(int row) const
{
  // Hidden groups and the filter leave gaps, so a row has to be mapped to its declaration index
  // before any slot is read: with 0, 3 and 7 visible, row 1 is global 3.
  const auto& visible = m_document.Visible();
  return row >= 0 && size_t(row) < visible.size() ? visible[size_t(row)] : -1;
}

int CGlobalView::Width()
{
  // The 4 covers the blank before the name and the three characters of " : ".
  return (m_typeShown ? m_document.GlobalTypeWidth() : 0) + m_document.GlobalNameWidth() + m_valueWidth + 4;
}

void CGlobalView::Measure()
{
  m_valueWidth = 0;
  const int page = m_document.GlobalPage();
  const int count = m_document.Names() ? m_document.Names()->GetGlobalCount() : 0;
  // Covers every global, not just the visible ones, so that filtering does not change the width.
  for (int g = 0; g < count; ++g) {
    int32_t value;
    if (m_document.ReadSlot(page, g, value)) Grow(m_valueWidth, m_document.ValueText(m_document.Global(g).type, value));
  }
  Forget();
}

void CGlobalView::ToggleTypeShown()
{
  m_typeShown = !m_typeShown;
  // The generation stays the same here, so without this the cached rows would keep their old set
  // of cells.
  Forget();
}

SRow CGlobalView::FormatRow(int i)
{
  const int g = GlobalOfRow(i);
  const SVarDecl decl = m_document.Global(g);
  int32_t value = 0;
  const bool readable = m_document.ReadSlot(m_document.GlobalPage(), g, value);
  SRow row = VariableRow(decl.type, value, decl.name, readable, m_document.GlobalTypeWidth(),
                         m_document.GlobalNameWidth(), m_typeShown);
  if (readable) Grow(m_valueWidth, row.cells.back().text);
  return row;
}

bool CGlobalView::SelectRow(int i)
{
  const int g = GlobalOfRow(i);
  if (g < 0) return false;
  m_selected = i;
  const SVarDecl decl = m_document.Global(g);
  if (!m_free) return true;
  int32_t value = -1;
  // A scalar has no page to open, so the free view is told to go back instead. If a page slot
  // cannot be read, the free view is left alone.
  if (IsScalarType(decl.type))
    m_free->Back();
  else if (m_document.ReadSlot(m_document.GlobalPage(), g, value))
    m_free->OpenPage(value, decl.name, true);
  return true;
}

std::optional<SEdit> CGlobalView::EditRow(int i)
{
  int type;
  int32_t value;
  if (!GetRowValue(i, type, value) || !IsScalarType(type)) return std::nullopt;
  return StartEdit(m_document, i, type, value);
}

bool CGlobalView::GetRowValue(int row, int& type, int32_t& value)
{
  const int g = GlobalOfRow(row);
  if (g < 0 || !m_document.ReadSlot(m_document.GlobalPage(), g, value)) return false;
  type = m_document.Global(g).type;
  return true;
}

bool CGlobalView::SetRowValue(int row, int32_t value)
{
  const int g = GlobalOfRow(row);
  const int type = m_document.Global(g).type;
  if (g < 0 || (type != 10 && type != 11 && type != 47)) return false;
  return m_document.WriteSlot(m_document.GlobalPage(), g, value);
}

// ---- current function view ------------------------------------------------------------

void CCurrentFunctionView::Measure()
{
  m_typeWidth = m_nameWidth = m_valueWidth = 0;
  const int page = m_document.CurrentLocalPage();
  const auto locals = m_document.Locals(page);
  for (size_t i = 0; i < locals.size(); ++i) {
    int32_t value = 0;
    Grow(m_nameWidth, locals[i].name);
    // The name is measured even for an unreadable slot, but type and value texts need the slot's
    // content.
    if (!m_document.ReadSlot(page, int(i), value)) continue;
    Grow(m_typeWidth, m_document.TypeName(locals[i].type, value));
    Grow(m_valueWidth, m_document.ValueText(locals[i].type, value));
  }
  Forget();
}

SRow CCurrentFunctionView::FormatRow(int i)
{
  const int page = m_document.CurrentLocalPage();
  const auto locals = m_document.Locals(page);
  if (size_t(i) >= locals.size()) return {};
  int32_t value = 0;
  const bool readable = m_document.ReadSlot(page, i, value);
  SRow row =
      VariableRow(locals[size_t(i)].type, value, locals[size_t(i)].name, readable, m_typeWidth, m_nameWidth, true);
  if (readable) {
    // The type column is always on in this view, so a readable row begins with its type and ends
    // with its value.
    Grow(m_typeWidth, row.cells.front().text);
    Grow(m_valueWidth, row.cells.back().text);
  }
  return row;
}

bool CCurrentFunctionView::SelectRow(int i)
{
  const int page = m_document.CurrentLocalPage();
  const auto locals = m_document.Locals(page);
  if (i < 0 || size_t(i) >= locals.size()) return false;
  m_selected = i;
  const SVarDecl& decl = locals[size_t(i)];
  int32_t value = -1;
  // Unlike in the global view, selecting a scalar leaves the free view showing what it did.
  if (!IsScalarType(decl.type) && m_free && m_document.ReadSlot(page, i, value))
    m_free->OpenPage(value, decl.name, true);
  return true;
}

std::optional<SEdit> CCurrentFunctionView::EditRow(int i)
{
  int type;
  int32_t value;
  if (!GetRowValue(i, type, value) || !IsScalarType(type)) return std::nullopt;
  return StartEdit(m_document, i, type, value);
}

bool CCurrentFunctionView::GetRowValue(int row, int& type, int32_t& value)
{
  const int page = m_document.CurrentLocalPage();
  const auto locals = m_document.Locals(page);
  if (row < 0 || size_t(row) >= locals.size() || !m_document.ReadSlot(page, row, value)) return false;
  type = locals[size_t(row)].type;
  return true;
}

bool CCurrentFunctionView::SetRowValue(int row, int32_t value)
{
  int type;
  int32_t old;
  // The old value is read only to check the row and obtain its type. Strings are refused as well
  // as page types, because their slot holds a page number; new text goes through WriteString.
  if (!GetRowValue(row, type, old) || (type != 10 && type != 11 && type != 47)) return false;
  return m_document.WriteSlot(m_document.CurrentLocalPage(), row, value);
}

// ---- function stack view --------------------------------------------------------------

void CFunctionStackView::Measure()
{
  m_nameWidth = 0;
  std::string name;
  for (int i = 0; i < RowCount(); ++i)
    if (m_document.FrameName(i, name)) Grow(m_nameWidth, name);
  Forget();
}

SRow CFunctionStackView::FormatRow(int i)
{
  SRow row;
  std::string name;
  // A frame whose function has no name gives a row without cells, yet the row keeps its place so
  // that row numbers still match FramePage.
  if (!m_document.FrameName(i, name)) return row;
  Grow(m_nameWidth, name);
  row.cells.push_back({std::move(name), colour::kFrame, 0});
  return row;
}

bool CFunctionStackView::SelectRow(int i)
{
  if (i < 0 || i >= RowCount()) return false;
  std::string name;
  m_document.FrameName(i, name);
  if (m_free) m_free->OpenPage(m_document.FramePage(i), name + "()", true);
  m_selected = i;
  return true;
}

bool CFunctionStackView::OpenFrameObject(int i)
{
  if (i < 0 || i >= RowCount() || !m_document.Pages()) return false;
  const int object = m_document.Pages()->GetOwnerObject(m_document.FramePage(i));
  // A frame without an owner object changes neither the selection nor the free view.
  if (object == -1) return false;
  std::string name;
  m_document.FrameName(i, name);
  if (m_free) m_free->OpenPage(object, name, true);
  m_selected = i;
  return true;
}

}  // namespace variable_viewer
