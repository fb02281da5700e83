#pragma once
// The form (view type 13): a movable, resizable window frame of child parts: a frame and
// a client-area panel, a 16 x 16 icon, the title, a caption strip that moves the form when
// dragged, four edges that resize it, a close button marked "×" and two bars that show
// which edge is under the cursor. Closing is a handshake: a request (the close button or
// the program) raises Closing at the next update, and the update after hides the part
// unless the program cancelled in between. The first layout box among the form part's
// own children is placed into the client area and clipped by it.
#include <cstdint>

#include "parts/controls/form_model.h"
#include "parts/controls/model_view.h"

namespace parts::controls {

inline constexpr int32_t kFormViewType = 13;

class CGUIFormView final : public TModelView<CGUIFormModel> {
public:
  // The children in the order they are made.
  enum EChild : size_t {
    kFrame,
    kClient,
    kIcon,
    kTitle,
    kCaption,
    kLeftEdge,
    kRightEdge,
    kTopEdge,
    kBottomEdge,
    kCloseButton,
    kVerticalBar,
    kHorizontalBar,
    kChildCount
  };

  explicit CGUIFormView(core::CGUIComponent& part);

  core::CGUIComponent& GetChild(EChild child) const { return GetChildren().GetChild(child); }
  // What clips the parts that name the form as their alpha clipper: the client area's
  // background.
  IInterface* GetClipperDrawable() const override;

  bool Load(fileimage::CFileImageAnalyser& in, int32_t) override { return m_model.Load(in); }

protected:
  void GetSize(int32_t& width, int32_t& height) const override;
  // A size below 1 x 1 builds nothing.
  void Rebuild() override;
  void Layout(int32_t ox, int32_t oy) override;
  // The close handshake.
  void FinishUpdate() override;
  bool OnChildEvent(core::IEventSender* sender, const core::IEventArgs& args) override;

private:
  bool Hits(EChild child, int32_t x, int32_t y) const;
  // Shows the bar at the first hit edge's place + (1, 1), else hides it.
  void ShowBar(EChild bar, EChild first, EChild second, int32_t x, int32_t y);
  void OnDrag(EChild from, const core::IEventArgs& args);

  // The drag's start: the form part's position and the form's size.
  int32_t m_startX = 0, m_startY = 0, m_startWidth = 0, m_startHeight = 0;
  bool m_left = false, m_right = false, m_top = false, m_bottom = false;
};

}  // namespace parts::controls
