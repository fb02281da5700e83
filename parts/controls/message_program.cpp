/*
 * Routes the message window's questions about reveal speed, read colour and read state to
 * replaceable callbacks found through the sprite services. Each query looks the set up again and
 * tests its callback before calling, so callers may pass null services and callbacks may be
 * installed at any time.
 */
#include "parts/controls/message_program.h"

#include <utility>

#include "parts/controls/control_services.h"
#include "services/msgskip/msg_skip.h"

namespace parts::controls {
namespace {

// The set the services' control services keep; the empty set without one.
const SMessageProgram& ProgramOf(const sprites::SSpriteServices* services)
{
  // Static, because a reference to it is returned and must outlive the call.
  static const SMessageProgram kNone;
  return services && services->controls ? services->controls->messageProgram : kNone;
}

}  // namespace

void CheckReadsIn(SMessageProgram& program, std::function<const msgskip::CMsgSkip*()> store)
{
  program.isMessageRead = [store](int32_t message) {
    const msgskip::CMsgSkip* s = store ? store() : nullptr;
    return s && s->IsMessageRead(message);
  };
  // The move comes second on purpose: the first check has already taken its own copy, and a
  // moved-from function could no longer be relied on there.
  program.isNamedMessageRead = [store = std::move(store)](const std::string& name, int32_t id, int32_t length) {
    const msgskip::CMsgSkip* s = store ? store() : nullptr;
    return s && s->IsReadLength(name, id, length);
  };
}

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
  return p.isMessageRead && p.isMessageRead(message);
}

bool IsNamedMessageRead(const sprites::SSpriteServices* services, const std::string& name, int32_t id, int32_t length)
{
  const SMessageProgram& p = ProgramOf(services);
  return p.isNamedMessageRead && p.isNamedMessageRead(name, id, length);
}

}  // namespace parts::controls
