// Functions 217-243: the check box of a part. The executor has made the part's view a
// check box; each body reads or sets one property of its model, the state through the
// view (ignored while disabled, raising ChangedFlg on a change).
#include "parts/controls/check_box_view.h"
#include "parts/controls/control_face.h"
#include "parts/library/font_block.h"
#include "parts/library/library_bodies.h"

namespace parts::library {

namespace {

using controls::CGUICheckBoxModel;
using controls::CGUICheckBoxView;

// Hands over the view as well as the model, because the checked state is set through the view and
// BoxSide needs the view to reach the sprite services. Without a check box view the work is
// skipped and no answer is set.
template <class Work>
void WithCheckBox(CLibraryCall& c, Work work)
{
  if (auto* view = dynamic_cast<CGUICheckBoxView*>(c.View())) work(*view, view->GetModel());
}

// The normal CG's width or height when it exists and is not 0, else the model's.
int32_t BoxSide(const CGUICheckBoxView& v, const CGUICheckBoxModel& m, bool width)
{
  // Both start at 0, the value that sends BoxSide to the model's size. Each side is judged alone:
  // a CG of 24 by 0 answers 24 for the width and the model's height for the height.
  int32_t w = 0, h = 0;
  controls::GetCGSize(v.GetPart().GetHost().GetSpriteServices(), m.GetStateCGName(controls::kNameNormal), w, h);
  const int32_t side = width ? w : h;
  return side != 0 ? side : width ? m.GetWidth() : m.GetHeight();
}

// The outer lambda captures nothing, so it can become a plain function pointer in the constexpr
// table; the inner one may use c, v and m. Few bodies need both v and m, hence the maybe_unused
// marks.
#define CHECK_BOX_BODY(number, ...)                                                                                    \
  {                                                                                                                    \
    number, [](CLibraryCall& c) {                                                                                      \
      WithCheckBox(c,                                                                                                  \
                   [&]([[maybe_unused]] CGUICheckBoxView& v, [[maybe_unused]] CGUICheckBoxModel& m) { __VA_ARGS__; }); \
    }                                                                                                                  \
  }

// 217 sets the model's size, but 218 and 219 prefer the CG's: after a size of 100 by 50, a normal
// CG 24 wide still makes 218 answer 24.
constexpr BodyRow kCheckBoxBodies[] = {
    CHECK_BOX_BODY(217, m.SetSize(c.Int(1), c.Int(2))),
    CHECK_BOX_BODY(218, c.ReturnInt(BoxSide(v, m, true))),
    CHECK_BOX_BODY(219, c.ReturnInt(BoxSide(v, m, false))),
    CHECK_BOX_BODY(220, m.SetEnabled(c.Bool(1))),
    CHECK_BOX_BODY(221, c.ReturnBool(m.IsEnabled())),
    CHECK_BOX_BODY(222, v.SetCheck(c.Bool(1))),
    CHECK_BOX_BODY(223, c.ReturnBool(m.IsChecked())),
    CHECK_BOX_BODY(224, m.SetColor(c.Int(1), c.Int(2), c.Int(3))),
    CHECK_BOX_BODY(225, c.ReturnInt(m.GetColorR())),
    CHECK_BOX_BODY(226, c.ReturnInt(m.GetColorG())),
    CHECK_BOX_BODY(227, c.ReturnInt(m.GetColorB())),
    CHECK_BOX_BODY(228, m.SetCharProperty(FontArguments(c))),
    CHECK_BOX_BODY(229, PutFont(c, m.GetCharProperty(), true)),
    CHECK_BOX_BODY(230, m.SetCGName(c.Text(1))),
    CHECK_BOX_BODY(231, c.ReturnText(m.GetCGName())),
    CHECK_BOX_BODY(232, m.SetFlatName(c.Text(1))),
    CHECK_BOX_BODY(233, c.ReturnText(m.GetFlatName())),
    CHECK_BOX_BODY(234, m.SetText(c.Text(1))),
    CHECK_BOX_BODY(235, c.ReturnText(m.GetText())),
    CHECK_BOX_BODY(236, m.SetTextPosition(c.Int(1))),
    CHECK_BOX_BODY(237, c.ReturnInt(m.GetTextPosition())),
    CHECK_BOX_BODY(238, m.SetButtonMode(c.Bool(1))),
    CHECK_BOX_BODY(239, c.ReturnBool(m.IsButtonMode())),
    CHECK_BOX_BODY(240, m.SetCharSpacing(c.Int(1))),
    CHECK_BOX_BODY(241, c.ReturnInt(m.GetCharSpacing())),
    CHECK_BOX_BODY(242, m.SetLineSpacing(c.Int(1))),
    CHECK_BOX_BODY(243, c.ReturnInt(m.GetLineSpacing())),
};

#undef CHECK_BOX_BODY

}  // namespace

// Points into static storage, so callers may keep the span.
std::span<const BodyRow> CheckBoxBodies() { return kCheckBoxBodies; }

}  // namespace parts::library
