#pragma once
// The scroll bar (view type 2 vertical, 3 horizontal): four children, the background
// track, the previous and next buttons (button parts with arrow faces) and the bar (the
// thumb), laid out along the axis from the control's top-left corner. Pictures come from
// a flat, a CG, or default faces. The bar's length follows its picture or the visible
// share of the track; its place follows the rate. Pressing the buttons steps the position
// by the click step; pressing the track jumps the bar to the cursor; dragging the bar or
// the track moves the rate with the cursor. Scroll(position, range) is raised in the
// update after the position or rate moved. The total and visible amounts may follow the
// size of other parts.
#include <array>

#include "parts/controls/model_view.h"
#include "parts/controls/plain_cg.h"
#include "parts/controls/scrollbar_model.h"

namespace parts::controls {

inline constexpr int32_t kVScrollbarViewType = 2;
inline constexpr int32_t kHScrollbarViewType = 3;
inline constexpr int32_t kMinBarLength = 16;

class CGUIScrollbarView final : public TModelView<CGUIScrollbarModel> {
public:
  CGUIScrollbarView(core::CGUIComponent& part, bool vertical);

  bool IsVertical() const { return m_vertical; }
  core::CGUIComponent& GetBackgroundPart() const { return m_background; }
  core::CGUIComponent& GetPrevButtonPart() const { return m_prev; }
  core::CGUIComponent& GetNextButtonPart() const { return m_next; }
  core::CGUIComponent& GetBarPart() const { return m_bar; }
  // The bar length of the last rebuild.
  int32_t GetBarLength() const { return m_barLength; }
  // The height (vertical) or width (horizontal) of the part of that number in its current
  // state; the fallback for 0 or a number without a part (none is made).
  int32_t GetPartsExtent(int32_t number, int32_t fallback) const;

  bool IsScrollBar() const override { return true; }
  int32_t GetScrollPos() const override { return m_model.GetScrollPosition(); }
  float GetScrollRate() const override { return m_model.GetScrollRate(); }

  bool Load(fileimage::CFileImageAnalyser& in, int32_t version) override { return m_model.Load(in, version); }
  bool Dump(const std::string& prefix, std::string& text, const core::PartNamer& name) const override
  {
    m_model.Dump(prefix, text, name);
    return true;
  }
  bool LoadEX(IEXTreeReader* node, int32_t, const core::PartResolver& resolve) override
  {
    return m_model.LoadEX(node, resolve);
  }

protected:
  void GetSize(int32_t& width, int32_t& height) const override;
  void Resize(int32_t widthChange, int32_t heightChange) override;
  void Rebuild() override;
  // The linked amounts and the children's show flags.
  void PrepareLayout() override;
  // Places the children, passes the part's settings down and raises Scroll on a move.
  void Layout(int32_t ox, int32_t oy) override;
  bool OnChildEvent(core::IEventSender* sender, const core::IEventArgs& args) override;

private:
  int32_t ComputeBarLength() const;
  void SetupButton(core::CGUIComponent& child, int32_t size, EScrollbarName name, size_t firstFace);
  void SetupBar();
  void SetupBackground();
  // The cursor along the axis, and the background's screen position along it.
  int32_t CursorAxis() const;
  float BackgroundAxis() const;
  // The rate for a cursor offset along the free track (the limits when it has no length).
  float RateForOffset(float offset) const;
  bool IsDragSource(const core::IEventSender* sender) const;

  bool m_vertical;
  core::CGUIComponent& m_background;
  core::CGUIComponent& m_prev;
  core::CGUIComponent& m_next;
  core::CGUIComponent& m_bar;
  int32_t m_barLength = 0;
  int32_t m_dragStart = 0;
  float m_dragStartRate = 0.0f;
  int32_t m_notifiedPosition = 0;
  float m_notifiedRate = 0.0f;
  // The buttons' faces: previous normal, on cursor, pressed, disabled, then the next's.
  std::array<CGUIPlainCG, 8> m_faces;
};

}  // namespace parts::controls
