#pragma once
// The list box (view type 5): a column of text rows, one per shown item, over a white or
// CG background, with a selection highlight, a hover highlight under the cursor and a
// 16-pixel vertical scroll bar child at the right edge whose position is the first shown
// item (its Scroll events stop here). A click on a row selects it and raises Selected
// (also without a change); the wheel scrolls three rows a notch. A selection set by the
// program is scrolled into view at the next shown update.
#include <vector>

#include "parts/controls/list_box_model.h"
#include "parts/controls/model_view.h"
#include "parts/controls/scrollbar_view.h"

namespace parts::controls {

inline constexpr int32_t kListBoxViewType = 5;
inline constexpr int32_t kListScrollbarWidth = 16;

class CGUIListBoxView final : public TModelView<CGUIListBoxModel> {
public:
  explicit CGUIListBoxView(core::CGUIComponent& part);

  core::CGUIComponent& GetBackgroundPart() const { return m_background; }
  core::CGUIComponent& GetSelectionPart() const { return m_selection; }
  core::CGUIComponent& GetHoverPart() const { return m_hover; }
  core::CGUIComponent& GetScrollbarPart() const { return m_scrollbar; }
  const std::vector<core::CGUIComponent*>& GetRowParts() const { return m_rows; }
  CGUIScrollbarView& GetScrollbar() const;
  // The item under the cursor; -1 when none.
  int32_t GetHoverIndex() const { return m_hoverIndex; }
  // The model's font sized to the row height inside margin 2.
  sprites::CCharSpriteProperty GetDrawnFont() const;

  // The program's selection: clamped, scrolled into view at the next shown update, and
  // Selected raised with the result whether or not it changed.
  void SelectFromProgram(int32_t index);
  // The scroll bar's position (clamped), then the model's (as given).
  void SetScrollPosition(int32_t position);

  bool Load(fileimage::CFileImageAnalyser& in, int32_t version) override;
  bool LoadEX(IEXTreeReader* node, int32_t fileVersion, const core::PartResolver& resolve) override;

protected:
  void GetSize(int32_t& width, int32_t& height) const override;
  void Rebuild() override;
  void Layout(int32_t ox, int32_t oy) override;
  bool OnChildEvent(core::IEventSender* sender, const core::IEventArgs& args) override;

private:
  // Items shown at once: min(height / row height, count).
  int32_t GetShownCount() const;
  void ResizeRows(size_t count);
  void BuildHighlight(core::CGUIComponent& child, int32_t r, int32_t g, int32_t b);
  void BuildBackground();
  // The item at a screen point of the rows; -1 outside them or past the last item.
  int32_t ItemAt(float x, float y, int32_t rowsWidth) const;
  // Shown after loading: the loaded position on the scroll bar, no scrolling into view.
  void Loaded();

  core::CGUIComponent& m_background;
  core::CGUIComponent& m_selection;
  core::CGUIComponent& m_hover;
  core::CGUIComponent& m_scrollbar;
  std::vector<core::CGUIComponent*> m_rows;  // the set's references
  int32_t m_hoverIndex = -1;
  int32_t m_lastSelected = -1;
  bool m_scrollIntoView = false;
};

}  // namespace parts::controls
