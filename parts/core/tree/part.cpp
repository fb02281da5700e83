/*
 * Keeps a part of the tree current from frame to frame, and its subtree with it. A frame's update
 * takes in the values of linked parts, applies the parent's change of size through the anchors,
 * derives the draw state from the parent's, updates the view and then hands offsets down to the
 * children. A parent must therefore be updated before its children. Values derived from the model
 * are kept together with the model's serial and made again when something they depend on has
 * changed. Links and clippers are held as part numbers and looked up in the table, with neutral
 * values standing in when nothing is found.
 */
#include "parts/core/tree/part.h"

#include <algorithm>
#include <bit>

#include "datafiles/definitions/reader_defaults.h"
#include "foundation/common/sjis.h"
#include "foundation/format/format.h"
#include "foundation/math/float_to_int.h"
#include "parts/core/geometry/screen_projection.h"
#include "parts/core/tree/component_types.h"
#include "parts/core/tree/control_view_maker.h"
#include "parts/core/tree/parts_table.h"
#include "parts/core/tree/plain_view_maker.h"

namespace parts::core {

namespace {

bool IsPanelOrForm(int32_t type) { return type == 12 || type == 13; }

// The only views that answer a layout type.
constexpr int32_t kLayoutBoxType = 8;

// Views this build can make: the plain view for 14 and above, the controls (0..13) whose
// makers are installed.
bool CanMakeView(int32_t type) { return type >= kPlainViewType || HasControlViewMaker(type); }

}  // namespace

// Takes the base size from the host and leaves the work to the constructor below.
CGUIComponent::CGUIComponent(int32_t number, CGUIComponentList* table, CGUIComponent* owner, IPartsHost& host,
                             bool withView)
    : CGUIComponent(number, table, owner, host, withView, host.GetBaseWidth(), host.GetBaseHeight())
{
}

CGUIComponent::CGUIComponent(int32_t number, CGUIComponentList* table, CGUIComponent* owner, IPartsHost& host,
                             bool withView, int32_t baseWidth, int32_t baseHeight)
    : m_zSort(this),
      m_table(table),
      m_model(baseWidth, baseHeight),
      m_drawState(baseWidth, baseHeight, CPartBlocks::SBeside{this}),
      m_subject(static_cast<IEventObserver*>(this)),
      m_number(number),
      m_tree(*this),
      m_owner(owner),
      m_host(host)
{
  if (withView) SetType(kPlainViewType, 1);
}

// Bytes wanted next to a part for what it holds alone: one transform stack, and a plain view
// unless its room is given as 0.
size_t CGUIComponent::RoomBeside()
{
  const size_t view = PlainViewRoom();
  return CPartBlocks::RoomBeside(sizeof(STransformStack)) + (view ? CPartBlocks::RoomBeside(view) : 0);
}

// The table steps come first, while the model still has the clipper number whose reference is
// given back. The view goes before the transform stack made beside the part.
CGUIComponent::~CGUIComponent()
{
  if (m_table) {
    if (m_outlivingAt != kNotOutliving) m_table->ForgetOutliving(m_outlivingAt);
    m_table->RemoveClipperRef(m_model.Data().alphaClipper);
    if (!m_detached) m_tree.Detach();
  }
  // What was made beside the part and only the part holds goes with it in place.
  m_viewTypeSerial = 0;
  // The member is cleared before the release, so code that runs during it finds no view on this
  // part.
  if (m_view) std::exchange(m_view, nullptr)->ReleaseWithPart(this);
  m_drawState.EndTransformBeside(this);
}

// From here on lookups by number find nothing, so links fall back to their neutral values, and the
// destructor skips its table steps.
void CGUIComponent::ForgetTable()
{
  m_table = nullptr;
  m_parentFound = nullptr;
  m_outlivingAt = kNotOutliving;
}

void CGUIComponent::ReleaseView()
{
  m_viewTypeSerial = 0;
  if (m_view) std::exchange(m_view, nullptr)->Release();
}

// Overwrites the view pointer without releasing what was there, so SetType calls ReleaseView
// first. A negative type makes nothing and still answers true; false means no view could be made.
bool CGUIComponent::MakeView(int32_t type)
{
  if (type < 0) return true;
  if (!CanMakeView(type)) return false;
  m_view = type < kPlainViewType ? MakeControlView(type, *this) : MakePlainView(*this);
  m_viewTypeSerial = 0;
  return m_view != nullptr;
}

// Changes the view as little as it can: nothing when the type is already there, just the sprite
// type of that state when a plain view stays plain, and a new view otherwise. A negative type is
// refused.
bool CGUIComponent::SetType(int32_t type, int32_t state)
{
  if (type < 0) return false;
  if (m_view) {
    // Types above the plain one are compared with the type of the given state, as a plain view has
    // a type per state; the rest are compared with the view's own type.
    const int32_t current = type > kPlainViewType ? m_view->GetType(state) : m_view->GetViewType();
    if (current == type) return true;
    if (type >= kPlainViewType && m_view->GetViewType() >= kPlainViewType) return m_view->SetSpriteType(type, state);
  }
  // Tested before the release, so a type that cannot be made leaves the part with the view it had.
  if (!CanMakeView(type)) return false;
  ReleaseView();
  MakeView(type);
  if (m_view && type > kPlainViewType) m_view->SetSpriteType(type, state);
  RefreshSize();
  return true;
}

// The part takes over the view and releases it later like one it made itself. Null leaves the part
// without a view.
void CGUIComponent::AdoptView(CGUIView* view)
{
  ReleaseView();
  m_view = view;
  m_viewTypeSerial = 0;
  RefreshSize();
}

int32_t CGUIComponent::GetViewTypeOfState1() const { return m_view ? m_view->GetType(1) : -1; }

void CGUIComponent::AskViewType()
{
  // The type is stored with the serial it was asked at; the places that change or drop the view
  // put that serial back to 0.
  m_viewType = GetViewTypeOfState1();
  m_viewTypeSerial = GetViewTypeSerial();
}

// Takes the present size of a panel or form as the base for ContainerOffsets, so that exchanging
// the view does not reach the children as a change of size.
void CGUIComponent::RefreshSize()
{
  if (!m_view || !IsPanelOrForm(m_view->GetType(1))) return;
  m_cachedWidth = m_view->GetWidth(1);
  m_cachedHeight = m_view->GetHeight(1);
}

// Updates this part and everything below it by recursion, under a fresh walk number; without a
// table the number is 0.
void CGUIComponent::Update(int32_t elapsedMs, bool skip, const SDrawState& parent, float offsetX, float offsetY)
{
  const CGUIComponentList::CUpdateScope scope(m_table);
  const uint32_t walk = m_table ? m_table->NewWalk() : 0;
  m_walkSeen = walk;
  UpdateSubtree(walk, elapsedMs, skip, parent, offsetX, offsetY);
}

// Gives the result of Update from a flat list of the subtree, parents ahead of their children,
// without searching the tree. The list holds while the slot serial and the child list serial still
// equal `slots` and `childLists`; once either moves, the rest of the frame is done by recursion.
void CGUIComponent::UpdateAlong(const std::vector<SWalkPlace>& places, uint64_t slots, uint64_t childLists,
                                std::vector<SChildOffsets>& offsets, int32_t elapsedMs, bool skip,
                                const SDrawState& parent, float offsetX, float offsetY)
{
  const CGUIComponentList::CUpdateScope scope(m_table);
  const uint32_t walk = m_table ? m_table->NewWalk() : 0;
  m_walkSeen = walk;
  SChildOffsets top;
  if (!UpdateSelf(elapsedMs, skip, parent, offsetX, offsetY, top)) return;
  const auto moved = [&] {
    return (m_table ? m_table->GetSlotSerial() : 1) != slots || CGUIModel::GetChildListSerial() != childLists;
  };
  // Updating the top part itself changed the tree, so no place in the list is used and its
  // children are walked as they are now.
  if (moved()) {
    UpdateChildren(walk, 0, m_model.Data().children.size(), elapsedMs, skip, top);
    return;
  }
  const size_t count = places.size();
  // Entry i is filled when place i is updated and read later by the children of that place.
  offsets.resize(count);
  // Each part's parent was updated before it, so its draw state and offsets are this frame's.
  for (size_t i = 0; i < count;) {
    const SWalkPlace& place = places[i];
    CGUIComponent& part = *place.part;
    const bool underTop = place.parent == SWalkPlace::kTop;
    const CGUIComponent& owner = underTop ? *this : *places[place.parent].part;
    const SChildOffsets& given = underTop ? top : offsets[place.parent];
    part.m_walkSeen = walk;
    if (!part.UpdateSelf(elapsedMs, skip, owner.m_drawState, given.x, given.y, offsets[i])) {
      // A part that is not updated takes its subtree with it: `end` is the index of the first
      // place behind that subtree. With A at 0, its two children at 1 and 2 and its sibling B at
      // 3, a locked A leads straight to 3.
      i = place.end;
      continue;
    }
    if (moved()) {
      // On down the tree as the recursive walk goes: this part's children as they are now,
      // then the rest of each ancestor's list, the list lengths those walks took at the start.
      part.UpdateChildren(walk, 0, part.m_model.Data().children.size(), elapsedMs, skip, offsets[i]);
      // Climbs from the part just updated to the top. For a part with child index 1 in a list that
      // had 4 entries, children 2 and 3 of its parent are still to do, then the later siblings of
      // that parent, and so on.
      for (uint32_t at = static_cast<uint32_t>(i); at != SWalkPlace::kTop; at = places[at].parent) {
        const SWalkPlace& below = places[at];
        const bool last = below.parent == SWalkPlace::kTop;
        CGUIComponent& above = last ? *this : *places[below.parent].part;
        above.UpdateChildren(walk, size_t{below.childIndex} + 1, below.parentLength, elapsedMs, skip,
                             last ? top : offsets[below.parent]);
      }
      return;
    }
    ++i;
  }
}

void CGUIComponent::UpdateSubtree(uint32_t walk, int32_t elapsedMs, bool skip, const SDrawState& parent, float offsetX,
                                  float offsetY)
{
  SChildOffsets childOffsets;
  // False means the part is locked, and then nothing below it is updated either.
  if (!UpdateSelf(elapsedMs, skip, parent, offsetX, offsetY, childOffsets)) return;
  UpdateChildren(walk, 0, m_model.Data().children.size(), elapsedMs, skip, childOffsets);
}

// Children read this part's draw state, so UpdateSelf must have run on it in this frame.
void CGUIComponent::UpdateChildren(uint32_t walk, size_t from, size_t length, int32_t elapsedMs, bool skip,
                                   SChildOffsets childOffsets)
{
  ForEachChildFrom(walk, from, length, [&](CGUIComponent& child, size_t) {
    child.UpdateSubtree(walk, elapsedMs, skip, m_drawState, childOffsets.x, childOffsets.y);
  });
}

// The short way for a part that depends on nothing but its model and its parent. It needs the
// quiet mark left by the last full update, values made at the model's present serial and no update
// lock; anything else goes through UpdateSelfFully. Both ways must give the same result, which
// CheckQuiet tests when kCheckKept is set.
[[gnu::always_inline]] inline bool CGUIComponent::UpdateSelf(int32_t elapsedMs, bool skip, const SDrawState& parent,
                                                             float offsetX, float offsetY, SChildOffsets& childOffsets)
{
  // Offsets of +0 alone: -0 goes the whole way, as it does there.
  if (m_quiet && m_valuesSerial == m_model.GetDataSerial() && m_model.Data().updateLock == 0 &&
      (std::bit_cast<uint32_t>(offsetX) | std::bit_cast<uint32_t>(offsetY)) == 0) {
    if constexpr (kCheckKept) CheckQuiet();
    m_drawState.UpdateFromKept(parent, m_values);
    float viewX = 0.0f;
    float viewY = 0.0f;
    if (m_view) m_view->Update(elapsedMs, skip, m_drawState, viewX, viewY);
    childOffsets = ContainerOffsets(false, viewX, viewY);
    return true;
  }
  return UpdateSelfFully(elapsedMs, skip, parent, offsetX, offsetY, childOffsets);
}

// The whole update of one part without its children. The order matters: links first, since they
// feed the part values, then anchors, since they may move the part, then the values, the draw
// state and the view.
bool CGUIComponent::UpdateSelfFully(int32_t elapsedMs, bool skip, const SDrawState& parent, float offsetX,
                                    float offsetY, SChildOffsets& childOffsets)
{
  const SModelData& d = m_model.Data();
  // A lock of 1 lets one more update through and turns into 2; from the next frame on the part and
  // its subtree are skipped until the lock is 0 or 1 again.
  if (d.updateLock == 1) {
    m_model.SetUpdateLock(2);
  } else if (d.updateLock != 0) {
    return false;
  }
  // Without a linked part the rate is set to 1: one that is there already has nothing to do.
  if (d.onCursorShowLink > 0 || d.onCursorLinkRate != 1.0f) UpdateOnCursorShowLink(elapsedMs, skip);

  bool changed = false;
  if (d.messageWindowShowLink && m_messageWindowShown != parent.IsMessageWindowShown()) {
    m_messageWindowShown = parent.IsMessageWindowShown();
    changed = true;
  }
  if (d.messageWindowEffectLink && (m_messageWindowBrightness != parent.GetMessageWindowBrightness() ||
                                    m_messageWindowAlpha != parent.GetMessageWindowAlpha())) {
    m_messageWindowBrightness = parent.GetMessageWindowBrightness();
    m_messageWindowAlpha = parent.GetMessageWindowAlpha();
    changed = true;
  }
  // A part that links to no scroll bar or check box (most) takes their neutral values
  // without a lookup, and has nothing to do once it holds them.
  const bool linked = d.scrollXLink > 0 || d.scrollYLink > 0 || d.scrollAlphaLink > 0 || d.checkBoxShowLink > 0;
  // The second half of the test catches a part whose links were taken away: it still holds their
  // last values and has to come back to the neutral ones once.
  if (linked || m_scrollX != 0 || m_scrollY != 0 || m_scrollAlpha != 1.0f || !m_checkBoxShow) {
    const int32_t scrollX = linked ? GetScrollLinkValue(d.scrollXLink) : 0;
    const int32_t scrollY = linked ? GetScrollLinkValue(d.scrollYLink) : 0;
    const float scrollAlpha = linked ? GetScrollAlphaLinkValue(d.scrollAlphaLink) : 1.0f;
    const bool checkBoxShow = linked ? IsCheckBoxShowLinkOn() : true;
    if (scrollX != m_scrollX || scrollY != m_scrollY || scrollAlpha != m_scrollAlpha) changed = true;
    if (checkBoxShow && !m_checkBoxShow) changed = true;
    // Showing and hiding both make the kept values stale, as `show` depends on this flag, while
    // the lines above count only the change to shown as a change of the model.
    if (checkBoxShow != m_checkBoxShow) m_valuesStale = true;
    m_scrollX = scrollX;
    m_scrollY = scrollY;
    m_scrollAlpha = scrollAlpha;
    m_checkBoxShow = checkBoxShow;
  }
  if (changed) m_model.SetChanged(true);

  // Anchors: the offsets are the parent container's change of size. Offsets of +0 (the
  // usual case) move nothing and hand the view +0 whatever the anchors and the view's type.
  float viewX = 0.0f;
  float viewY = 0.0f;
  bool layoutBox = false;
  if ((std::bit_cast<uint32_t>(offsetX) | std::bit_cast<uint32_t>(offsetY)) != 0) {
    viewX = offsetX;
    viewY = offsetY;
    // The type is tested first, so the layout type is asked only of a view that answers it. Such a
    // box gets the offsets whole, whatever its anchors, and passes them on to its children.
    layoutBox = KeptViewType() == kLayoutBoxType && m_view->GetLayoutType() == 0;
    if (!layoutBox) {
      // With an offset of 20, a part anchored right but not left moves by 20 and its view gets 0.
      // Anchored on both sides it stays and its view gets the 20. Without the right anchor neither
      // happens.
      const bool moveX = offsetX != 0.0f && !d.anchorLeft && d.anchorRight;
      const bool moveY = offsetY != 0.0f && !d.anchorTop && d.anchorBottom;
      if (moveX || moveY) SetPixelPos(GetPixelX() + (moveX ? offsetX : 0.0f), GetPixelY() + (moveY ? offsetY : 0.0f));
      viewX = d.anchorRight && !moveX ? offsetX : 0.0f;
      viewY = d.anchorBottom && !moveY ? offsetY : 0.0f;
    }
  }

  bool valuesKept = false;
  const SPartValues& values = CurrentPartValues(valuesKept);
  // Looked at before anything past this point can change the model (its serial moves then).
  // Without links the rate and the values links set were given their neutral values above.
  m_quiet = !linked && !d.messageWindowShowLink && !d.messageWindowEffectLink && d.onCursorShowLink <= 0 &&
            !d.positionAsRate && d.alphaClipper <= 0 && !d.gazeUpdate;
  m_drawState.UpdateFrom(parent, values, valuesKept);
  // The part's own origin on the screen becomes the centre of its transform. The point is worked
  // out from the finished stack before the stack is made unique and written.
  if (d.gazeUpdate) {
    const STransformStack& stack = m_drawState.GetTransform();
    const SPoint2 p = LocalToScreen(0.0f, 0.0f, 0.0f, 0.0f, stack.GetComposed(), stack.GetProjection());
    m_drawState.MakeTransformUnique().SetCenter(p.x, p.y);
  }
  if (m_view) m_view->Update(elapsedMs, skip, m_drawState, viewX, viewY);
  childOffsets = ContainerOffsets(layoutBox, viewX, viewY);
  return true;
}

// What the children get as their parent's change of size. A panel that was 200 wide and is now 230
// gives 30 and remembers 230, so the next frame gives 0 again. This must follow the view's update,
// which may change the size. Parts that are no container give zeros.
inline SChildOffsets CGUIComponent::ContainerOffsets(bool layoutBox, float viewX, float viewY)
{
  if (layoutBox) return {viewX, viewY};
  if (!IsPanelOrForm(KeptViewType())) return {};
  const int32_t width = m_view->GetWidth(1);
  const int32_t height = m_view->GetHeight(1);
  // Subtracted in 64 bits, as the difference of two int32 sizes may not fit in 32.
  const SChildOffsets offsets{static_cast<float>(int64_t{width} - m_cachedWidth),
                              static_cast<float>(int64_t{height} - m_cachedHeight)};
  m_cachedWidth = width;
  m_cachedHeight = height;
  return offsets;
}

// Returns a reference to the member, so the values hold until they are next made; `kept` tells the
// draw state whether they are the same as before.
inline const SPartValues& CGUIComponent::CurrentPartValues(bool& kept)
{
  // A part placed in pixels without a clipper of its own reads nothing beyond its model:
  // the values made at the model's serial are still those. This case makes no call, so the
  // frame's walk keeps its values across it (bench/parts_frame.cpp).
  const SModelData& d = m_model.Data();
  if (!m_valuesStale && m_valuesSerial == m_model.GetDataSerial() && !d.positionAsRate && d.alphaClipper <= 0) {
    kept = true;
    if constexpr (kCheckKept) CheckKeptValues("the part's values (CurrentPartValues)");
    return m_values;
  }
  return CheckedPartValues(kept);
}

// The slower check, for parts that also depend on the client size or on a clipper. A position of
// 0.5 gives 400 at a width of 800; at 1024 the model's serial is unchanged, but the stored width
// differs, so the values are made again and give 512.
const SPartValues& CGUIComponent::CheckedPartValues(bool& kept)
{
  const SModelData& d = m_model.Data();
  const bool rate = d.positionAsRate;
  // Read as 0 for a part placed in pixels, so a new screen size does not make its values again.
  const int32_t width = rate ? m_host.GetClientWidth() : 0;
  const int32_t height = rate ? m_host.GetClientHeight() : 0;
  const CGUIComponent* clipper = m_table && d.alphaClipper > 0 ? m_table->FindComponent(d.alphaClipper) : nullptr;
  kept = !m_valuesStale && m_valuesSerial == m_model.GetDataSerial() && width == m_valuesClientWidth &&
         height == m_valuesClientHeight && clipper == m_values.clipper;
  if (!kept) {
    m_values = MakePartValues();
    m_valuesSerial = m_model.GetDataSerial();
    m_valuesClientWidth = width;
    m_valuesClientHeight = height;
    m_valuesStale = false;
  } else if constexpr (kCheckKept) {
    CheckKeptValues("the part's values (CheckedPartValues)");
  }
  return m_values;
}

namespace {

// Compares positions, magnifications and rotations by their bits: +0 and -0 count as different,
// and a NaN equals the same NaN, where == would say the opposite in both cases. A field added to
// SPartValues has to be added here too.
bool SamePartValueBits(const SPartValues& a, const SPartValues& b)
{
  const auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
  return bits(a.x) == bits(b.x) && bits(a.y) == bits(b.y) && bits(a.magnificationX) == bits(b.magnificationX) &&
         bits(a.magnificationY) == bits(b.magnificationY) && bits(a.rotationX) == bits(b.rotationX) &&
         bits(a.rotationY) == bits(b.rotationY) && bits(a.rotationZ) == bits(b.rotationZ) && a.originX == b.originX &&
         a.originY == b.originY && a.originMode == b.originMode && a.horizontalFlip == b.horizontalFlip &&
         a.verticalFlip == b.verticalFlip && a.areaX == b.areaX && a.areaY == b.areaY && a.areaWidth == b.areaWidth &&
         a.areaHeight == b.areaHeight && std::equal(a.addColor, a.addColor + 3, b.addColor) &&
         std::equal(a.mulColor, a.mulColor + 3, b.mulColor) && a.drawFilter == b.drawFilter &&
         a.textureFiltering == b.textureFiltering && a.alpha == b.alpha && a.show == b.show && a.clipper == b.clipper;
}

}  // namespace

// Makes the values afresh and reports through KeptPathDiffers when the kept ones are not
// identical.
void CGUIComponent::CheckKeptValues(const char* cache) const
{
  if (!SamePartValueBits(m_values, MakePartValues())) KeptPathDiffers(cache, "the values made from the model now");
}

// Proves the conditions behind the quiet mark again, one group at a time: no links, links' values
// neutral, kept values current. The update lock is missing because UpdateSelf tests it on each
// call.
void CGUIComponent::CheckQuiet() const
{
  const SModelData& d = m_model.Data();
  const char* const cache = "the part's quiet mark (UpdateSelf)";
  if (d.scrollXLink > 0 || d.scrollYLink > 0 || d.scrollAlphaLink > 0 || d.checkBoxShowLink > 0 ||
      d.messageWindowShowLink || d.messageWindowEffectLink || d.onCursorShowLink > 0 || d.onCursorLinkRate != 1.0f ||
      d.positionAsRate || d.alphaClipper > 0 || d.gazeUpdate)
    KeptPathDiffers(cache, "a link, rate, clipper or gaze");
  if (m_scrollX != 0 || m_scrollY != 0 || m_scrollAlpha != 1.0f || !m_checkBoxShow)
    KeptPathDiffers(cache, "the values the links set");
  if (m_valuesStale || m_values.clipper) KeptPathDiffers(cache, "stale values or a clipper of its own");
  CheckKeptValues(cache);
}

// Joins the model with what links, layout and scrolling add. It changes nothing in the part, so
// the checks can call it at any time.
SPartValues CGUIComponent::MakePartValues() const
{
  const SModelData& d = m_model.Data();
  SPartValues v;
  v.x = GetScrolledX() + m_layoutX + m_extraX;
  v.y = GetScrolledY() + m_layoutY + m_extraY;
  v.magnificationX = d.magnificationX;
  v.magnificationY = d.magnificationY;
  v.rotationX = d.rotationX;
  v.rotationY = d.rotationY;
  v.rotationZ = d.rotationZ;
  v.originX = d.originX;
  v.originY = d.originY;
  v.originMode = d.originMode;
  v.horizontalFlip = d.horizontalFlip;
  v.verticalFlip = d.verticalFlip;
  v.areaX = d.area[0];
  v.areaY = d.area[1];
  v.areaWidth = d.area[2];
  v.areaHeight = d.area[3];
  for (int i = 0; i < 3; ++i) {
    v.addColor[i] = d.addColor[i];
    // The message window's brightness darkens the multiplied colour alone: 200 at a brightness of
    // 0.5 gives 100, while the added colour stays as it is.
    v.mulColor[i] = d.messageWindowEffectLink
                        ? math::TruncateSaturating(static_cast<float>(d.mulColor[i]) * m_messageWindowBrightness)
                        : d.mulColor[i];
  }
  v.drawFilter = d.drawFilter;
  v.textureFiltering = d.textureFiltering;
  const float effect = d.messageWindowEffectLink ? m_messageWindowAlpha : 1.0f;
  // The factors multiply and the fraction is cut off: alpha 255 with a scroll alpha of 0.5, a
  // cursor rate of 1 and a window alpha of 0.5 is 63.75 and gives 63.
  v.alpha = math::TruncateSaturating(static_cast<float>(d.alpha) * (m_scrollAlpha * d.onCursorLinkRate) * effect);
  v.show = d.show && (!d.messageWindowShowLink || m_messageWindowShown) && m_checkBoxShow;
  v.clipper = m_table && d.alphaClipper > 0 ? m_table->FindComponent(d.alphaClipper) : nullptr;
  return v;
}

// Fades the part in while the cursor is on the linked part and out while it is not. With a fade
// time of 200 and 50 ms elapsed, the step is 0.25, so a rate of 0.5 becomes 0.75 or 0.25. Without
// a linked part the rate is 1.
void CGUIComponent::UpdateOnCursorShowLink(int32_t elapsedMs, bool skip)
{
  const SModelData& d = m_model.Data();
  const CGUIComponent* linked =
      m_table && d.onCursorShowLink > 0 ? m_table->FindComponent(d.onCursorShowLink) : nullptr;
  if (!linked) {
    m_model.SetOnCursorLinkRate(1.0f);
    return;
  }
  float elapsed = static_cast<float>(std::max(elapsedMs, 0));
  if (skip) elapsed *= static_cast<float>(d.skipRate);
  // An elapsed time of 0 is caught first, as 0 / 0 would be NaN with a fade time of 0. Any other
  // time then gives an infinite step, which the limits below turn into a rate of 1 or 0 at once.
  const float step = elapsed == 0.0f ? 0.0f : elapsed / static_cast<float>(m_fadeTime);
  const bool onCursor = linked->GetView() && linked->GetView()->IsOnCursor();
  float rate = onCursor ? d.onCursorLinkRate + step : d.onCursorLinkRate - step;
  // Written as a negated comparison so that a NaN also ends up as 0.
  if (!(rate > 0.0f)) rate = 0.0f;
  if (rate > 1.0f) rate = 1.0f;
  m_model.SetOnCursorLinkRate(rate);
}

void CGUIComponent::SetPixelPos(float x, float y)
{
  if (m_model.Data().positionAsRate) {
    const int32_t width = m_host.GetClientWidth();
    const int32_t height = m_host.GetClientHeight();
    // Without a screen size the position stays in pixels rather than turning infinite.
    if (width > 0) x /= static_cast<float>(width);
    if (height > 0) y /= static_cast<float>(height);
  }
  m_model.SetPosition(x, y);
}

float CGUIComponent::GetPixelX() const
{
  const SModelData& d = m_model.Data();
  return d.positionAsRate ? d.x * static_cast<float>(m_host.GetClientWidth()) : d.x;
}

float CGUIComponent::GetPixelY() const
{
  const SModelData& d = m_model.Data();
  return d.positionAsRate ? d.y * static_cast<float>(m_host.GetClientHeight()) : d.y;
}

// The position of the linked scroll bar, or 0 when the link leads to no part or to one that is not
// a scroll bar. UpdateSelfFully assumes this same 0 for parts without links, so the two must
// agree.
int32_t CGUIComponent::GetScrollLinkValue(int32_t link) const
{
  const CGUIComponent* part = m_table && link > 0 ? m_table->FindComponent(link) : nullptr;
  return part && part->m_view && part->m_view->IsScrollBar() ? part->m_view->GetScrollPos() : 0;
}

// Neutral is 1 here, since the result is a factor of the alpha.
float CGUIComponent::GetScrollAlphaLinkValue(int32_t link) const
{
  const CGUIComponent* part = m_table && link > 0 ? m_table->FindComponent(link) : nullptr;
  return part && part->m_view && part->m_view->IsScrollBar() ? part->m_view->GetScrollRate() : 1.0f;
}

// A link that leads to no check box answers true, so the part stays visible.
bool CGUIComponent::IsCheckBoxShowLinkOn() const
{
  const int32_t link = m_model.Data().checkBoxShowLink;
  const CGUIComponent* part = m_table && link > 0 ? m_table->FindComponent(link) : nullptr;
  return part && part->m_view && part->m_view->IsCheckBox() ? part->m_view->IsChecked() : true;
}

// Without a view the size counts as 0 by 0.
SOriginOffset CGUIComponent::GetLocalCorner(int32_t viewState) const
{
  const int32_t width = m_view ? m_view->GetWidth(viewState) : 0;
  const int32_t height = m_view ? m_view->GetHeight(viewState) : 0;
  return GetOriginOffset(m_model.Data().originMode, width, height);
}

// Works with the draw state passed in, which need not be the part's own; GetScreenCorners uses the
// part's own.
SPoint2 CGUIComponent::GetScreenPos(const SDrawState& state, int32_t viewState) const
{
  const SOriginOffset corner = GetLocalCorner(viewState);
  const STransformStack& stack = state.GetTransform();
  return LocalToScreen(static_cast<float>(corner.x), static_cast<float>(corner.y), 0.0f, 0.0f, stack.GetComposed(),
                       stack.GetProjection());
}

void CGUIComponent::GetScreenCorners(int32_t viewState, SPoint2 (&corners)[4]) const
{
  const SOriginOffset c = GetLocalCorner(viewState);
  const float width = static_cast<float>(m_view ? m_view->GetWidth(viewState) : 0);
  const float height = static_cast<float>(m_view ? m_view->GetHeight(viewState) : 0);
  const float x = static_cast<float>(c.x);
  const float y = static_cast<float>(c.y);
  // The order is top left, top right, bottom left, bottom right before the transform, row by row
  // and not around the edge. QuadToScreen then replaces the points in place.
  corners[0] = {x, y};
  corners[1] = {x + width, y};
  corners[2] = {x, y + height};
  corners[3] = {x + width, y + height};
  const STransformStack& stack = m_drawState.GetTransform();
  QuadToScreen(stack.GetComposed(), corners, stack.GetCenterX(), stack.GetCenterY(), stack.GetProjection());
}

// Looks at the direct parent and no further up. Its view is used without a null test, so
// GivesStateToChildren may be true only for a part with a view. A part with neither source answers
// state 1.
int32_t CGUIComponent::GetInheritedState() const
{
  const CGUIComponent* parent = GetParent();
  if (parent && parent->GivesStateToChildren()) return parent->m_view->GetState();
  return m_view ? m_view->GetState() : 1;
}

// Decided by the type of state 1, whatever state the part is in; a part without a view is not
// sized.
bool CGUIComponent::IsSizedComponentType() const
{
  if (!m_view) return false;
  const int32_t type = m_view->GetType(1);
  return (type >= 0 && type <= 7) || (type >= 11 && type <= 13) || type == 21;
}

// The old reference is given back while the model still holds its number, then the new one is
// counted. The destructor gives back the number it finds in the model, so writing that field
// without this method would upset the table's count.
void CGUIComponent::SetAlphaClipper(int32_t number)
{
  if (m_table) {
    m_table->RemoveClipperRef(m_model.Data().alphaClipper);
    m_table->AddClipperRef(number);
  }
  m_model.Set(&SModelData::alphaClipper, number);
}

}  // namespace parts::core
