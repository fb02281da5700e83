// The dispatch table: the opcode list's handler per opcode, op_Undefined elsewhere. The
// fetch loop that uses it inline lives in interpret.cpp.
#include <cstring>

#include "platform/system/clock.h"
#include "vm/dispatch/handler_table.h"
#include "vm/machine/machine.h"
#include "vm/machine/text.h"

namespace korv43vm {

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

// While nothing can run (the debugger holds the program, or an error stopped it) the
// loop only waits for the window; a short sleep per pump keeps that wait off the CPU.
// While the program may run, the window is asked every kStepsPerQuery instructions
// (kStepsPerFastQuery steps in the fast run, where the question would cost more than the
// steps between) whether a message waits and pumped only then, or after kStepsPerPump
// instructions without a pump (for what the window system has not handed over yet).
void CHelvoVM::RunHaltLoop()
{
  m_pumpLeft = m_pumpPeriod = kStepsPerQuery;
  m_stepsSincePump = 0;
  m_pumpDue = false;
  while (m_state == kHalted) {
    while (!m_go) {
      if (!m_winMsg || !m_winMsg->Peek()) {
        m_state = kQuit;
        return;
      }
      m_stepsSincePump = 0;
      platform::system::SleepMilliseconds(1);
    }
    if (m_pumpDue) {
      m_pumpDue = false;
      m_stepsSincePump = 0;
      if (!m_winMsg || !m_winMsg->Peek()) {
        m_state = kQuit;
        return;
      }
      if (!m_mayExecute) platform::system::SleepMilliseconds(1);
    }
    // A single step is used up before it runs, so a Step the debugger asks for during
    // the instruction or its trace lets the next one run.
    if (m_singleStep) m_go = false;
    if (m_mayExecute) {
      // Where the callback watches only some offsets, the instructions up to the next of
      // them run at full speed, asking the same question as they go.
      if (!RunTraced()) {
        Step();
        if (--m_pumpLeft <= 0) PumpDue(kStepsPerQuery);
      }
    } else if (--m_pumpLeft <= 0) {
      // Nothing runs: the pump (and its sleep) is due every kStepsPerQuery rounds.
      m_pumpLeft = m_pumpPeriod = kStepsPerQuery;
      m_pumpDue = true;
    }
    CallTrace();
  }
}

bool CHelvoVM::PumpDue(int32_t next)
{
  m_stepsSincePump += m_pumpPeriod;
  m_pumpLeft = m_pumpPeriod = next;
  m_pumpDue = m_stepsSincePump >= kStepsPerPump || !m_winMsg || m_winMsg->IsWaiting();
  return m_pumpDue;
}

}  // namespace korv43vm
