/*
 * Assembles a scroll control from four child parts and turns mouse input on them into a rate or
 * position in the model. Rebuild fixes the bar length, which bar drawing, Layout and RateForOffset
 * then share, so a length is only as fresh as the last rebuild. PrepareLayout refreshes linked
 * amounts and visibility, and Layout converts the rate into pixels and reports moves. OnChildEvent
 * works the other way, from pixels to a rate, keeping the drag's starting cursor and rate between
 * events. Length means the extent along the axis and width the extent across it, whichever way the
 * control lies.
 */
#include "parts/controls/scrollbar_view.h"

#include <algorithm>

#include "foundation/common/saturate.h"
#include "foundation/common/sjis.h"
#include "foundation/math/float_to_int.h"
#include "parts/controls/button_view.h"
#include "parts/controls/control_face.h"
#include "parts/controls/control_services.h"
#include "parts/controls/control_text.h"
#include "parts/core/tree/parts_table.h"

namespace parts::controls {
namespace {

// The order is a contract with SetupButton: entries 0 to 3 dress the previous button and 4 to 7
// the next one, and the place within each four is the face index passed to the button model. The
// horizontal table has to keep the same order.
constexpr EPlainRoutine kVerticalFaces[8] = {
    EPlainRoutine::kUpArrowNormal,    EPlainRoutine::kUpArrowOnCursor,   EPlainRoutine::kUpArrowPressed,
    EPlainRoutine::kUpArrowDisabled,  EPlainRoutine::kDownArrowNormal,   EPlainRoutine::kDownArrowOnCursor,
    EPlainRoutine::kDownArrowPressed, EPlainRoutine::kDownArrowDisabled,
};
constexpr EPlainRoutine kHorizontalFaces[8] = {
    EPlainRoutine::kLeftArrowNormal,   EPlainRoutine::kLeftArrowOnCursor,  EPlainRoutine::kLeftArrowPressed,
    EPlainRoutine::kLeftArrowDisabled, EPlainRoutine::kRightArrowNormal,   EPlainRoutine::kRightArrowOnCursor,
    EPlainRoutine::kRightArrowPressed, EPlainRoutine::kRightArrowDisabled,
};
constexpr EPlainRoutine kBarFaces[3] = {EPlainRoutine::kNormal, EPlainRoutine::kOnCursor, EPlainRoutine::kPressed};
constexpr EStateName kBarStates[3] = {kNameNormal, kNameOnCursor, kNamePressed};

// The default track: the surface blend-filled in light grey.
class CTrackFill final : public IAddConstructionPartsProcess {
public:
  void AddSteps(sprites::CLLParts& holder, int32_t width, int32_t height, int32_t state) override
  {
    // A state whose sprite is of another kind is left without a fill.
    if (auto* sprite = dynamic_cast<construction::CConstructionSprite*>(holder.GetSprite(state)))
      sprite->AddFillBlend(width, height, 200, 200, 200);
  }
  bool IsChanged() const override { return false; }
};

int32_t KeyCode(const core::IEventArgs& args)
{
  // An event without arguments gives 0, which fails the key test in OnChildEvent and so moves
  // nothing.
  const auto values = args.GetArguments();
  return values.empty() ? 0 : values[0].intValue;
}

}  // namespace

CGUIScrollbarView::CGUIScrollbarView(core::CGUIComponent& part, bool vertical)
    : TModelView(part, vertical ? kVScrollbarViewType : kHScrollbarViewType,
                 {core::kChanged, core::kChangedFlg, core::kSelected}),
      m_vertical(vertical),
      m_background(CreateChild()),
      m_prev(CreateChild()),
      m_next(CreateChild()),
      m_bar(CreateChild())
{
  const EPlainRoutine* faces = vertical ? kVerticalFaces : kHorizontalFaces;
  // The orientation is settled at construction, so the routines are chosen once. SetupButton hands
  // out the addresses of these elements, which is why they are members and not locals.
  for (size_t i = 0; i < m_faces.size(); ++i) m_faces[i].SetRoutine(faces[i]);
  m_model.SetPrevButtonName(common::SJIS(vertical ? "上ボタン" : "左ボタン"));
  m_model.SetNextButtonName(common::SJIS(vertical ? "下ボタン" : "右ボタン"));
}

int32_t CGUIScrollbarView::GetPartsExtent(int32_t number, int32_t fallback) const
{
  core::CGUIComponentList* table = m_part.GetTable();
  // Number 0 stands for no link, and a part outside a table has nowhere to look one up; both end
  // in the fallback.
  core::CGUIComponent* part = number != 0 && table ? table->FindComponent(number) : nullptr;
  const core::CGUIView* view = part ? part->GetView() : nullptr;
  if (!view) return fallback;
  const int32_t state = view->GetState();
  return m_vertical ? view->GetHeight(state) : view->GetWidth(state);
}

void CGUIScrollbarView::GetSize(int32_t& width, int32_t& height) const
{
  // With length 200 and width 16, a vertical control measures 16 by 200 and a horizontal one 200
  // by 16.
  width = m_vertical ? m_model.GetWidth() : m_model.GetLength();
  height = m_vertical ? m_model.GetLength() : m_model.GetWidth();
}

void CGUIScrollbarView::Resize(int32_t widthChange, int32_t heightChange)
{
  const int32_t along = m_vertical ? heightChange : widthChange;
  const int32_t across = m_vertical ? widthChange : heightChange;
  // The sum is made in 64 bits and then saturated, so a huge change stops at the int32 limit
  // instead of overflowing.
  m_model.SetLength(common::SaturateToInt32(int64_t{m_model.GetLength()} + along));
  m_model.SetWidth(common::SaturateToInt32(int64_t{m_model.GetWidth()} + across));
}

int32_t CGUIScrollbarView::ComputeBarLength() const
{
  // A length of 0 makes SetupBar hide the bar.
  if (m_model.GetRange() == 0) return 0;
  int32_t w = 0, h = 0;
  // The flat is tried first and the CG only when no flat is found. A picture's own extent is
  // returned as it is, without the minimum that applies to the computed share.
  if (FindFlat(SpriteServices(), DeriveStateName(m_model.GetDerivedFlatName(kScrollBar), kNameNormal), w, h) ||
      GetCGSize(SpriteServices(), DeriveStateName(m_model.GetDerivedCGName(kScrollBar), kNameNormal), w, h))
    return m_vertical ? h : w;
  // A track of 200 with 200 visible out of 800 gives 200 / 800 * 200 = 50. With only 40 visible
  // the share is 10, which the minimum raises to 16.
  const float share = static_cast<float>(m_model.GetTrack()) / static_cast<float>(m_model.GetTotal()) *
                      static_cast<float>(m_model.GetVisible());
  // A share past the int range (a total of 0 included) saturates.
  return std::max(math::TruncateSaturating(share), kMinBarLength);
}

void CGUIScrollbarView::Rebuild()
{
  // Cleared before the work starts, so a change marked while the children are being set up still
  // counts for the next rebuild.
  m_model.SetChanged(false);
  // Must precede SetupBar, which sizes the pictures from this length.
  m_barLength = ComputeBarLength();
  SetupButton(m_prev, m_model.GetPrevSize(), kScrollPrevButton, 0);
  SetupButton(m_next, m_model.GetNextSize(), kScrollNextButton, 4);
  SetupBar();
  SetupBackground();
}

void CGUIScrollbarView::SetupButton(core::CGUIComponent& child, int32_t size, EScrollbarName name, size_t firstFace)
{
  // The type has to be set before the view is fetched, since the cast below expects a button view.
  child.SetType(kButtonViewType, 1);
  auto* button = dynamic_cast<CGUIButtonView*>(child.GetView());
  if (!button) return;
  CGUIButtonModel& model = button->GetModel();
  // A size of 0 leaves the button's dimensions alone; PrepareLayout hides such a button.
  if (size != 0) {
    if (m_vertical)
      model.SetSize(m_model.GetWidth(), size);
    else
      model.SetSize(size, m_model.GetWidth());
  }
  child.GetModel().Set(&core::SModelData::drag, false);
  // Without a range to scroll both buttons are disabled.
  model.SetEnabled(m_model.GetRange() > 0);
  model.SetCGName(m_model.GetDerivedCGName(name));
  model.SetFlatName(m_model.GetDerivedFlatName(name));
  for (size_t i = 0; i < 4; ++i) model.SetFaceOverride(static_cast<int32_t>(i), &m_faces[firstFace + i]);
  model.SetChanged(true);
}

void CGUIScrollbarView::SetupBar()
{
  sprites::CGUIPartsView* view = MakePlainChild(m_bar);
  if (!view) return;
  // This branch only hides. Showing the bar again is left to PrepareLayout, which sets the flag
  // from the range.
  if (m_barLength <= 0) {
    m_bar.GetModel().Set(&core::SModelData::show, false);
    return;
  }
  const int32_t w = m_vertical ? m_model.GetWidth() : m_barLength;
  const int32_t h = m_vertical ? m_barLength : m_model.GetWidth();
  for (int32_t i = 0; i < 3; ++i) {
    const std::string flat = DeriveStateName(m_model.GetDerivedFlatName(kScrollBar), kBarStates[i]);
    const std::string cg = DeriveStateName(m_model.GetDerivedCGName(kScrollBar), kBarStates[i]);
    // The picture below receives pointers to this face and to the two names, all locals of one
    // pass, so it must not be kept beyond the BuildStatePicture call.
    CGUIPlainCG face(150, 150, 150, kBarFaces[i]);
    SStatePicture picture;
    // States count from 1: 1 is normal, 2 on cursor and 3 pressed. OnChildEvent relies on this
    // when it puts the bar into state 3.
    picture.state = i + 1;
    picture.flatName = &flat;
    picture.cgName = &cg;
    picture.provider = &face;
    picture.width = w;
    picture.height = h;
    picture.cgSprite = true;
    BuildStatePicture(*view, picture, {});
  }
}

void CGUIScrollbarView::SetupBackground()
{
  sprites::CGUIPartsView* view = MakePlainChild(m_background);
  if (!view) return;
  const int32_t track = m_model.GetTrack();
  CTrackFill fill;
  SStatePicture picture;
  picture.flatName = &m_model.GetDerivedFlatName(kScrollBackground);
  picture.cgName = &m_model.GetDerivedCGName(kScrollBackground);
  picture.provider = &fill;
  picture.width = m_vertical ? m_model.GetWidth() : track;
  picture.height = m_vertical ? track : m_model.GetWidth();
  picture.cgSprite = true;
  BuildStatePicture(*view, picture, {});
  // The track has to take clicks because OnChildEvent accepts it as a drag source.
  m_background.GetModel().Set(&core::SModelData::click, true);
}

void CGUIScrollbarView::PrepareLayout()
{
  // The current amount serves as its own fallback, so an unlinked amount, or one whose part is
  // gone, keeps its last value.
  m_model.SetTotal(GetPartsExtent(m_model.GetTotalLink(), m_model.GetTotal()));
  m_model.SetVisible(GetPartsExtent(m_model.GetVisibleLink(), m_model.GetVisible()));
  m_prev.GetModel().Set(&core::SModelData::show, m_model.GetPrevSize() != 0);
  m_next.GetModel().Set(&core::SModelData::show, m_model.GetNextSize() != 0);
  m_bar.GetModel().Set(&core::SModelData::show, m_model.GetRange() != 0);
}

void CGUIScrollbarView::Layout(int32_t ox, int32_t oy)
{
  // With a track of 168 and a bar of 42 there are 126 free pixels, and a rate of 0.5 puts the bar
  // 63 along. A picture longer than the track makes this negative; for a positive rate the floor
  // of 0 below then holds the bar at the track's start.
  const float free = static_cast<float>(m_model.GetTrack()) - static_cast<float>(m_barLength);
  const int32_t t = std::max(math::TruncateSaturating(free * m_model.GetScrollRate()), 0);
  const int64_t prev = m_model.GetPrevSize();
  // Measured back from the far end: length 200 and a next button of 16 give 184.
  const int64_t nextAt = int64_t{m_model.GetLength()} - m_model.GetNextSize();
  if (m_vertical) {
    Place(m_prev, ox, oy);
    Place(m_next, ox, common::SaturateToInt32(nextAt + oy));
    Place(m_bar, ox, common::SaturateToInt32(prev + oy + t));
    Place(m_background, ox, common::SaturateToInt32(prev + oy));
  } else {
    Place(m_prev, ox, oy);
    Place(m_next, common::SaturateToInt32(nextAt + ox), oy);
    Place(m_bar, common::SaturateToInt32(prev + ox + t), oy);
    Place(m_background, common::SaturateToInt32(prev + ox), oy);
  }
  for (core::CGUIComponent* child : {&m_background, &m_prev, &m_next, &m_bar}) {
    const bool button = child == &m_prev || child == &m_next;
    PassDown(*child, {.mipmap = true, .sounds = button});
    // The bar and the track are passed no sounds by PassDown; they take just entry 2 from the
    // part.
    if (!button) child->GetModel().SetSoundName(m_part.GetModel().GetSoundName(2), 2);
  }
  const int32_t position = m_model.GetScrollPosition();
  const float rate = m_model.GetScrollRate();
  // Comparing with the last reported pair folds several moves between two layouts into one event.
  // The pair stored afterwards is the one read before the notification, so a move made by a
  // listener is still noticed at the next layout.
  if (position != m_notifiedPosition || rate != m_notifiedRate) {
    m_subject.Notify(core::SScrollEventArgs(position, m_model.GetRange()));
    m_notifiedPosition = position;
    m_notifiedRate = rate;
  }
}

int32_t CGUIScrollbarView::CursorAxis() const
{
  int32_t x = 0, y = 0;
  GetCursorPosition(SpriteServices(), x, y);
  return m_vertical ? y : x;
}

float CGUIScrollbarView::BackgroundAxis() const
{
  const core::SPoint2 at = m_background.GetScreenPos(m_background.GetDrawState(), 1);
  return m_vertical ? at.y : at.x;
}

// The inverse of the placing in Layout: with 126 free pixels an offset of 63 gives 0.5. The
// quotient is not limited here, so an offset beyond either end reaches the caller as a rate below
// 0 or above 1.
float CGUIScrollbarView::RateForOffset(float offset) const
{
  const int64_t free = int64_t{m_model.GetTrack()} - m_barLength;
  // Without a free track the rate can only sit at one of its limits.
  if (free == 0) return offset >= 0.0f ? 1.0f : 0.0f;
  return offset / static_cast<float>(free);
}

bool CGUIScrollbarView::IsDragSource(const core::IEventSender* sender) const
{
  return sender == &m_bar || sender == &m_background;
}

bool CGUIScrollbarView::OnChildEvent(core::IEventSender* sender, const core::IEventArgs& args)
{
  const int32_t type = args.GetType();
  // This range test needs kKeyDown and kKeyPress to be numbered between the two bounds. Other
  // events return true untouched, while key events are passed on here and return false.
  if (type < core::kKeyTrigger || type > core::kKeyUp) return true;
  PassOn(sender, args);
  if (KeyCode(args) != 1) return false;
  const bool scrollable = m_model.GetRange() > 0;
  switch (type) {
  case core::kKeyTrigger:
    if (!IsDragSource(sender) || !scrollable) break;
    // The pressed state is set before the lock is taken, and the lock stays until kKeyUp.
    if (core::CGUIView* bar = m_bar.GetView()) bar->SetState(3);
    m_bar.GetModel().SetStateLock(true);
    m_dragStart = CursorAxis();
    if (sender == &m_background) {
      // Half the bar is taken off so that its middle lands under the cursor. With the cursor at
      // 110, the track at 26 and a bar of 42, the offset is 110 - 26 - 21 = 63, a rate of 0.5 on
      // 126 free pixels.
      const float half = static_cast<float>(m_barLength / 2);
      m_model.SetScrollRate(RateForOffset(static_cast<float>(m_dragStart) - BackgroundAxis() - half));
    }
    // Read back from the model after a possible jump, so the drag continues from the rate the
    // model really holds.
    m_dragStartRate = m_model.GetScrollRate();
    break;
  case core::kKeyDown:
    if (!IsDragSource(sender) || !scrollable) break;
    // The distance is taken from the start of the drag, not from the previous event, so rounding
    // does not build up. Starting at 0.25, a move of 63 over 126 free pixels gives 0.75.
    m_model.SetScrollRate(RateForOffset(static_cast<float>(int64_t{CursorAxis()} - m_dragStart)) + m_dragStartRate);
    break;
  case core::kKeyPress: {
    // The 64-bit step makes the sums below 64-bit too, so they saturate at the int32 limits.
    const int64_t step = m_model.GetClickStep();
    if (sender == &m_prev) m_model.SetScrollPosition(common::SaturateToInt32(m_model.GetScrollPosition() - step));
    if (sender == &m_next) m_model.SetScrollPosition(common::SaturateToInt32(m_model.GetScrollPosition() + step));
    break;
  }
  case core::kKeyUp:
    // The range is not checked here, so a drag still releases the lock when the range vanished
    // meanwhile.
    if (IsDragSource(sender)) m_bar.GetModel().SetStateLock(false);
    break;
  default: break;
  }
  return false;
}

}  // namespace parts::controls
