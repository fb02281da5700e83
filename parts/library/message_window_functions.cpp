// Functions 419-456: the message window of a part. The executor has made the part's view a
// message window; most bodies read or set one property of its model, the text and its
// reveal go through the view, and the flat queries act on the flat sprite of the window
// picture's first state slot.
#include "foundation/common/interface.h"
#include "parts/controls/message_window_view.h"
#include "parts/flat/flat_sprite.h"
#include "parts/library/font_block.h"
#include "parts/library/library_bodies.h"
#include "parts/sprites/parts_view.h"

namespace parts::library {

namespace {

using controls::CGUIMessageWindowModel;
using controls::CGUIMessageWindowView;

// Hands work both the view and its model, as some bodies need the view for the text reveal or the
// background picture. With no message window view nothing runs, and the executor answers the row's
// default.
template <class Work>
void WithMessageWindow(CLibraryCall& c, Work work)
{
  if (auto* view = dynamic_cast<CGUIMessageWindowView*>(c.View())) work(*view, view->GetModel());
}

// The window picture's state-1 slot made a flat sprite (a flat sprite already there stays,
// any other picture gives way until the model is next applied); null when the slot cannot
// hold one.
flat::CFlatSprite* BackgroundFlat(CGUIMessageWindowView& v)
{
  // The background part has a view of its own, and the sprite slots are reached through the holder
  // of a CGUIPartsView; a null view or one of another kind ends here.
  auto* view = dynamic_cast<sprites::CGUIPartsView*>(v.GetBackgroundPart().GetView());
  // The slot is given its kind before GetSprite is called, so the cast below meets the flat sprite
  // and not an earlier picture. Callers must expect this change even when they only ask a
  // question, as 430 does.
  if (!view || !view->GetHolder().SetSpriteType(flat::kFlatSpriteKind, 1)) return nullptr;
  return dynamic_cast<flat::CFlatSprite*>(view->GetHolder().GetSprite(1));
}

// Compares the flat's current frame with the model's wait frame: with a wait frame of 30, frame 29
// answers false and frame 30 or later true. Without a flat sprite the frame counts as 0, so the
// answer is true only for a wait frame of 0 or less.
bool IsFlatAtWaitFrame(CGUIMessageWindowView& v)
{
  const flat::CFlatSprite* sprite = BackgroundFlat(v);
  const int32_t frame = sprite ? sprite->GetView().GetCurrentFrame() : 0;
  return frame >= v.GetModel().GetFlatWaitFrame();
}

// Answers true whether or not there was a flat sprite to restart, so the result does not tell the
// two cases apart.
bool RestartFlat(CGUIMessageWindowView& v)
{
  if (flat::CFlatSprite* sprite = BackgroundFlat(v)) sprite->GetView().Restart();
  return true;
}

// Without a flat sprite the answer is false and SeekEnd is not called; otherwise the answer is the
// one SeekEnd gives.
bool SeekFlatEnd(CGUIMessageWindowView& v)
{
  flat::CFlatSprite* sprite = BackgroundFlat(v);
  return sprite && sprite->GetView().SeekEnd();
}

// Answers through the caller's arguments, at the same positions from which 433 reads its values:
// the name at 1 and the three loop numbers at 2 to 4.
void PutMarkCG(const CLibraryCall& c, const controls::SKeyWaitMark& mark)
{
  // The string object can be null; the name is then left out, while the numbers are still written.
  if (IString* name = c.StringObject(1)) name->Set(mark.cgName.c_str());
  c.PutInt(2, mark.loopStart);
  c.PutInt(3, mark.loopCount);
  c.PutInt(4, mark.loopTime);
}

// Writes the area back to positions 1 to 4, the ones 447 reads when it sets the area. No return
// value is set.
void PutTextArea(const CLibraryCall& c, const controls::STextArea& a)
{
  c.PutInt(1, a.x);
  c.PutInt(2, a.y);
  c.PutInt(3, a.width);
  c.PutInt(4, a.height);
}

// A row may hold more than one statement: 456 passes two PutInt calls parted by a semicolon, and
// the macro adds the closing one. Either parameter may go unused, hence the attributes.
#define MESSAGE_WINDOW_BODY(number, ...)                                                      \
  {                                                                                           \
    number, [](CLibraryCall& c) {                                                             \
      WithMessageWindow(c, [&]([[maybe_unused]] CGUIMessageWindowView& v,                     \
                               [[maybe_unused]] CGUIMessageWindowModel& m) { __VA_ARGS__; }); \
    }                                                                                         \
  }

// Position 0 holds the part number, so the bodies start at 1. Text is set and completed through
// the view (443, 445), while 444 reads it from the model. The flat queries 430 to 432 pass the
// view on because their helpers start from its background part.
constexpr BodyRow kMessageWindowBodies[] = {
    MESSAGE_WINDOW_BODY(419, m.SetActive(c.Bool(1))),
    MESSAGE_WINDOW_BODY(420, m.SetInactiveColor(c.Int(1), c.Int(2), c.Int(3))),
    MESSAGE_WINDOW_BODY(421, c.ReturnInt(m.GetInactiveColor()[0])),
    MESSAGE_WINDOW_BODY(422, c.ReturnInt(m.GetInactiveColor()[1])),
    MESSAGE_WINDOW_BODY(423, c.ReturnInt(m.GetInactiveColor()[2])),
    MESSAGE_WINDOW_BODY(424, m.SetCGName(c.Text(1))),
    MESSAGE_WINDOW_BODY(425, c.ReturnText(m.GetCGName())),
    MESSAGE_WINDOW_BODY(426, m.SetFlatName(c.Text(1))),
    MESSAGE_WINDOW_BODY(427, c.ReturnText(m.GetFlatName())),
    MESSAGE_WINDOW_BODY(428, m.SetFlatWaitFrame(c.Int(1))),
    MESSAGE_WINDOW_BODY(429, c.ReturnInt(m.GetFlatWaitFrame())),
    MESSAGE_WINDOW_BODY(430, c.ReturnBool(IsFlatAtWaitFrame(v))),
    MESSAGE_WINDOW_BODY(431, c.ReturnBool(RestartFlat(v))),
    MESSAGE_WINDOW_BODY(432, c.ReturnBool(SeekFlatEnd(v))),
    MESSAGE_WINDOW_BODY(433, m.SetKeyWaitMarkCG(c.Text(1), c.Int(2), c.Int(3), c.Int(4))),
    MESSAGE_WINDOW_BODY(434, PutMarkCG(c, m.GetKeyWaitMark())),
    MESSAGE_WINDOW_BODY(435, m.SetKeyWaitMarkFlat(c.Text(1))),
    MESSAGE_WINDOW_BODY(436, c.ReturnText(m.GetKeyWaitMark().flatName)),
    MESSAGE_WINDOW_BODY(437, m.SetKeyWaitMarkPos(c.Int(1), c.Int(2), c.Int(3))),
    MESSAGE_WINDOW_BODY(438, c.ReturnInt(m.GetKeyWaitMark().x)),
    MESSAGE_WINDOW_BODY(439, c.ReturnInt(m.GetKeyWaitMark().y)),
    MESSAGE_WINDOW_BODY(440, c.ReturnInt(m.GetKeyWaitMark().z)),
    MESSAGE_WINDOW_BODY(441, m.SetKeyWaitMarkShow(c.Bool(1))),
    MESSAGE_WINDOW_BODY(442, c.ReturnBool(m.GetKeyWaitMark().shown)),
    MESSAGE_WINDOW_BODY(443, v.SetText(c.Text(1), c.Int(2), c.Text(3), c.Int(4), c.Int(5))),
    MESSAGE_WINDOW_BODY(444, c.ReturnText(m.GetText())),
    MESSAGE_WINDOW_BODY(445, v.CompleteTextDisplay()),
    MESSAGE_WINDOW_BODY(446, c.ReturnBool(v.IsTextDisplayComplete())),
    MESSAGE_WINDOW_BODY(447, m.SetTextArea(c.Int(1), c.Int(2), c.Int(3), c.Int(4))),
    MESSAGE_WINDOW_BODY(448, PutTextArea(c, m.GetTextArea())),
    MESSAGE_WINDOW_BODY(449, m.SetTextPosition(c.Int(1))),
    MESSAGE_WINDOW_BODY(450, c.ReturnInt(m.GetTextPosition())),
    MESSAGE_WINDOW_BODY(451, m.SetCharProperty(FontArguments(c))),
    MESSAGE_WINDOW_BODY(452, PutFont(c, m.GetCharProperty(), true)),
    MESSAGE_WINDOW_BODY(453, m.SetCharSpeed(c.Int(1))),
    MESSAGE_WINDOW_BODY(454, c.ReturnInt(m.GetCharSpeed())),
    MESSAGE_WINDOW_BODY(455, m.SetSpace(c.Int(1), c.Int(2))),
    MESSAGE_WINDOW_BODY(456, c.PutInt(1, m.GetCharSpacing()); c.PutInt(2, m.GetLineSpacing())),
};

#undef MESSAGE_WINDOW_BODY

}  // namespace

// The length comes from the array, so a new row needs no change here.
std::span<const BodyRow> MessageWindowBodies() { return kMessageWindowBodies; }

}  // namespace parts::library
