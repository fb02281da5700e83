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
#include "parts/core/event_args.h"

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

  // The program's reads of the first (oldest) queued message, with their answers for an
  // empty queue or an argument index out of range. The value getters read the field asked
  // for whatever the argument's type.
  void PopFirst();
  int32_t GetFirstSender() const;                  // 0
  int32_t GetFirstUserValue() const;               // -1
  int32_t GetFirstType() const;                    // -1
  int32_t GetFirstArgCount() const;                // 0
  int32_t GetFirstArgType(int32_t i) const;        // 0
  int32_t GetFirstArgInt(int32_t i) const;         // 0
  float GetFirstArgFloat(int32_t i) const;         // 0.0
  bool GetFirstArgBool(int32_t i) const;           // false
  std::string GetFirstArgString(int32_t i) const;  // ""

  // The message list record: int32 count, then each message. Load appends; a count of 0
  // or less reads nothing. False when the data ends early; messages read before stay.
  static void Save(fileimage::CFileImageMaker& out, const MessageQueue& list);
  static bool Load(fileimage::CFileImageAnalyser& in, MessageQueue& list);

private:
  const CGUIMessageVariable* FirstArg(int32_t i) const;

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
