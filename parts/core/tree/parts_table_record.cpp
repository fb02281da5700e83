// The parts table's record in the parts save data.
#include <algorithm>

#include "foundation/fileimage/byte_reader.h"
#include "parts/core/tree/part.h"
#include "parts/core/tree/parts_table.h"

namespace parts::core {

namespace {

// A part's kept flag and, for a kept part, its number; both from the bytes at hand when
// they are there.
bool ReadKeptNumber(fileimage::CFileImageAnalyser& in, int32_t& kept, int32_t& number)
{
  if (in.GetRemaining() < 8) return in.ReadInt(kept) && (kept == 0 || in.ReadInt(number));
  const uint8_t* at = in.GetCursor();
  kept = static_cast<int32_t>(fileimage::byte_order::LoadLE<uint32_t>(at));
  if (kept == 0) return in.Skip(4);
  number = static_cast<int32_t>(fileimage::byte_order::LoadLE<uint32_t>(at + 4));
  return in.Skip(8);
}

}  // namespace

bool CGUIComponentList::SaveParts(fileimage::CFileImageMaker& out, bool (*keep)(const CGUIComponent&)) const
{
  out.WriteInt(static_cast<int32_t>(m_clippers.size()));
  for (const auto& [number, count] : m_clippers) {
    out.WriteInt(number);
    out.WriteInt(count);
  }
  out.WriteInt(m_partCount);
  bool ok = true;
  ForEachComponent([&](CGUIComponent& part) {
    if (!ok) return;
    const bool kept = !keep || keep(part);
    out.WriteInt(kept ? 1 : 0);
    if (!kept) return;
    out.WriteInt(part.GetNumber());
    ok = part.Save(out);
  });
  return ok;
}

// The record: docs/save-format.md, "Parts table".
bool CGUIComponentList::LoadParts(fileimage::CFileImageAnalyser& in, int32_t version)
{
  DeleteAll();
  int32_t clipperCount = 0;
  if (!in.ReadInt(clipperCount)) return false;
  std::map<int32_t, int32_t> clippers;
  for (int32_t i = 0; i < clipperCount; ++i) {
    int32_t number = 0, count = 0;
    if (!in.ReadInt(number) || !in.ReadInt(count)) return false;
    clippers[number] = count;
  }
  m_clippers = std::move(clippers);
  int32_t partCount = 0;
  if (!in.ReadInt(partCount)) return false;
  struct SLoaded {
    int32_t number;
    CGUIComponent* part;
  };
  // Each part read takes at least its flag and number from the bytes left.
  std::vector<SLoaded> loaded;
  loaded.reserve(std::min<size_t>(static_cast<size_t>(std::max(partCount, 0)), in.GetRemaining() / 8));
  // The slots are as the loop left them while the serial is the one it started with plus a
  // step for each part the loop made: no part was deleted, so each part read is still at
  // its number.
  uint64_t expectedSlots = m_slotSerial;
  for (int32_t i = 0; i < partCount; ++i) {
    int32_t kept = 0, number = 0;
    if (!ReadKeptNumber(in, kept, number)) return false;
    if (kept == 0) continue;
    // A new part gets its view from its record alone, not a plain one first.
    CPartsList* page = GetOrCreatePartsList(number);
    CGUIComponent* part = page ? page->Find(number) : nullptr;
    if (page && !part) {
      part = &page->CreateComponent(number, false);
      ++expectedSlots;
    }
    if (!part || !part->Load(in, version)) return false;
    loaded.push_back({number, part});
  }
  // By number: a view's links may replace another part's view.
  for (const SLoaded& entry : loaded) {
    CGUIComponent* part = m_slotSerial == expectedSlots ? entry.part : FindComponent(entry.number);
    if (part && part->GetView()) part->GetView()->AttachLinkedParts();
  }
  return true;
}

}  // namespace parts::core
