// Functions 495-508: the panel of a part; 509-519: the form of a part. The executor has made
// the part's view a panel or a form; each body reads or sets one property of its model.
// The close request and its cancel store the close step as it is, without a mark.
#include "parts/controls/form_view.h"
#include "parts/controls/panel_view.h"
#include "parts/library/library_bodies.h"

namespace parts::library {

namespace {

using controls::CGUIFormModel;
using controls::CGUIFormView;
using controls::CGUIPanelModel;
using controls::CGUIPanelView;

// One helper for both controls: View cannot be deduced from the arguments, so the caller names it,
// while Work follows from the lambda. A part whose view is not of that type is left alone, and the
// row's default is answered.
template <class View, class Work>
void With(CLibraryCall& c, Work work)
{
  if (auto* view = dynamic_cast<View*>(c.View())) work(view->GetModel());
}

// The lambda's model type must fit what GetModel of the named view returns, so the two class names
// in this macro belong together.
#define PANEL_BODY(number, ...)                                                                      \
  {                                                                                                  \
    number, [](CLibraryCall& c) { With<CGUIPanelView>(c, [&](CGUIPanelModel& m) { __VA_ARGS__; }); } \
  }
// The form's counterpart, kept apart so that a form row cannot be run against a panel's model.
#define FORM_BODY(number, ...)                                                                     \
  {                                                                                                \
    number, [](CLibraryCall& c) { With<CGUIFormView>(c, [&](CGUIFormModel& m) { __VA_ARGS__; }); } \
  }

// Each alpha gradient setter (501 to 504) changes one side, fixed by its row, and takes the value
// from argument 1; 505 to 508 read the sides in the same order. The panel colour has four
// components, read with indexes 0 to 3, and the form's caption colour three.
constexpr BodyRow kPanelFormBodies[] = {
    PANEL_BODY(495, m.SetSize(c.Int(1), c.Int(2))),
    PANEL_BODY(496, m.SetColor(c.Int(1), c.Int(2), c.Int(3), c.Int(4))),
    PANEL_BODY(497, c.ReturnInt(m.GetColor(0))),
    PANEL_BODY(498, c.ReturnInt(m.GetColor(1))),
    PANEL_BODY(499, c.ReturnInt(m.GetColor(2))),
    PANEL_BODY(500, c.ReturnInt(m.GetColor(3))),
    PANEL_BODY(501, m.SetAlphaGradient(CGUIPanelModel::kTop, c.Int(1))),
    PANEL_BODY(502, m.SetAlphaGradient(CGUIPanelModel::kBottom, c.Int(1))),
    PANEL_BODY(503, m.SetAlphaGradient(CGUIPanelModel::kLeft, c.Int(1))),
    PANEL_BODY(504, m.SetAlphaGradient(CGUIPanelModel::kRight, c.Int(1))),
    PANEL_BODY(505, c.ReturnInt(m.GetAlphaGradient(CGUIPanelModel::kTop))),
    PANEL_BODY(506, c.ReturnInt(m.GetAlphaGradient(CGUIPanelModel::kBottom))),
    PANEL_BODY(507, c.ReturnInt(m.GetAlphaGradient(CGUIPanelModel::kLeft))),
    PANEL_BODY(508, c.ReturnInt(m.GetAlphaGradient(CGUIPanelModel::kRight))),
    FORM_BODY(509, m.SetCloseStep(1)),
    FORM_BODY(510, m.SetCloseStep(0)),
    FORM_BODY(511, m.SetSize(c.Int(1), c.Int(2))),
    FORM_BODY(512, m.SetIcon(c.Text(1))),
    FORM_BODY(513, c.ReturnText(m.GetIcon())),
    FORM_BODY(514, m.SetTitle(c.Text(1))),
    FORM_BODY(515, c.ReturnText(m.GetTitle())),
    FORM_BODY(516, m.SetCaptionColor(c.Int(1), c.Int(2), c.Int(3))),
    FORM_BODY(517, c.ReturnInt(m.GetCaptionColor(0))),
    FORM_BODY(518, c.ReturnInt(m.GetCaptionColor(1))),
    FORM_BODY(519, c.ReturnInt(m.GetCaptionColor(2))),
};

#undef PANEL_BODY
#undef FORM_BODY

}  // namespace

// Panel and form rows share one table, as their numbers follow on without a gap.
std::span<const BodyRow> PanelFormBodies() { return kPanelFormBodies; }

}  // namespace parts::library
