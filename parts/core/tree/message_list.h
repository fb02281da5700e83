#pragma once
// The program polls, it gets no callbacks: each scene's message list observes every part
// of the scene and every input controller, turns each event into a message (sender part
// number, its user value at that moment, event type, typed arguments) and queues it. A
// second list, the raised messages, is filled only from loaded save data and moved to the
// end of the queue after the scene's next per-frame update. Both lists are saved.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "foundation/fileimage/analyser.h"
#include "foundation/fileimage/maker.h"
#include "parts/core/events/event_args.h"

namespace parts::core {

class CGUIMessage {
public:
  virtual ~CGUIMessage() = default;

  int32_t senderNumber = 0;  // 0: an input controller's event
  int32_t userValue = -1;
  int32_t type = 0;
  std::vector<CGUIMessageVariable> arguments;
};

// Oldest first; dropping the first message is O(1).
using MessageQueue = std::deque<CGUIMessage>;

class CGUIMessageList : public IEventObserver {
public:
  void OnEvent(IEventSender* sender, const IEventArgs& args) override;
  void MoveRaisedToQueue();
  // Both lists emptied.
  void Clear();

  MessageQueue& GetQueue() { return m_queue; }
  const MessageQueue& GetQueue() const { return m_queue; }
  MessageQueue& GetRaised() { return m_raised; }
  const MessageQueue& GetRaised() const { return m_raised; }

  // The program's reads of the first (oldest) queued message. An empty queue answers
  // sender 0, user value -1, type -1 and no arguments; an argument index out of range
  // answers type 0, 0, 0.0, false and "". The value getters read the field asked for
  // whatever the argument's type.
  void PopFirst()
  {
    if (!m_queue.empty()) m_queue.pop_front();
  }
  int32_t GetFirstSender() const { return m_queue.empty() ? 0 : m_queue.front().senderNumber; }
  int32_t GetFirstUserValue() const { return m_queue.empty() ? -1 : m_queue.front().userValue; }
  int32_t GetFirstType() const { return m_queue.empty() ? -1 : m_queue.front().type; }
  int32_t GetFirstArgCount() const
  {
    return m_queue.empty() ? 0 : static_cast<int32_t>(m_queue.front().arguments.size());
  }
  int32_t GetFirstArgType(int32_t i) const { return FirstArg(i) ? FirstArg(i)->type : 0; }
  int32_t GetFirstArgInt(int32_t i) const { return FirstArg(i) ? FirstArg(i)->intValue : 0; }
  float GetFirstArgFloat(int32_t i) const { return FirstArg(i) ? FirstArg(i)->floatValue : 0.0f; }
  bool GetFirstArgBool(int32_t i) const { return FirstArg(i) && FirstArg(i)->boolValue; }
  std::string GetFirstArgString(int32_t i) const { return FirstArg(i) ? FirstArg(i)->stringValue : std::string(); }

  // The message list record: int32 count, then each message. Load appends; a count of 0
  // or less reads nothing. False when the data ends early; messages read before stay.
  static void Save(fileimage::CFileImageMaker& out, const MessageQueue& list);
  static bool Load(fileimage::CFileImageAnalyser& in, MessageQueue& list);

private:
  const CGUIMessageVariable* FirstArg(int32_t i) const
  {
    if (m_queue.empty() || i < 0) return nullptr;
    const auto& arguments = m_queue.front().arguments;
    return static_cast<size_t>(i) < arguments.size() ? &arguments[static_cast<size_t>(i)] : nullptr;
  }

  MessageQueue m_queue;
  MessageQueue m_raised;
};

// One typed value record: int32 type, then the value of that type only (int32, float
// bits, one byte, or the bytes and a zero); an unknown type has no value bytes and is kept.
void SaveMessageVariable(fileimage::CFileImageMaker& out, const CGUIMessageVariable& value);
bool LoadMessageVariable(fileimage::CFileImageAnalyser& in, CGUIMessageVariable& value);
// One message record: sender, user value, type, argument count, the arguments.
void SaveMessage(fileimage::CFileImageMaker& out, const CGUIMessage& message);
bool LoadMessage(fileimage::CFileImageAnalyser& in, CGUIMessage& message);

}  // namespace parts::core
