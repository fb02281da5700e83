#include "parts/core/tree/plain_view.h"

#include "foundation/fileimage/byte_reader.h"

namespace parts::core {

namespace {

constexpr int32_t kSlotCount = 4;
// Clip flag, slot count and the kinds.
constexpr size_t kRecordSize = 1 + 4 + 4 * kSlotCount;

int32_t LoadInt(const uint8_t* at) { return static_cast<int32_t>(fileimage::byte_order::LoadLE<uint32_t>(at)); }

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
  NoteViewTypeChanged();
  return true;
}

bool CPlainViewStandIn::Save(fileimage::CFileImageMaker& out) const
{
  out.WriteBool(m_clip);
  out.WriteInt(kSlotCount);
  for (int32_t kind : m_kinds) out.WriteInt(kind);
  return true;
}

// The record: docs/save-format.md, "Plain parts view".
bool CPlainViewStandIn::Load(fileimage::CFileImageAnalyser& in, int32_t version)
{
  // A whole record with the right count is decoded in place; any other goes field by field
  // and fails where that read fails (the kinds read before it kept).
  NoteViewTypeChanged();
  if (in.GetRemaining() >= kRecordSize && LoadInt(in.GetCursor() + 1) == kSlotCount) {
    const uint8_t* at = in.GetCursor();
    m_clip = at[0] == 1;
    for (int32_t slot = 0; slot < kSlotCount; ++slot) m_kinds[slot] = NormalKind(LoadInt(at + 5 + 4 * slot));
    return in.Skip(static_cast<int>(kRecordSize));
  }
  int32_t count = 0;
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

bool CPlainViewStandIn::LoadEX(IEXTreeReader* node, int32_t fileVersion, const PartResolver& resolve) { return true; }

}  // namespace parts::core
