// Functions 290-321: the text box of a part. The executor has made the part's view a
// text box; each body reads or sets one property of its model. Function 319 opens or
// closes the input method first, and 321 takes the model text into the edit state.
#include "parts/controls/control_services.h"
#include "parts/controls/text_box_view.h"
#include "parts/library/font_block.h"
#include "parts/library/library_bodies.h"

namespace parts::library {

namespace {

using controls::CGUITextBoxModel;
using controls::CGUITextBoxView;
using controls::SColor3;

// The cast guards each body: with no view, or a view of another class, the work does not run and
// neither the model nor the answer is touched. Otherwise it runs before this returns, so bodies
// may hold the call by reference.
template <class Work>
void WithTextBox(CLibraryCall& c, Work work)
{
  if (auto* view = dynamic_cast<CGUITextBoxView*>(c.View())) work(*view, view->GetModel());
}

// Reads arguments 1 to 3, after the part number, in the order that the channel getters index as 0
// to 2. Values outside 0..255 are passed on unchanged.
SColor3 ColorArguments(const CLibraryCall& c) { return {c.Int(1), c.Int(2), c.Int(3)}; }

// Function 319 has two effects, one on the input method and one on the model. Function 320 reads
// only the model, so it tells the state last stored there, not whether an input method really
// opened.
void SetInputState(CGUITextBoxView& v, CGUITextBoxModel& m, bool on)
{
  // The entry is looked up at each call through the view's services and may be null; the input
  // method is then left alone.
  if (controls::ITextEntry* entry = controls::GetTextEntry(v.SpriteServices())) {
    if (on)
      entry->OpenInputMethod();
    else
      entry->CloseInputMethod();
  }
  // Outside the check on purpose of order and reach: the state is stored with or without a text
  // entry, and after the entry's call when there is one.
  m.SetInputState(on);
}

// The expression becomes the body of a lambda that sees the call as c, the view as v and the model
// as m. The number is written into the row itself, so moving a row within the table does not
// change which function it serves.
#define TEXT_BOX_BODY(number, ...)                                                                                     \
  {                                                                                                                    \
    number, [](CLibraryCall& c) {                                                                                      \
      WithTextBox(c, [&]([[maybe_unused]] CGUITextBoxView& v, [[maybe_unused]] CGUITextBoxModel& m) { __VA_ARGS__; }); \
    }                                                                                                                  \
  }

// Most rows go straight to the model; 291, 319 and 321 also need the view. Each of the four
// colours takes four numbers, one setter and three channel getters: 299 sets the back colour and
// 300 to 302 read it. PutFont gets true here, as in the spin box, while the text sprite's function
// 552 passes false, so the calls are not interchangeable.
constexpr BodyRow kTextBoxBodies[] = {
    TEXT_BOX_BODY(290, m.SetSize(c.Int(1), c.Int(2))),
    TEXT_BOX_BODY(291, v.SetCharProperty(FontArguments(c))),
    TEXT_BOX_BODY(292, PutFont(c, m.GetCharProperty(), true)),
    TEXT_BOX_BODY(293, m.SetReadOnly(c.Bool(1))),
    TEXT_BOX_BODY(294, c.ReturnBool(m.IsReadOnly())),
    TEXT_BOX_BODY(295, m.SetText(c.Text(1))),
    TEXT_BOX_BODY(296, c.ReturnText(m.GetText())),
    TEXT_BOX_BODY(297, m.SetMaxChars(c.Int(1))),
    TEXT_BOX_BODY(298, c.ReturnInt(m.GetMaxChars())),
    TEXT_BOX_BODY(299, m.SetBackColor(ColorArguments(c))),
    TEXT_BOX_BODY(300, c.ReturnInt(m.GetBackColor()[0])),
    TEXT_BOX_BODY(301, c.ReturnInt(m.GetBackColor()[1])),
    TEXT_BOX_BODY(302, c.ReturnInt(m.GetBackColor()[2])),
    TEXT_BOX_BODY(303, m.SetReadOnlyBackColor(ColorArguments(c))),
    TEXT_BOX_BODY(304, c.ReturnInt(m.GetReadOnlyBackColor()[0])),
    TEXT_BOX_BODY(305, c.ReturnInt(m.GetReadOnlyBackColor()[1])),
    TEXT_BOX_BODY(306, c.ReturnInt(m.GetReadOnlyBackColor()[2])),
    TEXT_BOX_BODY(307, m.SetFrameColor(ColorArguments(c))),
    TEXT_BOX_BODY(308, c.ReturnInt(m.GetFrameColor()[0])),
    TEXT_BOX_BODY(309, c.ReturnInt(m.GetFrameColor()[1])),
    TEXT_BOX_BODY(310, c.ReturnInt(m.GetFrameColor()[2])),
    TEXT_BOX_BODY(311, m.SetSelectColor(ColorArguments(c))),
    TEXT_BOX_BODY(312, c.ReturnInt(m.GetSelectColor()[0])),
    TEXT_BOX_BODY(313, c.ReturnInt(m.GetSelectColor()[1])),
    TEXT_BOX_BODY(314, c.ReturnInt(m.GetSelectColor()[2])),
    TEXT_BOX_BODY(315, m.SetCGName(c.Text(1))),
    TEXT_BOX_BODY(316, c.ReturnText(m.GetCGName())),
    TEXT_BOX_BODY(317, m.SetCharSpacing(c.Int(1))),
    TEXT_BOX_BODY(318, c.ReturnInt(m.GetCharSpacing())),
    TEXT_BOX_BODY(319, SetInputState(v, m, c.Bool(1))),
    TEXT_BOX_BODY(320, c.ReturnBool(m.GetInputState())),
    TEXT_BOX_BODY(321, v.ReloadText()),
};

#undef TEXT_BOX_BODY

}  // namespace

// Hands out a view of the constant table without copying it; the array lives as long as the
// program.
std::span<const BodyRow> TextBoxBodies() { return kTextBoxBodies; }

}  // namespace parts::library
