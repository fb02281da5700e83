#pragma once
// What happens to a part reaches the program as an event: a small record built on the
// stack by whoever raises it, which knows its type id (0..29) and turns its values into an
// ordered list of typed values. Senders, observers and the typed value live here too.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace parts::core {

class CGUIComponent;

// One argument of an event or of a queued message: type 1 int, 2 float, 3 bool, 4 string.
// Every field exists whatever the type; readers may read any of them.
class CGUIMessageVariable {
public:
  CGUIMessageVariable() = default;
  virtual ~CGUIMessageVariable() = default;
  CGUIMessageVariable(const CGUIMessageVariable&) = default;
  CGUIMessageVariable& operator=(const CGUIMessageVariable&) = default;
  CGUIMessageVariable(CGUIMessageVariable&&) = default;
  CGUIMessageVariable& operator=(CGUIMessageVariable&&) = default;

  static CGUIMessageVariable Int(int32_t value);
  static CGUIMessageVariable Float(float value);
  static CGUIMessageVariable Bool(bool value);
  static CGUIMessageVariable String(std::string value);

  int32_t type = 1;
  int32_t intValue = 0;
  float floatValue = 0.0f;
  bool boolValue = false;
  std::string stringValue;
};

enum EEventType : int32_t {
  kMouseEnter = 0,
  kMouseMove = 1,
  kMouseLeave = 2,
  kMouseWheel = 3,
  kMouseClick = 4,
  kMouseDoubleClick = 5,
  kMouseOnCursor = 6,
  kDragBegin = 7,
  kDraging = 8,
  kDragEnd = 9,
  kDropEnter = 10,
  kDropOn = 11,
  kDropped = 12,
  kDropLeave = 13,
  kKeyTrigger = 14,
  kKeyDown = 15,
  kKeyPress = 16,
  kKeyUp = 17,
  kFocus = 18,
  kLostFocus = 19,
  kScroll = 20,
  kChanged = 21,
  kChangedFlg = 22,
  kCreated = 23,
  kSelected = 24,
  kFixed = 25,
  kSwipeBegin = 26,
  kSwiping = 27,
  kSwipeEnd = 28,
  kClosing = 29,
};
inline constexpr int32_t kEventTypeCount = 30;

class IEventArgs {
public:
  virtual std::vector<CGUIMessageVariable> GetArguments() const = 0;
  virtual int32_t GetType() const = 0;

protected:
  ~IEventArgs() = default;
};

// Whatever raises events. The message list asks a sender for the part it stands for: a
// part answers itself, everything else none (a message without sender).
class IEventSender {
public:
  virtual ~IEventSender() = default;
  virtual const CGUIComponent* GetSendingPart() const { return nullptr; }
};

class IEventObserver : public IEventSender {
public:
  // `sender` is the raising object (null for none).
  virtual void OnEvent(IEventSender* sender, const IEventArgs& args) = 0;
};

// An event whose arguments are `Count` ints, in order, optionally followed by one bool.
template <int32_t Type, size_t Count, bool WithFlag = false>
class TEventArgs final : public IEventArgs {
public:
  template <class... Ints>
  requires(sizeof...(Ints) == Count && !WithFlag) explicit TEventArgs(Ints... v) : values{static_cast<int32_t>(v)...} {}
  TEventArgs(const std::array<int32_t, Count>& v, bool f) requires WithFlag : values(v), flag(f) {}

  int32_t GetType() const override { return Type; }
  std::vector<CGUIMessageVariable> GetArguments() const override
  {
    // Built in place: default values are ints, so only the value (and the flag's type) is set.
    std::vector<CGUIMessageVariable> out(Count + (WithFlag ? 1 : 0));
    for (size_t i = 0; i < Count; ++i) out[i].intValue = values[i];
    if constexpr (WithFlag) {
      out[Count].type = 3;
      out[Count].boolValue = flag;
    }
    return out;
  }

  std::array<int32_t, Count> values{};
  bool flag = false;
};

using SMouseEnterEventArgs = TEventArgs<kMouseEnter, 2>;              // x, y
using SMouseMoveEventArgs = TEventArgs<kMouseMove, 2>;                // x, y
using SMouseLeaveEventArgs = TEventArgs<kMouseLeave, 2>;              // x, y
using SMouseWheelEventArgs = TEventArgs<kMouseWheel, 2>;              // forward, backward notches
using SMouseClickEventArgs = TEventArgs<kMouseClick, 3>;              // x, y, button 1/2/4
using SMouseDoubleClickEventArgs = TEventArgs<kMouseDoubleClick, 3>;  // x, y, 1
using SMouseOnCursorEventArgs = TEventArgs<kMouseOnCursor, 3>;        // x, y, ms since MouseEnter
using SDragBeginEventArgs = TEventArgs<kDragBegin, 0>;
using SDragingEventArgs = TEventArgs<kDraging, 4>;  // press x, press y, x, y
using SDragEndEventArgs = TEventArgs<kDragEnd, 0>;
using SDropEnterEventArgs = TEventArgs<kDropEnter, 1>;    // dragged part number
using SDropOnEventArgs = TEventArgs<kDropOn, 3>;          // dragged part number, x, y
using SDroppedEventArgs = TEventArgs<kDropped, 3>;        // dragged part number, x, y
using SDropLeaveEventArgs = TEventArgs<kDropLeave, 1>;    // dragged part number
using SKeyTriggerEventArgs = TEventArgs<kKeyTrigger, 1>;  // virtual-key code
using SKeyDownEventArgs = TEventArgs<kKeyDown, 1>;
using SKeyPressEventArgs = TEventArgs<kKeyPress, 1>;
using SKeyUpEventArgs = TEventArgs<kKeyUp, 1>;
using SFocusEventArgs = TEventArgs<kFocus, 0>;
using SLostFocusEventArgs = TEventArgs<kLostFocus, 0>;
using SScrollEventArgs = TEventArgs<kScroll, 2>;  // position, range
using SChangedEventArgs = TEventArgs<kChanged, 0>;
using SChangedFlgEventArgs = TEventArgs<kChangedFlg, 0, true>;  // new state
using SCreatedEventArgs = TEventArgs<kCreated, 0>;
using SSelectedEventArgs = TEventArgs<kSelected, 1>;  // selected index
using SFixedEventArgs = TEventArgs<kFixed, 0>;
using SSwipeBeginEventArgs = TEventArgs<kSwipeBegin, 0>;
using SSwipingEventArgs = TEventArgs<kSwiping, 4, true>;  // press x, press y, x, y; inertia
using SSwipeEndEventArgs = TEventArgs<kSwipeEnd, 0>;
using SClosingEventArgs = TEventArgs<kClosing, 0>;

}  // namespace parts::core
