// A condition on an array element keeps where it found the element while the machine's
// page-change count stays. Traced through a real program that lays the array out, grows
// it past its buffer (the old buffer is freed), shadows it with a local, shrinks, frees
// and makes it again: at every instruction the kept read agrees with a full evaluation,
// and a kept address read after its buffer was freed would be caught by the sanitizer.
// The counters and size cells the machine hands out agree with its calls throughout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devtools/debugger/breakpoint.h"
#include "devtools/debugger/condition_parser.h"
#include "devtools/debugger/debug_vm.h"
#include "devtools/debugger/type_codes.h"
#include "testsupport/fakes/machine_runner.h"
#include "vm/machine/machine.h"

using namespace debugger;
using testsupport::fakes::MachineRunner;

namespace {

std::string Set(int index, int value)
{
  return "PUSH_GLOBAL_PAGE\nPUSH a\nREF\nPUSH " + std::to_string(index) + "\nPUSH " + std::to_string(value) +
         "\nASSIGN\nPOP\n";
}

std::string Realloc(int count)
{
  return "PUSH_GLOBAL_PAGE\nPUSH a\nPUSH " + std::to_string(count) + "\nPUSH 1\nA_REALLOC\n";
}

const std::string kAlloc6 = "PUSH_GLOBAL_PAGE\nPUSH a\nPUSH 6\nPUSH 1\nA_ALLOC\n";

const std::string kArrayProgram = R"(
global a: int[]
global done: int
function shadow int()
  local a: int
  PUSH_LOCAL_PAGE
  PUSH a
  PUSH 1
  ASSIGN
  POP
  PUSH 0
  RETURN
end
function main int()
)" + kAlloc6 + Set(5, 3) + Realloc(100000) +
                                  Set(5, 7) + "CALLFUNC shadow\nPOP\n" + Set(5, 8) + Set(5, 9) + Realloc(2) +
                                  Set(1, 1) + "PUSH_GLOBAL_PAGE\nPUSH a\nA_FREE\n" + kAlloc6 + Set(5, 3) + R"(
  PUSH_GLOBAL_PAGE
  PUSH done
  PUSH 1
  ASSIGN
  POP
  PUSH 0
  RETURN
end
)";

// At every instruction: the kept read of the condition against a fresh full evaluation.
class CCompare final : public korv43vm::IVMTraceCallback {
public:
  CCompare(const CDebugVM& counted, const CDebugVM& plain) : m_counted(counted), m_plain(plain)
  {
    m_kept.SetMode(kConditionTrue);
    m_kept.SetCondition("a[5] == 3");
    m_value = ParseCondition("a[5]");
  }
  void OnTrace(int) override
  {
    korv43vm::IVMDebugPageChanges& changes = *m_counted.PageChanges();
    EXPECT_EQ(m_counted.PageChangeCount(), changes.GetPageChangeCount());
    for (int p = 0; p < m_counted.pages->GetPageCount(); ++p) {
      IMemory* memory = m_counted.pages->GetPageMemory(p);
      const size_t* size = changes.GetPageSizeCell(p);
      ASSERT_EQ(size != nullptr, memory != nullptr) << "page " << p;
      if (size) {
        EXPECT_EQ(*size, size_t(memory->GetSize())) << "page " << p;
      }
    }
    CTokenResult full;
    ParseCondition("a[5]")->Evaluate(full, &m_plain);
    const std::string text = full.valid ? full.ToText() : "-";
    if (values.empty() || values.back() != text) values.push_back(text);
    int code = -1;
    int32_t value = 0;
    const bool fast = m_value->EvaluateInt(&m_counted, code, value);
    if (fast) {
      ++fastReads;
      EXPECT_TRUE(full.valid && value == full.intValue) << "kept read " << value << ", full " << text;
    }
    EXPECT_EQ(m_kept.IsHit(&m_counted), full.valid && full.intValue == 3) << "at " << text;
  }
  std::vector<std::string> values;
  int fastReads = 0;

private:
  const CDebugVM& m_counted;
  const CDebugVM& m_plain;
  CBreakPoint m_kept{0, 0, 0};
  TokenPtr m_value;
};

template <class T>
T* MachineFace(korv43vm::CHelvoVM& vm, const GUID& guid)
{
  return static_cast<T*>(vm.GetInterface(&guid));
}

TEST(KeptElement, FollowsTheArrayThroughGrowthShadowingAndFreeing)
{
  MachineRunner probe;
  probe.SetProgram(kArrayProgram);
  ASSERT_TRUE(probe.Init());
  MachineRunner run;
  run.SetProgram(kArrayProgram);
  run.main.debugMode = true;
  run.main.debugFunctionCount = int(probe.Machine().Program().functions->size());
  // The run ends at the first message pump after the program has set `done`.
  run.main.pumpsBeforeQuit = 1 << 30;
  run.main.onPump = [&run](testsupport::fakes::FakeMainSystem& main) {
    if (run.Global(1) == 1) main.pumpsBeforeQuit = 0;
  };
  ASSERT_TRUE(run.Init());
  korv43vm::CHelvoVM& vm = run.Machine();
  auto* pages = MachineFace<korv43vm::IVMDebugPage3>(vm, korv43vm::iid::kDebugPage3);
  auto* names = MachineFace<korv43vm::IVMDebugWexFile>(vm, korv43vm::iid::kDebugWexFile);
  CDebugVM plain, counted;
  plain.Set(nullptr, nullptr, pages, names);
  counted.Set(nullptr, nullptr, pages, names);
  counted.SetPageChanges(MachineFace<korv43vm::IVMDebugPageChanges>(vm, korv43vm::iid::kDebugPageChanges));
  ASSERT_NE(counted.PageChanges(), nullptr);
  CCompare compare(counted, plain);
  auto* tracer = MachineFace<korv43vm::IVMSetTraceCallback>(vm, korv43vm::iid::kSetTraceCallback);
  tracer->SetTraceCallback(&compare);
  vm.Run();
  tracer->SetTraceCallback(nullptr);
  EXPECT_TRUE(run.Errors().empty()) << run.Errors().front();
  // Every stage was seen: unallocated, 3, grown and written, shadowed by the local int,
  // written twice, shrunk below the element, freed, made again.
  const std::vector<std::string> expected = {"-", "0", "3", "7", "-", "7", "8", "9", "-", "0", "3"};
  EXPECT_EQ(compare.values, expected);
  EXPECT_GT(compare.fastReads, 20);
}

}  // namespace
