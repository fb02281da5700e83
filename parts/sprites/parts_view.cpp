#include "parts/sprites/parts_view.h"

#include <algorithm>
#include <cstdint>
#include <typeinfo>
#include <utility>

#include "foundation/common/saturate.h"
#include "parts/core/tree/parts_table.h"
#include "parts/core/tree/plain_view_maker.h"

namespace parts::sprites {
namespace {

constexpr int32_t kConstructionKind = 22;
constexpr int kMaxClipperDepth = 16;

core::CGUIView* MakeView(core::CGUIComponent& part)
{
  return new (core::CPartBlocks::SBeside{&part}) CGUIPartsView(part);
}

}  // namespace

void InstallPlainView() { core::SetPlainViewMaker(MakeView, sizeof(CGUIPartsView)); }

CGUIPartsView::CGUIPartsView(core::CGUIComponent& part)
    : m_part(part),
      m_holder(new CLLParts(part.GetNumber(), part.GetHost().GetSpriteServices())),
      m_controller(part, *this)
{
  m_controller.GetSubject().AddObserver(this);
  m_controller.SetSounds(this);
}

void CGUIPartsView::SetFocus(bool focus)
{
  if (focus == m_controller.IsFocused()) return;
  focus ? m_controller.SetFocus() : m_controller.KillFocus();
}

void CGUIPartsView::OnEvent(core::IEventSender*, const core::IEventArgs& args) { m_part.OnEvent(nullptr, args); }

CGUIPartsView::~CGUIPartsView() { m_holder->Release(); }

int32_t CGUIPartsView::GetType(int32_t state) const
{
  const int32_t kind = m_holder->GetKind(state);
  return kind < 0 ? kCGSpriteKind : kind;
}

int32_t CGUIPartsView::GetWidth(int32_t state) const
{
  const CSprite* sprite = std::as_const(*m_holder).GetSprite(state);
  return sprite && sprite->IsExist() ? sprite->GetWidth() : 0;
}

int32_t CGUIPartsView::GetHeight(int32_t state) const
{
  const CSprite* sprite = std::as_const(*m_holder).GetSprite(state);
  return sprite && sprite->IsExist() ? sprite->GetHeight() : 0;
}

void CGUIPartsView::SetState(int32_t state)
{
  const core::SModelData& model = m_part.GetModel().Data();
  if (model.stateLock) return;
  m_holder->SetState(state, m_part.GetModel().GetTimeReset(state) == 1);
}

int32_t CGUIPartsView::StateFromParent(const core::CGUIComponent& parent) const
{
  // A plain parent (the usual one) is asked through its holder directly. The type test
  // compares the type records' addresses only: an equal type with another record takes
  // the general path, which answers the same.
  const core::CGUIView* view = parent.GetView();
  if (view && &typeid(*view) == &typeid(CGUIPartsView)) {
    const CGUIPartsView& plain = static_cast<const CGUIPartsView&>(*view);
    return core::CGUIComponent::TypeGivesStateToChildren(plain.GetType(1)) ? plain.GetState() : GetState();
  }
  return parent.GivesStateToChildren() ? view->GetState() : GetState();
}

bool CGUIPartsView::IsFrameSettled() const
{
  // Only CG sprites here and in a plain parent: nothing is asked through a call.
  const CLLParts& holder = *m_holder;
  if (!holder.AllSlotsCG() || holder.GetState() != 1 ||
      m_part.GetModel().GetSoundNamesSerial() != m_soundNamesSerial)
    return false;
  if (m_part.GetModel().Data().click) return true;
  core::CGUIComponent* parent = nullptr;
  if (!m_part.FindKeptParent(parent)) return false;
  if (!parent) return true;
  const core::CGUIView* view = parent->GetView();
  if (!view || &typeid(*view) != &typeid(CGUIPartsView)) return false;
  const CLLParts& parentHolder = static_cast<const CGUIPartsView&>(*view).GetHolder();
  // A CG slot 1 gives the parent's state to its children. A parent holding state 1 shows
  // it whatever its slots hold, with no look at them.
  if (!parentHolder.AllSlotsCG()) return false;
  return holder.IsSettledOnOfCG(parentHolder.GetState() == 1 ? 1 : parentHolder.GetDisplayedStateOfCG());
}

void CGUIPartsView::Update(int32_t elapsedMs, bool skip, const core::SDrawState& state, float& offsetX, float& offsetY)
{
  // A settled frame changes no state, sound or clock: only the clip flag and the hand-over,
  // with no call before it. Every other frame goes the whole way.
  if (IsFrameSettled()) {
    const core::SModelData& model = m_part.GetModel().Data();
    m_holder->SetClip(!model.stateLock);
    return m_holder->Update(model.mipmap, state, offsetX, offsetY, false);
  }
  UpdateFully(elapsedMs, skip, state, offsetX, offsetY);
}

void CGUIPartsView::UpdateFully(int32_t elapsedMs, bool skip, const core::SDrawState& state, float& offsetX,
                                float& offsetY)
{
  const core::SModelData& model = m_part.GetModel().Data();
  // A part that takes no clicks shows the state its parent gives, or else its own state
  // after the fallback.
  if (!model.click) {
    if (const core::CGUIComponent* parent = m_part.GetParent()) {
      const int32_t shown = StateFromParent(*parent);
      if (!m_holder->IsSettledOn(shown)) SetState(shown);
    }
  }
  m_holder->SetClip(!model.stateLock);
  if (m_part.GetModel().GetSoundNamesSerial() != m_soundNamesSerial) TakeSoundNames();
  const int64_t elapsed = skip ? int64_t{elapsedMs} * model.skipRate : elapsedMs;
  m_holder->AddTime(common::SaturateToInt32(elapsed));
  // Other parts clip with slot 1's drawable even while another slot is shown.
  const core::CGUIComponentList* table = m_part.GetTable();
  const bool slotOneUsed = m_holder->GetState() != 1 && table && table->HasClipperEntry(m_part.GetNumber());
  m_holder->Update(model.mipmap, state, offsetX, offsetY, slotOneUsed);
}

void CGUIPartsView::TakeSoundNames()
{
  const core::CGUIModel& model = m_part.GetModel();
  for (int32_t kind = 1; kind < CLLParts::kSlotCount; ++kind) m_holder->SetSoundName(model.Data().soundNames[kind], kind);
  m_soundNamesSerial = model.GetSoundNamesSerial();
}

bool CGUIPartsView::HitTest(int32_t x, int32_t y, int32_t state) const
{
  // Clippers may clip each other in a ring (read from data); such a chain ends unhit.
  static int clipperDepth = 0;
  // A state names its clipper through the geometry room's interface; parts are its only kind.
  auto* clipper = static_cast<core::CGUIComponent*>(m_part.GetDrawState().GetClipperPart());
  if (clipper && clipper != &m_part) {
    if (clipperDepth >= kMaxClipperDepth) return false;
    core::CGUIModel& model = clipper->GetModel();
    const bool was = model.Data().pixelDecide;
    model.Set(&core::SModelData::pixelDecide, true);
    ++clipperDepth;
    const bool inside = clipper->GetView() && clipper->GetView()->HitTest(x, y, 1);
    --clipperDepth;
    model.Set(&core::SModelData::pixelDecide, was);
    if (!inside) return false;
  }
  return m_holder->HitTest(x, y, state, m_part.GetDrawState(), m_part.GetModel().Data().pixelDecide);
}

IInterface* CGUIPartsView::GetClipperDrawable() const
{
  const CSprite* sprite = std::as_const(*m_holder).GetSprite(1);
  const int32_t kind = sprite->GetType();
  return kind == kCGSpriteKind || kind == kConstructionKind ? sprite->GetDrawable() : nullptr;
}

bool CGUIPartsView::SetCG(const std::string& name, int32_t deform, int32_t state)
{
  CCGSprite* sprite = Slot<CCGSprite>(kCGSpriteKind, state);
  return sprite && sprite->SetCG(name, deform);
}

std::string CGUIPartsView::GetCGName(int32_t state)
{
  CCGSprite* sprite = Slot<CCGSprite>(kCGSpriteKind, state);
  return sprite ? sprite->GetCGName() : std::string();
}

bool CGUIPartsView::SetCGSurfaceArea(int32_t x, int32_t y, int32_t w, int32_t h, int32_t state)
{
  CCGSprite* sprite = Slot<CCGSprite>(kCGSpriteKind, state);
  if (sprite) sprite->SetSurfaceArea(x, y, w, h);
  return sprite != nullptr;
}

bool CGUIPartsView::SetCGDetectionCG(const std::string& name, int32_t state)
{
  CCGDetectionSprite* sprite = Slot<CCGDetectionSprite>(kCGDetectionSpriteKind, state);
  return sprite && sprite->SetCG(name);
}

std::string CGUIPartsView::GetCGDetectionCGName(int32_t state)
{
  CCGDetectionSprite* sprite = Slot<CCGDetectionSprite>(kCGDetectionSpriteKind, state);
  return sprite ? sprite->GetCGName() : std::string();
}

bool CGUIPartsView::SetCGDetectionSurfaceArea(int32_t x, int32_t y, int32_t w, int32_t h, int32_t state)
{
  CCGDetectionSprite* sprite = Slot<CCGDetectionSprite>(kCGDetectionSpriteKind, state);
  if (sprite) sprite->SetSurfaceArea(x, y, w, h);
  return sprite != nullptr;
}

bool CGUIPartsView::CompleteTextDisplay(int32_t state)
{
  CTextSprite* sprite = GetTextSprite(state);
  if (sprite) sprite->CompleteDisplay();
  return sprite != nullptr;
}

bool CGUIPartsView::IsTextDisplayComplete(int32_t state)
{
  const CTextSprite* sprite = GetTextSprite(state);
  return sprite && sprite->IsDisplayComplete();
}

}  // namespace parts::sprites
