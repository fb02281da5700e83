// Program code is outside data: whatever instructions and operands it holds, the
// machine reports and halts instead of reading or writing outside its memory. Run under
// the sanitizers, these random programs check that.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "platform/window/message_box.h"
#include "services/usernotice/user_notices.h"
#include "testsupport/wex/declarations.h"
#include "vm/machine/machine.h"
#include "vm/opcodes.h"

namespace {

using namespace korv43vm;

// Holds every table that the ProgramView in the test points at, so it has to stay alive until the
// machine has finished running.
struct RandomCode {
  std::vector<uint8_t> code;
  std::vector<CFunction> functions;
  std::vector<CStruct> structs;
  std::vector<CGlobal> globals;
  std::vector<CInitialValue> initialValues;
};

// Unnamed declarations: only their types matter here.
testsupport::wex::Decl UnnamedVar(int32_t type, int32_t structType = -1)
{
  return testsupport::wex::Var("", type, structType);
}

// Works in two passes: the first picks the opcodes and computes their byte offsets, the second
// writes the bytes, because a jump operand needs the offsets of later instructions.
RandomCode Make(std::mt19937& rng)
{
  RandomCode p;
  std::vector<int> defined;
  for (int n = 0; n < kOpcodeSpan; ++n) {
    if (IsDefinedOpcode(n)) defined.push_back(n);
  }
  const int count = 48;
  // Instruction starts first, so forward jumps can land on one exactly.
  std::vector<int> opcodes(count);
  std::vector<size_t> starts(count + 1);
  size_t at = 0;
  for (int i = 0; i < count; ++i) {
    // One draw in four takes a number from 0 to 299, defined or not; the others pick a defined
    // opcode so that programs also get past their first instruction.
    opcodes[i] = rng() % 4 == 0 ? int(rng() % 300) : defined[rng() % defined.size()];
    starts[i] = at;
    int operands = OpcodeOperandCount(opcodes[i]);
    // An instruction is a 2-byte opcode and 4 bytes per operand, so two operands make 10 bytes. A
    // negative operand count is taken as none.
    at += 2 + 4 * size_t(operands < 0 ? 0 : operands);
  }
  starts[count] = at;
  auto put = [&p](const void* bytes, size_t n) {
    const auto* b = static_cast<const uint8_t*>(bytes);
    p.code.insert(p.code.end(), b, b + n);
  };
  for (int i = 0; i < count; ++i) {
    uint16_t op = uint16_t(opcodes[i]);
    put(&op, 2);
    int operands = OpcodeOperandCount(opcodes[i]);
    bool jump =
        opcodes[i] == int(Opcode::JUMP) || opcodes[i] == int(Opcode::JUMPZ) || opcodes[i] == int(Opcode::JUMPNZ);
    for (int k = 0; k < operands; ++k) {
      // Jumps go forward only, to starts[i + 1] up to starts[count], so they cannot loop by
      // themselves; the last instruction can only jump to the end of the code. Other operands run
      // from -2 to 9, around the small valid indexes.
      int32_t v = jump ? int32_t(starts[i + 1 + rng() % (count - i)]) : int32_t(rng() % 12) - 2;
      put(&v, 4);
    }
  }
  static const CVariable kMembers[] = {UnnamedVar(10), UnnamedVar(12), UnnamedVar(14)};
  static const CVariable kVariables[] = {UnnamedVar(10), UnnamedVar(12), UnnamedVar(13, 0),
                                         UnnamedVar(14), UnnamedVar(18), UnnamedVar(0)};
  CStruct s;
  s.members = kMembers;
  p.structs.push_back(s);
  CFunction main;
  main.number = 0;
  main.address = 0;
  main.name = "main";
  main.resultType = 10;
  main.argumentSlots = 0;
  main.variables = kVariables;
  main.variableCount = int32_t(main.variables.size());
  p.functions.push_back(main);
  CFunction other = main;
  other.number = 1;
  other.name = "f";
  // The second function begins at instruction 24, in the middle of the same code.
  other.address = int32_t(starts[count / 2]);
  other.argumentSlots = 2;
  p.functions.push_back(other);
  p.globals = {UnnamedVar(10), UnnamedVar(12), UnnamedVar(13, 0), UnnamedVar(16), UnnamedVar(63)};
  return p;
}

TEST(RandomCode, NeverRunsOutsideTheMachinesMemory)
{
  platform::window::RecordingMessageBoxSink sink;
  platform::window::ScopedMessageBoxSink scope(&sink);
  korv43vm::notices::CScope notices(&usernotice::UserNotices());
  // The fixed seed gives the same 300 programs in each run, so the traced round number identifies
  // a failing one.
  std::mt19937 rng(20261214);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    RandomCode p = Make(rng);
    ProgramView view;
    view.code = p.code.data();
    view.codeSize = p.code.size();
    view.functions = &p.functions;
    view.structs = &p.structs;
    view.globals = &p.globals;
    view.initialValues = &p.initialValues;
    view.mainFunction = 0;
    auto* vm = new CHelvoVM();
    ASSERT_TRUE(vm->Start(view));
    vm->Run();  // no window: the halt loop ends at once
    EXPECT_EQ(vm->State(), kQuit);
    vm->Release();
  }
  // At least one program must have reported an error, or the rounds would have proved little.
  EXPECT_FALSE(sink.shown.empty());
}

}  // namespace
