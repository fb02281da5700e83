#pragma once
// The free view: the page opened from the other views (a frame, an array, a struct or a
// delegate list), with the stack of pages opened on the way to it. Rows 0 and 1 are a
// header (the path, then a line); element e of the shown page is row e + 2. Opening an
// element pushes its page; Back pops; on an element page opened from an array the arrow
// keys step to the neighbouring element.
#include <functional>
#include <string>
#include <vector>

#include "devtools/variable_viewer/var_views.h"

namespace variable_viewer {

class CFreeView final : public CVarView {
public:
  struct SEntry {
    int page = -1;
    int selected = -1;
    int scroll = 0;
    std::string caption;
  };

  explicit CFreeView(CVarDocument& document) : CVarView(document, nullptr) {}

  int RowCount() override;
  int Width() override;
  void Measure() override;
  bool SelectRow(int row) override;
  std::optional<SEdit> EditRow(int row) override;
  bool OnRowRightClick(int row) override;
  bool GetRowValue(int row, int& type, int32_t& value) override;
  bool SetRowValue(int row, int32_t value) override;
  void ShowRow(int row) override { CVarView::ShowRow(row >= 0 ? row + 2 : row); }
  void StepKey(int direction) override { StepSibling(direction); }

  // Nothing for the page already on top, or a global, string or missing page.
  void OpenPage(int page, const std::string& caption, bool reset);
  void Back();
  void StepSibling(int direction);
  // The captions of all entries, from the bottom.
  std::string Path() const;
  const std::vector<SEntry>& Stack() const { return m_stack; }
  // The member index of struct row e: ref int, ref float and ref bool members are followed
  // by a companion slot that has no row.
  int RowToMember(int e) const;
  // The vertical scroll position (rows) the drawing layer keeps for the top entry, and
  // the one it is to scroll to (-1: none) after a page was opened or left.
  int scrollPosition = 0;
  int restoreScroll = -1;
  // Told the new path whenever it changes (the viewer's status bar).
  std::function<void(const std::string&)> onPath;

protected:
  SRow FormatRow(int row) override;

private:
  // The element's type and slot index in the top page; false when out of range.
  bool Element(int e, int& type, int& slot, std::string& name) const;
  void PathChanged();

  std::vector<SEntry> m_stack;
  int m_typeWidth = 0, m_nameWidth = 0, m_valueWidth = 0;
};

}  // namespace variable_viewer
