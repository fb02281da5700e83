#include "parts/controls/message_program.h"

#include <utility>

#include "services/msgskip/msg_skip.h"

namespace parts::controls {
namespace {

SMessageProgram& Program()
{
  static SMessageProgram program;
  return program;
}

}  // namespace

void SetMessageProgram(SMessageProgram program) { Program() = std::move(program); }

float GetMessageSpeedRate()
{
  const SMessageProgram& p = Program();
  return p.speedRate ? p.speedRate() : 1.0f;
}

void GetReadMessageTextColor(int32_t& r, int32_t& g, int32_t& b)
{
  const SMessageProgram& p = Program();
  if (p.readColor) p.readColor(r, g, b);
}

bool IsMessageRead(int32_t message)
{
  const SMessageProgram& p = Program();
  if (p.isMessageRead) return p.isMessageRead(message);
  const msgskip::CMsgSkip* store = msgskip::GetMsgSkip();
  return store && store->IsMessageRead(message);
}

bool IsNamedMessageRead(const std::string& name, int32_t id, int32_t length)
{
  const SMessageProgram& p = Program();
  if (p.isNamedMessageRead) return p.isNamedMessageRead(name, id, length);
  const msgskip::CMsgSkip* store = msgskip::GetMsgSkip();
  return store && store->IsReadLength(name, id, length);
}

}  // namespace parts::controls
