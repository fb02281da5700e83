/*
 * Stands in for a plain view by keeping a clip flag and one kind for each of four states, which it
 * saves and loads without drawing anything; kinds pass through NormalKind on their way in.
 */
#include "parts/core/plain_view.h"

namespace parts::core {

namespace {

constexpr int32_t kSlotCount = 4;

// 16 and 26 stay as they are, 15 and 27 become the default kind.
int32_t NormalKind(int32_t kind) { return kind >= 16 && kind <= 26 ? kind : CPlainViewStandIn::kDefaultKind; }

}  // namespace

int32_t CPlainViewStandIn::GetType(int32_t state) const
{
  return state >= 0 && state < kSlotCount ? m_kinds[state] : kDefaultKind;
}

bool CPlainViewStandIn::SetSpriteType(int32_t kind, int32_t state)
{
  if (state < 0 || state >= kSlotCount) return false;
  m_kinds[state] = NormalKind(kind);
  return true;
}

bool CPlainViewStandIn::Save(fileimage::CFileImageMaker& out) const
{
  out.WriteBool(m_clip);
  out.WriteInt(kSlotCount);
  for (int32_t kind : m_kinds) out.WriteInt(kind);
  return true;
}

bool CPlainViewStandIn::Load(fileimage::CFileImageAnalyser& in, int32_t version)
{
  int32_t count = 0;
  // Any count but four is refused before a kind is touched, though m_clip has been read by then.
  if (!in.ReadBool(m_clip) || !in.ReadInt(count) || count != kSlotCount) return false;
  for (int32_t& kind : m_kinds) {
    int32_t stored = 0;
    if (!in.ReadInt(stored)) return false;
    kind = NormalKind(stored);
  }
  return true;
}

// The sprites' own lines arrive with the sprite holder.
bool CPlainViewStandIn::Dump(const std::string& prefix, std::string& text, const PartNamer& name) const { return true; }

// Takes nothing from the node and reports success.
bool CPlainViewStandIn::LoadEX(IEXTreeReader* node, int32_t fileVersion, const PartResolver& resolve) { return true; }

}  // namespace parts::core
