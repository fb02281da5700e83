// Functions 457-494: the spin box of a part. The executor has made the part's view a spin
// box; each body reads or sets one property of its model. Setting the value always
// rewrites the shown text; the limits keep the value within them without rewriting it.
#include "parts/controls/spin_box_view.h"
#include "parts/controls/text_box_view.h"
#include "parts/library/font_block.h"
#include "parts/library/library_bodies.h"

namespace parts::library {

namespace {

using controls::CGUISpinBoxModel;
using controls::CGUISpinBoxView;
using controls::SColor3;

// Runs the work at once, before returning, and only when the view really is a spin box. A null
// view or one of another class fails the cast; the work is then skipped, so a getter sets no
// answer.
template <class Work>
void WithSpinBox(CLibraryCall& c, Work work)
{
  if (auto* view = dynamic_cast<CGUISpinBoxView*>(c.View())) work(*view, view->GetModel());
}

// Argument 0 is the part number, so the channels start at 1. They go on as given, with no clamp to
// 0..255 here.
SColor3 Rgb(const CLibraryCall& c) { return {c.Int(1), c.Int(2), c.Int(3)}; }

// Keeps the model and the shown text in step for function 462. The limit functions 466 and 468
// call the model directly and do not pass through here.
void SetValue(CGUISpinBoxView& v, float value)
{
  // The model comes first: UpdateValueText is given no value, so it must find the new one already
  // stored.
  v.GetModel().SetValue(value);
  v.UpdateValueText();
}

// The text belongs to an inner text box, which gets the same ReloadText call that function 321
// makes on a text box part. Without an inner box nothing happens.
void ReloadValueText(CGUISpinBoxView& v)
{
  if (controls::CGUITextBoxView* box = v.GetValueBox()) box->ReloadText();
}

// Makes one table row from a number and an expression that may use c, v and m. The outer lambda
// captures nothing, so it can stand where other families put a plain function's address. The inner
// one holds c by reference, which is sound because WithSpinBox finishes the work before the call
// ends. Many bodies use just one of v and m, hence the unused marks.
#define SPIN_BOX_BODY(number, ...)                                                                                     \
  {                                                                                                                    \
    number, [](CLibraryCall& c) {                                                                                      \
      WithSpinBox(c, [&]([[maybe_unused]] CGUISpinBoxView& v, [[maybe_unused]] CGUISpinBoxModel& m) { __VA_ARGS__; }); \
    }                                                                                                                  \
  }

// A colour is set whole but read one channel at a time: 474 takes three arguments, and 475, 476
// and 477 answer its elements 0, 1 and 2. The font is set through the view (458) but read from the
// model (459). Setters leave the answer untouched.
constexpr BodyRow kSpinBoxBodies[] = {
    SPIN_BOX_BODY(457, m.SetSize(c.Int(1), c.Int(2))),
    SPIN_BOX_BODY(458, v.SetCharProperty(FontArguments(c))),
    SPIN_BOX_BODY(459, PutFont(c, m.GetCharProperty(), true)),
    SPIN_BOX_BODY(460, m.SetReadOnly(c.Bool(1))),
    SPIN_BOX_BODY(461, c.ReturnBool(m.IsReadOnly())),
    SPIN_BOX_BODY(462, SetValue(v, c.Float(1))),
    SPIN_BOX_BODY(463, c.ReturnFloat(m.GetValue())),
    SPIN_BOX_BODY(464, m.SetDefaultValue(c.Float(1))),
    SPIN_BOX_BODY(465, c.ReturnFloat(m.GetDefaultValue())),
    SPIN_BOX_BODY(466, m.SetMaxValue(c.Float(1))),
    SPIN_BOX_BODY(467, c.ReturnFloat(m.GetMaxValue())),
    SPIN_BOX_BODY(468, m.SetMinValue(c.Float(1))),
    SPIN_BOX_BODY(469, c.ReturnFloat(m.GetMinValue())),
    SPIN_BOX_BODY(470, m.SetStep(c.Float(1))),
    SPIN_BOX_BODY(471, c.ReturnFloat(m.GetStep())),
    SPIN_BOX_BODY(472, m.SetDecimals(c.Int(1))),
    SPIN_BOX_BODY(473, c.ReturnInt(m.GetDecimals())),
    SPIN_BOX_BODY(474, m.SetBackColor(Rgb(c))),
    SPIN_BOX_BODY(475, c.ReturnInt(m.GetBackColor()[0])),
    SPIN_BOX_BODY(476, c.ReturnInt(m.GetBackColor()[1])),
    SPIN_BOX_BODY(477, c.ReturnInt(m.GetBackColor()[2])),
    SPIN_BOX_BODY(478, m.SetReadOnlyBackColor(Rgb(c))),
    SPIN_BOX_BODY(479, c.ReturnInt(m.GetReadOnlyBackColor()[0])),
    SPIN_BOX_BODY(480, c.ReturnInt(m.GetReadOnlyBackColor()[1])),
    SPIN_BOX_BODY(481, c.ReturnInt(m.GetReadOnlyBackColor()[2])),
    SPIN_BOX_BODY(482, m.SetFrameColor(Rgb(c))),
    SPIN_BOX_BODY(483, c.ReturnInt(m.GetFrameColor()[0])),
    SPIN_BOX_BODY(484, c.ReturnInt(m.GetFrameColor()[1])),
    SPIN_BOX_BODY(485, c.ReturnInt(m.GetFrameColor()[2])),
    SPIN_BOX_BODY(486, m.SetSelectColor(Rgb(c))),
    SPIN_BOX_BODY(487, c.ReturnInt(m.GetSelectColor()[0])),
    SPIN_BOX_BODY(488, c.ReturnInt(m.GetSelectColor()[1])),
    SPIN_BOX_BODY(489, c.ReturnInt(m.GetSelectColor()[2])),
    SPIN_BOX_BODY(490, m.SetCGName(c.Text(1))),
    SPIN_BOX_BODY(491, c.ReturnText(m.GetCGName())),
    SPIN_BOX_BODY(492, m.SetCharSpacing(c.Int(1))),
    SPIN_BOX_BODY(493, c.ReturnInt(m.GetCharSpacing())),
    SPIN_BOX_BODY(494, ReloadValueText(v)),
};

#undef SPIN_BOX_BODY

}  // namespace

// The span views a constant array with static storage, so it stays valid and can be read during
// start-up, whatever order the source files are initialised in.
std::span<const BodyRow> SpinBoxBodies() { return kSpinBoxBodies; }

}  // namespace parts::library
