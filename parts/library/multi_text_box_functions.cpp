// Functions 359-398: the multi-line text box of a part. The executor has made the part's
// view a multi-line text box; each body reads or sets one property of its model.
#include "parts/controls/multi_text_box_view.h"
#include "parts/library/font_block.h"
#include "parts/library/library_bodies.h"

namespace parts::library {

namespace {

using controls::CGUIMultiTextBoxModel;
using controls::CGUIMultiTextBoxView;

// Calls work only when the part's view is a multi-line text box. Otherwise the body ends without
// an answer: a setter changes nothing and a getter leaves the row's default to the executor. The
// view must be tested on each call, since the call only knows it by its base type.
template <class Work>
void WithMultiTextBox(CLibraryCall& c, Work work)
{
  if (auto* view = dynamic_cast<CGUIMultiTextBoxView*>(c.View())) work(*view, view->GetModel());
}

// Gathers positions 1 to 3 into one colour for the four colour setters (368, 372, 376, 380). With
// arguments 7, 255, 128, 0 the part is number 7 and the colour is {255, 128, 0}. The numbers are
// passed on as they come, with no range check at this point.
controls::SColor3 RgbArguments(const CLibraryCall& c) { return {c.Int(1), c.Int(2), c.Int(3)}; }

// Wraps a statement in a lambda without captures, which a constexpr row can store as a function
// pointer. The statement itself sits in an inner lambda that sees c by reference and gets v and m
// from WithMultiTextBox, so a body must use those exact names.
#define MULTI_TEXT_BOX_BODY(number, ...)                                                                             \
  {                                                                                                                  \
    number, [](CLibraryCall& c) {                                                                                    \
      WithMultiTextBox(c, [&]([[maybe_unused]] CGUIMultiTextBoxView& v, [[maybe_unused]] CGUIMultiTextBoxModel& m) { \
        __VA_ARGS__;                                                                                                 \
      });                                                                                                            \
    }                                                                                                                \
  }

// Font settings are the one property set through the view (360); 361 reads them from the model,
// and the other rows use the model alone. Colours and padding are set whole but read one component
// per function, by index: 394 passes four padding values in one call, and 395 to 398 return
// entries 0 to 3.
constexpr BodyRow kMultiTextBoxBodies[] = {
    MULTI_TEXT_BOX_BODY(359, m.SetSize(c.Int(1), c.Int(2))),
    MULTI_TEXT_BOX_BODY(360, v.SetCharProperty(FontArguments(c))),
    MULTI_TEXT_BOX_BODY(361, PutFont(c, m.GetCharProperty(), true)),
    MULTI_TEXT_BOX_BODY(362, m.SetReadOnly(c.Bool(1))),
    MULTI_TEXT_BOX_BODY(363, c.ReturnBool(m.IsReadOnly())),
    MULTI_TEXT_BOX_BODY(364, m.SetText(c.Text(1))),
    MULTI_TEXT_BOX_BODY(365, c.ReturnText(m.GetText())),
    MULTI_TEXT_BOX_BODY(366, m.SetMaxChars(c.Int(1))),
    MULTI_TEXT_BOX_BODY(367, c.ReturnInt(m.GetMaxChars())),
    MULTI_TEXT_BOX_BODY(368, m.SetBackColor(RgbArguments(c))),
    MULTI_TEXT_BOX_BODY(369, c.ReturnInt(m.GetBackColor()[0])),
    MULTI_TEXT_BOX_BODY(370, c.ReturnInt(m.GetBackColor()[1])),
    MULTI_TEXT_BOX_BODY(371, c.ReturnInt(m.GetBackColor()[2])),
    MULTI_TEXT_BOX_BODY(372, m.SetReadOnlyBackColor(RgbArguments(c))),
    MULTI_TEXT_BOX_BODY(373, c.ReturnInt(m.GetReadOnlyBackColor()[0])),
    MULTI_TEXT_BOX_BODY(374, c.ReturnInt(m.GetReadOnlyBackColor()[1])),
    MULTI_TEXT_BOX_BODY(375, c.ReturnInt(m.GetReadOnlyBackColor()[2])),
    MULTI_TEXT_BOX_BODY(376, m.SetFrameColor(RgbArguments(c))),
    MULTI_TEXT_BOX_BODY(377, c.ReturnInt(m.GetFrameColor()[0])),
    MULTI_TEXT_BOX_BODY(378, c.ReturnInt(m.GetFrameColor()[1])),
    MULTI_TEXT_BOX_BODY(379, c.ReturnInt(m.GetFrameColor()[2])),
    MULTI_TEXT_BOX_BODY(380, m.SetSelectColor(RgbArguments(c))),
    MULTI_TEXT_BOX_BODY(381, c.ReturnInt(m.GetSelectColor()[0])),
    MULTI_TEXT_BOX_BODY(382, c.ReturnInt(m.GetSelectColor()[1])),
    MULTI_TEXT_BOX_BODY(383, c.ReturnInt(m.GetSelectColor()[2])),
    MULTI_TEXT_BOX_BODY(384, m.SetVScrollShown(c.Bool(1))),
    MULTI_TEXT_BOX_BODY(385, m.SetHScrollShown(c.Bool(1))),
    MULTI_TEXT_BOX_BODY(386, c.ReturnBool(m.IsVScrollShown())),
    MULTI_TEXT_BOX_BODY(387, c.ReturnBool(m.IsHScrollShown())),
    MULTI_TEXT_BOX_BODY(388, m.SetCGName(c.Text(1))),
    MULTI_TEXT_BOX_BODY(389, c.ReturnText(m.GetCGName())),
    MULTI_TEXT_BOX_BODY(390, m.SetCharSpacing(c.Int(1))),
    MULTI_TEXT_BOX_BODY(391, c.ReturnInt(m.GetCharSpacing())),
    MULTI_TEXT_BOX_BODY(392, m.SetLineSpacing(c.Int(1))),
    MULTI_TEXT_BOX_BODY(393, c.ReturnInt(m.GetLineSpacing())),
    MULTI_TEXT_BOX_BODY(394, m.SetPadding({c.Int(1), c.Int(2), c.Int(3), c.Int(4)})),
    MULTI_TEXT_BOX_BODY(395, c.ReturnInt(m.GetPadding()[0])),
    MULTI_TEXT_BOX_BODY(396, c.ReturnInt(m.GetPadding()[1])),
    MULTI_TEXT_BOX_BODY(397, c.ReturnInt(m.GetPadding()[2])),
    MULTI_TEXT_BOX_BODY(398, c.ReturnInt(m.GetPadding()[3])),
};

#undef MULTI_TEXT_BOX_BODY

}  // namespace

// Gives out a view of the static table without copying it; callers can read the rows but not
// change them.
std::span<const BodyRow> MultiTextBoxBodies() { return kMultiTextBoxBodies; }

}  // namespace parts::library
