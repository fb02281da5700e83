#pragma once
// The variable viewer's list views as models: the root view (every page), the global view
// (the visible globals), the current function's locals, the function stack, and the free
// view that shows the page opened from the others with a stack of the pages opened below
// it. Each view gives its row count, its width in half-width cells and each row as
// coloured cells; the drawing layer pads, draws and underlines them. Rows are formatted
// once per document generation and kept: a frame in which the machine did not run reads
// the machine for nothing. Widths come from a full measure when the content changes
// (opening, filtering, a font change) and grow with every row formatted afterwards.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "devtools/variable_viewer/row_text.h"
#include "devtools/variable_viewer/var_document.h"

namespace variable_viewer {

namespace colour {
inline constexpr uint32_t kBlack = 0x000000, kString = 0x006000, kPage = 0x8040C0, kType = 0x0000C0;
inline constexpr uint32_t kFrame = 0x8A2E47, kRefCount = 0x80C080, kWideSpace = 0xC0C0FF;
inline constexpr uint32_t kHover = 0x0000C0, kHoverEditable = 0xC0C0C0, kSelection = 0xC00000;
// The root view's captions by page kind 0..5, then any other kind.
uint32_t OfPageKind(int kind);
// A value of that type.
uint32_t OfValue(int type);
}  // namespace colour

struct SCell {
  std::string text;
  uint32_t colour = colour::kBlack;
  int padTo = 0;  // cells the text is padded to with spaces (0: none)
};

// A run of a cell's text at its place in the row.
struct SDrawRun {
  int cellIndex = 0;
  STextRun run;
};

struct SRow {
  std::vector<SCell> cells;
  // The cells laid out (padding included) when the row was formatted, and the cells drawn.
  std::vector<SDrawRun> runs;
  int drawnCells = 0;
  // The type code that picks the hover brush (grey for editable scalars); -1: always blue.
  int underlineType = -1;
  // The free view's second header row: a line across the window.
  bool separatorLine = false;
};

// A value being edited: the row, its type and slot, and the text the input starts with.
struct SEdit {
  int row = -1;
  int type = -1;
  int32_t value = 0;
  std::string startText;
};

class CFreeView;

class CVarView {
public:
  CVarView(CVarDocument& document, CFreeView* free) : m_document(document), m_free(free) {}
  virtual ~CVarView() = default;

  virtual int RowCount() = 0;
  // Width in half-width cells.
  virtual int Width() = 0;
  virtual void Measure() = 0;
  virtual bool SelectRow(int row) = 0;
  // What editing the row starts with; nullopt when the row cannot be edited.
  virtual std::optional<SEdit> EditRow(int row);
  virtual bool OnRowRightClick(int) { return false; }
  virtual bool GetRowValue(int, int&, int32_t&) { return false; }
  virtual bool SetRowValue(int, int32_t) { return false; }
  // Selects and opens the row and asks for it to be scrolled into view.
  virtual void ShowRow(int row);
  // Up (-1) and down (+1) arrow keys.
  virtual void StepKey(int direction);

  // The row's cells, formatted once per document generation.
  const SRow& Row(int row);
  // Finishes an edit with the entered text: an empty text is a cancel, a number that does
  // not read writes nothing; true when a value was written.
  bool ApplyEdit(const SEdit& edit, const std::string& text);

  int Selected() const { return m_selected; }
  void SetSelected(int row) { m_selected = row; }
  int Hover() const { return m_hover; }
  void SetHover(int row) { m_hover = row; }
  // The row ShowRow asked to reveal (-1 none); taking it clears it.
  int TakeScrollRequest();
  // Rows formatted since the view was made (for measuring the cache).
  uint64_t Formatted() const { return m_formatted; }
  CVarDocument& Document() { return m_document; }

protected:
  virtual SRow FormatRow(int row) = 0;
  // Forgets every formatted row (the content changed, not just the values).
  void Forget();
  // Type, name, separator and value cells of a variable.
  SRow VariableRow(int type, int32_t value, const std::string& name, bool readable, int typeWidth, int nameWidth,
                   bool withType);
  // Grows a width by a text formatted after the last measure.
  static void Grow(int& width, const std::string& text) { width = std::max(width, int(text.size())); }

  CVarDocument& m_document;
  CFreeView* m_free;
  int m_selected = -1;
  int m_hover = -1;
  int m_scrollRequest = -1;

private:
  std::vector<SRow> m_rows;
  std::vector<uint64_t> m_rowGeneration;
  std::vector<STextRun> m_layout;
  uint64_t m_formatted = 0;
};

class CRootView final : public CVarView {
public:
  using CVarView::CVarView;
  int RowCount() override;
  int Width() override { return m_captionWidth + 21; }
  void Measure() override;
  bool SelectRow(int row) override;
  std::optional<SEdit> EditRow(int row) override;
  bool GetRowValue(int row, int& type, int32_t& value) override;

protected:
  SRow FormatRow(int row) override;

private:
  int m_captionWidth = 0;
};

class CGlobalView final : public CVarView {
public:
  using CVarView::CVarView;
  int RowCount() override { return int(m_document.Visible().size()); }
  int Width() override;
  void Measure() override;
  bool SelectRow(int row) override;
  std::optional<SEdit> EditRow(int row) override;
  bool GetRowValue(int row, int& type, int32_t& value) override;
  bool SetRowValue(int row, int32_t value) override;
  bool TypeShown() const { return m_typeShown; }
  void ToggleTypeShown();
  // The global index of a row; -1 outside the list.
  int GlobalOfRow(int row) const;

protected:
  SRow FormatRow(int row) override;

private:
  bool m_typeShown = true;
  int m_valueWidth = 0;
};

class CCurrentFunctionView final : public CVarView {
public:
  using CVarView::CVarView;
  int RowCount() override { return m_document.LocalCount(m_document.CurrentLocalPage()); }
  int Width() override { return m_typeWidth + m_nameWidth + m_valueWidth + 4; }
  void Measure() override;
  bool SelectRow(int row) override;
  std::optional<SEdit> EditRow(int row) override;
  bool GetRowValue(int row, int& type, int32_t& value) override;
  bool SetRowValue(int row, int32_t value) override;

protected:
  SRow FormatRow(int row) override;

private:
  int m_typeWidth = 0, m_nameWidth = 0, m_valueWidth = 0;
};

class CFunctionStackView final : public CVarView {
public:
  using CVarView::CVarView;
  int RowCount() override { return m_document.RowsOfStack(); }
  int Width() override { return m_nameWidth; }
  void Measure() override;
  bool SelectRow(int row) override;
  bool OnRowRightClick(int row) override { return OpenFrameObject(row); }
  // Opens the object of the row's frame in the free view.
  bool OpenFrameObject(int row);

protected:
  SRow FormatRow(int row) override;

private:
  int m_nameWidth = 0;
};

// Parses an edited number the way the input is read: a leading decimal int ("12abc" is 12).
std::optional<int32_t> ParseIntInput(const std::string& text);
std::optional<float> ParseFloatInput(const std::string& text);
// The start text of an edit of a value: "%d" for ints and bools, "%f" for floats, the
// string page's text; nullopt for other types and strings too long to edit.
std::optional<SEdit> StartEdit(const CVarDocument& document, int row, int type, int32_t value);
// Strings this long or longer are not opened for editing.
inline constexpr size_t kMaxEditedString = 1024;

}  // namespace variable_viewer
