// Functions 196-216: the button of a part. The executor has made the part's view a button;
// each body reads or sets one property of its model.
#include "parts/controls/button_view.h"
#include "parts/library/font_block.h"
#include "parts/library/library_bodies.h"

namespace parts::library {

namespace {

using controls::CGUIButtonModel;

// Runs `work` on the model of the part's button (always there once the executor ran).
template <class Work>
void WithButton(CLibraryCall& c, Work work)
{
  if (auto* view = dynamic_cast<controls::CGUIButtonView*>(c.View())) work(view->GetModel());
}

#define BUTTON_BODY(number, ...)                                                             \
  {                                                                                          \
    number, [](CLibraryCall& c) { WithButton(c, [&](CGUIButtonModel& m) { __VA_ARGS__; }); } \
  }

constexpr BodyRow kButtonBodies[] = {
    BUTTON_BODY(196, m.SetSize(c.Int(1), c.Int(2))),
    BUTTON_BODY(197, m.SetEnabled(c.Bool(1))),
    BUTTON_BODY(198, c.ReturnBool(m.IsEnabled())),
    BUTTON_BODY(199, m.SetColor(c.Int(1), c.Int(2), c.Int(3))),
    BUTTON_BODY(200, c.ReturnInt(m.GetColorR())),
    BUTTON_BODY(201, c.ReturnInt(m.GetColorG())),
    BUTTON_BODY(202, c.ReturnInt(m.GetColorB())),
    BUTTON_BODY(203, m.SetCharProperty(FontArguments(c))),
    BUTTON_BODY(204, PutFont(c, m.GetCharProperty(), true)),
    BUTTON_BODY(205, m.SetCGName(c.Text(1))),
    BUTTON_BODY(206, c.ReturnText(m.GetCGName())),
    BUTTON_BODY(207, m.SetFlatName(c.Text(1))),
    BUTTON_BODY(208, c.ReturnText(m.GetFlatName())),
    BUTTON_BODY(209, m.SetText(c.Text(1))),
    BUTTON_BODY(210, c.ReturnText(m.GetText())),
    BUTTON_BODY(211, m.SetTextPosition(c.Int(1))),
    BUTTON_BODY(212, c.ReturnInt(m.GetTextPosition())),
    BUTTON_BODY(213, m.SetCharSpacing(c.Int(1))),
    BUTTON_BODY(214, c.ReturnInt(m.GetCharSpacing())),
    BUTTON_BODY(215, m.SetLineSpacing(c.Int(1))),
    BUTTON_BODY(216, c.ReturnInt(m.GetLineSpacing())),
};

#undef BUTTON_BODY

}  // namespace

std::span<const BodyRow> ButtonBodies() { return kButtonBodies; }

}  // namespace parts::library
