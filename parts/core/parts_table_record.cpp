// The parts table's record in the parts save data.
#include "parts/core/part.h"
#include "parts/core/parts_table.h"

namespace parts::core {

// Writes the clippers, then the part count and one flag per part, with number and record following
// only a flag of 1. A null keep keeps every part. On false, what was written so far stays in the
// writer.
bool CGUIComponentList::SaveParts(fileimage::CFileImageMaker& out, bool (*keep)(const CGUIComponent&)) const
{
  out.WriteInt(static_cast<int32_t>(m_clippers.size()));
  for (const auto& [number, count] : m_clippers) {
    out.WriteInt(number);
    out.WriteInt(count);
  }
  // Counts the dropped parts too, as each still writes its flag: three parts with the second
  // dropped give 3, then 1 and a record, 0, 1 and a record.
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

// The old parts go first, so a failed load leaves the table with whatever was read until then.
bool CGUIComponentList::LoadParts(fileimage::CFileImageAnalyser& in, int32_t version)
{
  DeleteAll();
  int32_t clipperCount = 0;
  if (!in.ReadInt(clipperCount)) return false;
  // Filled aside and moved in only when complete; a number listed twice keeps its last count.
  std::map<int32_t, int32_t> clippers;
  for (int32_t i = 0; i < clipperCount; ++i) {
    int32_t number = 0, count = 0;
    if (!in.ReadInt(number) || !in.ReadInt(count)) return false;
    clippers[number] = count;
  }
  m_clippers = std::move(clippers);
  int32_t partCount = 0;
  if (!in.ReadInt(partCount)) return false;
  std::vector<int32_t> loaded;
  for (int32_t i = 0; i < partCount; ++i) {
    int32_t kept = 0;
    if (!in.ReadInt(kept)) return false;
    if (kept == 0) continue;
    int32_t number = 0;
    if (!in.ReadInt(number)) return false;
    // A new part gets its view from its record alone, not a plain one first.
    CPartsList* page = GetOrCreatePartsList(number);
    CGUIComponent* part = page ? page->Find(number) : nullptr;
    if (page && !part) part = &page->CreateComponent(number, false);
    // The record's length is not stored, so after a failed part the next one cannot be found and
    // the load ends.
    if (!part || !part->Load(in, version)) return false;
    loaded.push_back(number);
  }
  // By number: a view's links may replace another part's view.
  for (int32_t number : loaded) {
    if (CGUIComponent* part = FindComponent(number); part && part->GetView()) part->GetView()->AttachLinkedParts();
  }
  return true;
}

}  // namespace parts::core
