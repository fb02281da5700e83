#include "parts/controls/message_program.h"

#include "parts/controls/control_services.h"
#include "services/msgskip/msg_skip.h"

namespace parts::controls {
namespace {

// The set the services' control services keep; the empty set without one.
const SMessageProgram& ProgramOf(const sprites::SSpriteServices* services)
{
  static const SMessageProgram kNone;
  return services && services->controls ? services->controls->messageProgram : kNone;
}

}  // namespace

float GetMessageSpeedRate(const sprites::SSpriteServices* services)
{
  const SMessageProgram& p = ProgramOf(services);
  return p.speedRate ? p.speedRate() : 1.0f;
}

void GetReadMessageTextColor(const sprites::SSpriteServices* services, int32_t& r, int32_t& g, int32_t& b)
{
  const SMessageProgram& p = ProgramOf(services);
  if (p.readColor) p.readColor(r, g, b);
}

bool IsMessageRead(const sprites::SSpriteServices* services, int32_t message)
{
  const SMessageProgram& p = ProgramOf(services);
  if (p.isMessageRead) return p.isMessageRead(message);
  const msgskip::CMsgSkip* store = msgskip::GetMsgSkip();
  return store && store->IsMessageRead(message);
}

bool IsNamedMessageRead(const sprites::SSpriteServices* services, const std::string& name, int32_t id, int32_t length)
{
  const SMessageProgram& p = ProgramOf(services);
  if (p.isNamedMessageRead) return p.isNamedMessageRead(name, id, length);
  const msgskip::CMsgSkip* store = msgskip::GetMsgSkip();
  return store && store->IsReadLength(name, id, length);
}

}  // namespace parts::controls
