#pragma once
// Delegate calls in progress. Each DG_CALLBEGIN pushes a frame (delegate page, next
// entry, entry count) that the DG_CALL steps walk; edits of a delegate while it is being
// called move the frames of that delegate so that no entry is called twice or skipped.
// A frame holds one reference of its delegate page, so erasing, clearing or dropping the
// delegate from inside one of its own callees cannot free the list being walked or let
// its page number go to another page.
#include <cstdint>
#include <vector>

#include "vm/machine/machine.h"

namespace korv43vm::ops {

using DelegateFrame = DelegateCallFrame;

// View of the machine's delegate call frames.
class CDelegateFrames {
public:
  explicit CDelegateFrames(std::vector<DelegateFrame>& frames) : m_frames(frames) {}
  std::vector<DelegateFrame>& Frames() { return m_frames; }
  DelegateFrame* Top() { return m_frames.empty() ? nullptr : &m_frames.back(); }

  // The delegate's list is replaced: its running calls end at their next step.
  void EndCallsOf(int32_t page);
  // The entry at `position` of the delegate is about to be removed.
  void EntryRemoved(int32_t page, int32_t position);

private:
  std::vector<DelegateFrame>& m_frames;
};

// The delegate frames of the machine.
inline CDelegateFrames DelegateFramesOf(CHelvoVM& vm) { return CDelegateFrames(vm.DelegateCallFrames()); }

// Moves the frames of delegate `page` for the removals that adding or subtracting the
// entries of delegate `source` will make (each source pair removes the first equal
// entry still there). `source` may be `page` itself.
void AdjustForPairsOf(CHelvoVM& vm, int32_t page, int32_t source);
// As AdjustForPairsOf for the single pair (object, function).
void AdjustForPair(CHelvoVM& vm, int32_t page, int32_t object, int32_t function);
// Drops the dead entries of the delegate (CPage::gcDelegate), moving its frames first.
void CollectDelegate(CHelvoVM& vm, CPage& delegate, int32_t page);
// True when the entry may be called: a function number of at least 1 and either a plain
// function or an object page that still carries the serial the entry was made with.
bool IsLiveEntry(CHelvoVM& vm, const DelegateEntry& e);

// Delegate type t of the running program, null when there is none.
const CFunction* DelegateTypeOf(CHelvoVM& vm, int32_t t);
// True when function f has the signature of delegate type t.
bool FunctionMatchesDelegateType(CHelvoVM& vm, int32_t t, int32_t f);

}  // namespace korv43vm::ops
