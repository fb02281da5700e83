// The dispatch table and the fetch loops. Fetch is one bound test on the code, dispatch
// one bound test on the opcode, one table lookup and one indirect call.
#include <array>
#include <cstring>

#include "foundation/common/sjis.h"
#include "platform/system/clock.h"
#include "vm/dispatch/handlers.h"
#include "vm/machine/machine.h"
#include "vm/machine/text.h"

namespace korv43vm {

namespace {

constexpr std::array<OpHandler, kOpcodeSpan> BuildTable()
{
  std::array<OpHandler, kOpcodeSpan> table{};
  for (auto& h : table) h = &ops::op_Undefined;
#define BRENVIK_VM_TABLE_ROW(num, name, operands, pops, pushes) table[num] = &ops::op_##name;
  BRENVIK_VM_OPCODES(BRENVIK_VM_TABLE_ROW)
#undef BRENVIK_VM_TABLE_ROW
  return table;
}

constexpr std::array<OpHandler, kOpcodeSpan> kHandlers = BuildTable();

constexpr int kCallSys = int(Opcode::CALLSYS);
constexpr int32_t kFrameSystemCall = 20;

}  // namespace

void DispatchOpcode(CHelvoVM& vm, uint32_t opcode)
{
  if (opcode >= uint32_t(kOpcodeSpan)) {
    ops::op_Undefined(vm);
    return;
  }
  kHandlers[opcode](vm);
}

void ops::op_Undefined(CHelvoVM& vm)
{
  uint16_t opcode;
  std::memcpy(&opcode, vm.CodeStart() + vm.Offset() - 2, 2);
  vm.ReportError(
      FormatText("未定義命令コード【 %d 】が現れました\nZorozerOvi.exeが最新かどうか確認してください", int(opcode)));
}

void CHelvoVM::Step()
{
  if (m_stepsLimited) {
    if (m_stepsLeft == 0) {
      m_state = kQuit;
      return;
    }
    --m_stepsLeft;
  }
  if (m_codeEnd - m_ip < 2) {
    ReportCodeEnd();
    return;
  }
  uint16_t opcode;
  std::memcpy(&opcode, m_ip, 2);
  m_ip += 2;
  DispatchOpcode(*this, opcode);
}

bool CHelvoVM::Run()
{
  for (;;) {
    switch (m_state) {
    case kRunning:
      while (m_state == kRunning) {
        if (m_codeEnd - m_ip < 2) {
          ReportCodeEnd();
          break;
        }
        uint16_t opcode;
        std::memcpy(&opcode, m_ip, 2);
        m_ip += 2;
        if (opcode < kOpcodeSpan)
          kHandlers[opcode](*this);
        else
          ops::op_Undefined(*this);
      }
      break;
    case kHalted: RunHaltLoop(); break;
    default: m_mayExecute = false; return true;
    }
  }
}

// While nothing can run (the debugger holds the program, or an error stopped it) the
// loop only waits for the window; a short sleep per pump keeps that wait off the CPU.
void CHelvoVM::RunHaltLoop()
{
  int count = 0;
  while (m_state == kHalted) {
    while (!m_go) {
      if (!m_winMsg || !m_winMsg->Peek()) {
        m_state = kQuit;
        return;
      }
      platform::system::SleepMilliseconds(1);
    }
    if (++count >= 32) {
      count = 0;
      if (!m_winMsg || !m_winMsg->Peek()) {
        m_state = kQuit;
        return;
      }
      if (!m_mayExecute) platform::system::SleepMilliseconds(1);
    }
    // A single step is used up before it runs, so a Step the debugger asks for during
    // the instruction or its trace lets the next one run.
    if (m_singleStep) m_go = false;
    if (m_mayExecute) Step();
    CallTrace();
  }
}

bool CHelvoVM::RunToNextFrame()
{
  while (m_state == kRunning) {
    if (m_codeEnd - m_ip < 2) {
      ReportCodeEnd();
      break;
    }
    uint16_t opcode;
    std::memcpy(&opcode, m_ip, 2);
    if (opcode == kCallSys && m_codeEnd - m_ip >= 6) {
      int32_t number;
      std::memcpy(&number, m_ip + 2, 4);
      if (number == kFrameSystemCall) {
        m_ip += 6;
        return true;
      }
    }
    m_ip += 2;
    DispatchOpcode(*this, opcode);
  }
  return true;
}

}  // namespace korv43vm
