// Frames of running delegate calls and the bookkeeping that keeps them in step with edits
// of the delegate lists they walk.
#include "vm/ops/delegate_frames.h"

namespace korv43vm::ops {

void CDelegateFrames::EndCallsOf(int32_t page)
{
  for (DelegateFrame& f : m_frames) {
    if (f.page != page) continue;
    f.next = 0;
    f.count = 0;
  }
}

void CDelegateFrames::EntryRemoved(int32_t page, int32_t position)
{
  for (DelegateFrame& f : m_frames) {
    // An entry appended after the call began lies at or beyond the count: removing it
    // leaves the call's own entries where they were.
    if (f.page != page || position >= f.count) continue;
    --f.count;
    if (position < f.next) --f.next;
  }
}

namespace {

int32_t FindPair(const std::vector<DelegateEntry>& entries, int32_t object, int32_t function)
{
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].object == object && entries[i].function == function) return int32_t(i);
  }
  return -1;
}

std::vector<DelegateEntry> EntriesOf(const CPage& page)
{
  std::vector<DelegateEntry> out(size_t(page.DelegateCount()));
  for (int32_t i = 0; i < page.DelegateCount(); ++i) page.GetDelegateEntry(i, out[size_t(i)]);
  return out;
}

bool HasFramesOf(CDelegateFrames frames, int32_t page)
{
  for (const DelegateFrame& f : frames.Frames()) {
    if (f.page == page) return true;
  }
  return false;
}

}  // namespace

void AdjustForPairsOf(CHelvoVM& vm, int32_t page, int32_t source)
{
  CDelegateFrames frames = DelegateFramesOf(vm);
  CPage* d = vm.Pages().GetPage(page);
  CPage* s = vm.Pages().GetPage(source);
  if (!d || !s || !HasFramesOf(frames, page)) return;
  // Replays the removals on a copy of the list, so that a pair named twice by the
  // source removes two entries, as the list operation will.
  std::vector<DelegateEntry> entries = EntriesOf(*d);
  for (const DelegateEntry& e : EntriesOf(*s)) {
    int32_t i = FindPair(entries, e.object, e.function);
    if (i < 0) continue;
    frames.EntryRemoved(page, i);
    entries.erase(entries.begin() + i);
  }
}

void AdjustForPair(CHelvoVM& vm, int32_t page, int32_t object, int32_t function)
{
  CDelegateFrames frames = DelegateFramesOf(vm);
  CPage* d = vm.Pages().GetPage(page);
  if (!d || !HasFramesOf(frames, page)) return;
  int32_t i = FindPair(EntriesOf(*d), object, function);
  if (i >= 0) frames.EntryRemoved(page, i);
}

bool IsLiveEntry(CHelvoVM& vm, const DelegateEntry& e)
{
  if (e.function < 1) return false;
  if (e.object == -1) return true;
  const CPage* object = vm.Pages().GetPage(e.object);
  return object && object->Serial() == e.serial;
}

void CollectDelegate(CHelvoVM& vm, CPage& delegate, int32_t page)
{
  CDelegateFrames frames = DelegateFramesOf(vm);
  if (HasFramesOf(frames, page)) {
    // Last to first, so each position still names the entry it did before any removal.
    for (int32_t i = delegate.DelegateCount(); i-- > 0;) {
      DelegateEntry e;
      delegate.GetDelegateEntry(i, e);
      if (!IsLiveEntry(vm, e)) frames.EntryRemoved(page, i);
    }
  }
  delegate.gcDelegate();
}

}  // namespace korv43vm::ops
