#pragma once
// What the message window asks of the running program and of the message-skip store: the
// program's reveal speed factor and read-text colour (its message special functions), and
// whether a message was read before. Each parts engine keeps one set among its control
// services (the program's calls from its owner, fakes from tests); the functions below read
// the set of the sprite services given. Unset calls, null services or no set: factor 1,
// colour left as it is, and no message read before.
#include <cstdint>
#include <functional>
#include <string>

namespace msgskip {
class CMsgSkip;
}

namespace parts::sprites {
struct SSpriteServices;
}

namespace parts::controls {

struct SMessageProgram {
  std::function<float()> speedRate;
  // Each component is the current colour on entry and the program's choice on return.
  std::function<void(int32_t& r, int32_t& g, int32_t& b)> readColor;
  std::function<bool(int32_t message)> isMessageRead;
  std::function<bool(const std::string& name, int32_t id, int32_t length)> isNamedMessageRead;
};

// Sets the set's read checks to ask the store `store` names at each check; none read while
// it names none.
void CheckReadsIn(SMessageProgram& program, std::function<const msgskip::CMsgSkip*()> store);

float GetMessageSpeedRate(const sprites::SSpriteServices* services);
void GetReadMessageTextColor(const sprites::SSpriteServices* services, int32_t& r, int32_t& g, int32_t& b);
bool IsMessageRead(const sprites::SSpriteServices* services, int32_t message);
bool IsNamedMessageRead(const sprites::SSpriteServices* services, const std::string& name, int32_t id, int32_t length);

}  // namespace parts::controls
