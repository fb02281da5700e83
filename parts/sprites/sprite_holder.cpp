#include "parts/sprites/sprite_holder.h"

#include <bit>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "foundation/common/sjis.h"
#include "parts/core/tree/component_types.h"
#include "parts/core/tree/part_view.h"
#include "parts/sprites/cg_sprite.h"
#include "parts/sprites/dump_text.h"
#include "parts/sprites/sprite_kinds.h"

namespace parts::sprites {
namespace {

bool IsDrawnState(int32_t state) { return state >= 1 && state < CLLParts::kSlotCount; }

// The shown slot's hand-over while nothing changes size, the mipmap flag is the one the
// last full hand-over gave and no slot was changed since.
template <class Sprite>
void HandOverShown(Sprite& sprite, [[maybe_unused]] bool mipmap, const core::SDrawState& state)
{
  if constexpr (std::is_same_v<Sprite, CCGSprite>) {
    // Called with the CG sprite class itself: it has no size to change, and its mipmap flag
    // and cleared updated flag are still what the last full hand-over left (it changes only
    // through GetSprite), so the draw state is all it is handed and its lines stay unwritten.
    sprite.SetDrawState(state);
  } else {
    sprite.ApplySizeChange(0.0f, 0.0f);
    sprite.SetMipmap(mipmap);
    sprite.SetDrawState(state);
    sprite.ClearUpdated();
  }
}

// The definition-text names of the drawn states, index = state.
const char* StateName(int32_t state)
{
  static const char* const names[CLLParts::kSlotCount] = {"", "通常状態", "オンカーソル状態", "キーダウン状態"};
  return common::SJIS(names[state]);
}

}  // namespace

int32_t KindFromText(IEXTreeReader* stateNode, int32_t formatVersion)
{
  if (formatVersion > 3) return core::FindComponentType(ReadString(stateNode, common::SJIS("パーツタイプ"), ""));
  const int32_t old = ReadInt(stateNode, common::SJIS("パーツタイプ"), 0);
  return old >= 10 ? old + 4 : old;
}

CLLParts::CLLParts(int32_t ownerNumber, const SSpriteServices* services) : m_owner(ownerNumber), m_services(services)
{
  for (CSprite*& slot : m_slots) slot = MakeSprite(kFirstSpriteKind, {m_owner, m_services});
  NoteSlotKinds();
}

void CLLParts::NoteSlotKinds()
{
  // Exactly that class: a kind registered in its place may have a clock or change by itself.
  m_cgSlots = 0;
  for (int32_t slot = 0; slot < kSlotCount; ++slot) {
    if (typeid(*m_slots[slot]) == typeid(CCGSprite)) m_cgSlots |= 1u << slot;
  }
  // The view's type is its slot 1's kind.
  core::NoteViewTypeChanged();
}

CLLParts::~CLLParts()
{
  for (CSprite* slot : m_slots) slot->Release();
  for (ISound* sound : m_sounds)
    if (sound) sound->Release();
}

bool CLLParts::SetSpriteType(int32_t kind, int32_t slot)
{
  if (!IsSlot(slot)) return false;
  if (m_slots[slot]->GetType() == kind) return true;
  m_slots[slot]->Release();
  m_slots[slot] = MakeSprite(kind, {m_owner, m_services});
  NoteSlotKinds();
  m_updated = true;
  Touch();
  return true;
}

CSprite* CLLParts::GetSprite(int32_t slot)
{
  if (!IsSlot(slot)) return nullptr;
  Touch();
  return m_slots[slot];
}

const CSprite* CLLParts::GetSprite(int32_t slot) const { return IsSlot(slot) ? m_slots[slot] : nullptr; }

bool CLLParts::SetState(int32_t state, bool resetTime)
{
  if (!IsDrawnState(state)) return false;
  const int32_t shown = Fallback(state);
  if (shown == m_state) return true;
  if (resetTime) m_slots[shown]->ResetTime();
  m_state = shown;
  m_updated = true;
  return true;
}

bool CLLParts::SetSoundName(const std::string& name, int32_t kind)
{
  if (!IsSlot(kind)) return false;
  if (m_soundNames[kind] == name) return true;
  m_soundNames[kind] = name;
  if (kind != kOnCursorSound && kind != kClickSound) return true;
  if (m_sounds[kind]) std::exchange(m_sounds[kind], nullptr)->Release();
  if (!name.empty()) m_sounds[kind] = CreatePartSound(m_services ? *m_services : NoSpriteServices(), name);
  return true;
}

void CLLParts::PlaySound(int32_t kind) const
{
  if (m_sounds[kind]) m_sounds[kind]->Play();
}

const std::string& CLLParts::GetSoundName(int32_t kind) const
{
  static const std::string none;
  return IsSlot(kind) ? m_soundNames[kind] : none;
}

bool CLLParts::HitTest(int32_t x, int32_t y, int32_t state, const core::SDrawState& drawState, bool pixelTest) const
{
  if (!IsDrawnState(state)) return false;
  return m_slots[Fallback(state)]->HitTest(x, y, drawState, pixelTest);
}

bool CLLParts::HiddenSlotsIdle(int32_t shown) const
{
  constexpr uint32_t kDrawnSlots = 0b1110;
  return ((m_cgSlots | 1u << shown) & kDrawnSlots) == kDrawnSlots;
}

void CLLParts::Update(bool mipmap, const core::SDrawState& drawState, float widthChange, float heightChange,
                      bool hiddenSlotsUsed)
{
  // The frame of a holder of CG sprites that shows what it showed makes no call but the
  // hand-over, its last step. Both changes are zero when their bits but the sign are.
  constexpr uint32_t kMagnitude = 0x7fffffffu;
  CCGSprite* const kept = m_keptCG;
  if (kept && mipmap == m_shownMipmap && !hiddenSlotsUsed &&
      ((std::bit_cast<uint32_t>(widthChange) | std::bit_cast<uint32_t>(heightChange)) & kMagnitude) == 0 &&
      GetDisplayedStateOfCG() == m_shownSlot) {
    if constexpr (core::kCheckKept) CheckKeptCG(*kept, GetDisplayedState());
    return HandOverShown(*kept, mipmap, drawState);
  }
  UpdateAnySlots(mipmap, drawState, widthChange, heightChange, hiddenSlotsUsed);
}

void CLLParts::UpdateAnySlots(bool mipmap, const core::SDrawState& drawState, float widthChange, float heightChange,
                              bool hiddenSlotsUsed)
{
  const int32_t displayed = GetDisplayedState();
  if (!m_touched && m_hiddenIdle && displayed == m_shownSlot && mipmap == m_shownMipmap && widthChange == 0.0f &&
      heightChange == 0.0f && !hiddenSlotsUsed) {
    if (m_cgSlots >> displayed & 1u) {
      HandOverShown(static_cast<CCGSprite&>(*m_slots[displayed]), mipmap, drawState);
    } else {
      HandOverShown(*m_slots[displayed], mipmap, drawState);
    }
    return;
  }
  UpdateAllSlots(mipmap, drawState, widthChange, heightChange, displayed);
}

void CLLParts::UpdateAllSlots(bool mipmap, const core::SDrawState& drawState, float widthChange, float heightChange,
                              int32_t displayed)
{
  core::SDrawState state(drawState);
  for (int32_t slot = 1; slot < kSlotCount; ++slot) {
    CSprite& sprite = *m_slots[slot];
    sprite.ApplySizeChange(widthChange, heightChange);
    sprite.SetMipmap(mipmap);
    state.SetShown(drawState.IsShown() && slot == displayed);
    sprite.SetDrawState(state);
    sprite.ClearUpdated();
  }
  m_shownSlot = displayed;
  m_shownMipmap = mipmap;
  m_hiddenIdle = HiddenSlotsIdle(displayed);
  m_touched = false;
  constexpr uint32_t kDrawnSlots = 0b1110;
  m_keptCG = (m_cgSlots & kDrawnSlots) == kDrawnSlots ? static_cast<CCGSprite*>(m_slots[displayed]) : nullptr;
}

void CLLParts::CheckKeptCG(const CCGSprite& kept, int32_t plainSlot) const
{
  const char* const cache = "the sprite holder's kept CG sprite";
  if (plainSlot != m_shownSlot || m_slots[plainSlot] != &kept) core::KeptPathDiffers(cache, "the slot shown");
  if (m_touched || !m_hiddenIdle) core::KeptPathDiffers(cache, "a slot changed since the last full hand-over");
}

void CLLParts::Draw()
{
  // Hidden idle slots were handed a hidden state and have not changed since. A shown CG
  // sprite queues through no call but the last.
  if (CCGSprite* const kept = m_keptCG) {
    if constexpr (core::kCheckKept) CheckKeptCG(*kept, m_shownSlot);
    return kept->Draw();
  }
  DrawAnySlots();
}

void CLLParts::DrawAnySlots()
{
  if (!m_touched && m_hiddenIdle) return m_slots[m_shownSlot]->Draw();
  for (int32_t slot = 1; slot < kSlotCount; ++slot) m_slots[slot]->Draw();
}

void CLLParts::AddTimeToClocks(int32_t elapsedMs)
{
  for (int32_t slot = 0; slot < kSlotCount; ++slot) {
    if (!(m_cgSlots >> slot & 1u)) m_slots[slot]->AddTime(elapsedMs);
  }
}

bool CLLParts::Save(fileimage::CFileImageMaker& out) const
{
  out.WriteBool(m_clip);
  out.WriteInt(kSlotCount);
  for (const CSprite* slot : m_slots) {
    out.WriteInt(slot->GetType());
    if (!slot->Save(out)) return false;
  }
  return true;
}

// The record: docs/save-format.md, "Plain parts view".
bool CLLParts::Load(int32_t version, fileimage::CFileImageAnalyser& in)
{
  bool clip = false;
  int32_t count = 0;
  if (!in.ReadBool(clip) || !in.ReadInt(count) || count != kSlotCount) return false;
  // Read into fresh sprites; the holder changes only when every slot loaded.
  CSprite* loaded[kSlotCount] = {};
  bool ok = true;
  for (int32_t slot = 0; slot < kSlotCount && ok; ++slot) {
    int32_t kind = 0;
    ok = in.ReadInt(kind);
    if (!ok) break;
    loaded[slot] = MakeSprite(kind, {m_owner, m_services});
    ok = loaded[slot]->Load(version, in);
  }
  for (int32_t slot = 0; slot < kSlotCount; ++slot) {
    if (ok) std::swap(loaded[slot], m_slots[slot]);
    if (loaded[slot]) loaded[slot]->Release();
  }
  if (!ok) return false;
  NoteSlotKinds();
  m_clip = clip;
  m_updated = true;
  Touch();
  return true;
}

bool CLLParts::DumpStates(const std::string& prefix, std::string& text) const
{
  AppendDumpLine(text, prefix, common::SJIS("クリップ許可 = ") + std::to_string(m_clip ? 1 : 0));
  for (int32_t state = 1; state < kSlotCount; ++state) {
    AppendDumpLine(text, prefix, StateName(state));
    AppendDumpLine(text, prefix,
                   common::SJIS("*\tパーツタイプ = \"") + core::GetComponentTypeName(m_slots[state]->GetType()) + "\"");
    if (!m_slots[state]->Dump(prefix + "*\t", text)) return false;
  }
  return true;
}

bool CLLParts::LoadStatesEX(int32_t spriteVersion, int32_t formatVersion, IEXTreeReader* node)
{
  m_clip = ReadInt(node, common::SJIS("クリップ許可"), 0) == 1;
  for (int32_t state = 1; state < kSlotCount; ++state) {
    IEXTreeReader* stateNode = node ? node->GetTree(StateName(state)) : nullptr;
    SetSpriteType(KindFromText(stateNode, formatVersion), state);
    Touch();
    if (!m_slots[state]->LoadEX(spriteVersion, stateNode)) return false;
  }
  m_updated = true;
  return true;
}

}  // namespace parts::sprites
