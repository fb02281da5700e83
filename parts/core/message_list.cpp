/*
 * Appends a message to the back of a queue for each event and answers reads from the front, so a
 * reader inspects the first message through the GetFirst methods and then drops it with PopFirst.
 * The argument getters share FirstArg, which answers null for an empty queue or a bad index, and
 * each turns null into its own default. The remaining functions store messages as flat records
 * without field names, so loading has to follow the order of saving exactly.
 */
#include "parts/core/message_list.h"

#include "parts/core/part.h"

namespace parts::core {

void CGUIMessageList::OnEvent(IEventSender* sender, const IEventArgs& args)
{
  CGUIMessage& message = m_queue.emplace_back();
  // Without a sending part the message keeps its defaults, sender 0 and user value -1. The part's
  // values are copied and no pointer to it is stored, so the message does not depend on the part
  // staying alive.
  if (const CGUIComponent* part = sender ? sender->GetSendingPart() : nullptr) {
    message.senderNumber = part->GetNumber();
    message.userValue = part->GetModel().Data().userValue;
  }
  message.type = args.GetType();
  message.arguments = args.GetArguments();
}

void CGUIMessageList::MoveRaisedToQueue()
{
  for (CGUIMessage& message : m_raised) m_queue.push_back(std::move(message));
  // The moved-from messages are still in the list after the loop and have to be removed.
  m_raised.clear();
}

void CGUIMessageList::Clear()
{
  m_queue.clear();
  m_raised.clear();
}

void CGUIMessageList::PopFirst()
{
  // pop_front on an empty deque is undefined, so an empty queue is left alone.
  if (!m_queue.empty()) m_queue.pop_front();
}

// A queued message without a sending part also answers 0, so this value alone does not show that
// the queue is empty.
int32_t CGUIMessageList::GetFirstSender() const { return m_queue.empty() ? 0 : m_queue.front().senderNumber; }
int32_t CGUIMessageList::GetFirstUserValue() const { return m_queue.empty() ? -1 : m_queue.front().userValue; }
int32_t CGUIMessageList::GetFirstType() const { return m_queue.empty() ? -1 : m_queue.front().type; }

int32_t CGUIMessageList::GetFirstArgCount() const
{
  return m_queue.empty() ? 0 : static_cast<int32_t>(m_queue.front().arguments.size());
}

const CGUIMessageVariable* CGUIMessageList::FirstArg(int32_t i) const
{
  if (m_queue.empty() || i < 0) return nullptr;
  const auto& arguments = m_queue.front().arguments;
  // With two arguments, index 1 gives the second and index 2 gives null. The pointer leads into
  // the queued message and must not be kept past PopFirst or Clear.
  return static_cast<size_t>(i) < arguments.size() ? &arguments[static_cast<size_t>(i)] : nullptr;
}

int32_t CGUIMessageList::GetFirstArgType(int32_t i) const
{
  const CGUIMessageVariable* v = FirstArg(i);
  return v ? v->type : 0;
}

int32_t CGUIMessageList::GetFirstArgInt(int32_t i) const
{
  const CGUIMessageVariable* v = FirstArg(i);
  return v ? v->intValue : 0;
}

float CGUIMessageList::GetFirstArgFloat(int32_t i) const
{
  const CGUIMessageVariable* v = FirstArg(i);
  return v ? v->floatValue : 0.0f;
}

bool CGUIMessageList::GetFirstArgBool(int32_t i) const
{
  const CGUIMessageVariable* v = FirstArg(i);
  return v && v->boolValue;
}

std::string CGUIMessageList::GetFirstArgString(int32_t i) const
{
  const CGUIMessageVariable* v = FirstArg(i);
  return v ? v->stringValue : std::string();
}

void SaveMessageVariable(fileimage::CFileImageMaker& out, const CGUIMessageVariable& value)
{
  out.WriteInt(value.type);
  // These cases have to match those in LoadMessageVariable: a value written but not read would
  // shift everything after it.
  switch (value.type) {
  case 1: out.WriteInt(value.intValue); break;
  case 2: out.WriteFloat(value.floatValue); break;
  case 3: out.WriteBool(value.boolValue); break;
  case 4: out.WriteString(value.stringValue); break;
  default: break;
  }
}

bool LoadMessageVariable(fileimage::CFileImageAnalyser& in, CGUIMessageVariable& value)
{
  // Clears what an earlier use left, since only the field belonging to the type is read below.
  value = CGUIMessageVariable();
  if (!in.ReadInt(value.type)) return false;
  switch (value.type) {
  case 1: return in.ReadInt(value.intValue);
  case 2: return in.ReadFloat(value.floatValue);
  case 3: return in.ReadBool(value.boolValue);
  case 4: return in.ReadString(value.stringValue);
  default: return true;
  }
}

void SaveMessage(fileimage::CFileImageMaker& out, const CGUIMessage& message)
{
  out.WriteInt(message.senderNumber);
  out.WriteInt(message.userValue);
  out.WriteInt(message.type);
  out.WriteInt(static_cast<int32_t>(message.arguments.size()));
  for (const CGUIMessageVariable& v : message.arguments) SaveMessageVariable(out, v);
}

bool LoadMessage(fileimage::CFileImageAnalyser& in, CGUIMessage& message)
{
  int32_t count = 0;
  if (!in.ReadInt(message.senderNumber) || !in.ReadInt(message.userValue) || !in.ReadInt(message.type) ||
      !in.ReadInt(count))
    return false;
  // The count comes from the data: arguments are read one by one, nothing is reserved.
  message.arguments.clear();
  // A negative count runs no pass and gives a message without arguments.
  for (int32_t i = 0; i < count; ++i) {
    CGUIMessageVariable v;
    if (!LoadMessageVariable(in, v)) return false;
    message.arguments.push_back(std::move(v));
  }
  return true;
}

void CGUIMessageList::Save(fileimage::CFileImageMaker& out, const MessageQueue& list)
{
  out.WriteInt(static_cast<int32_t>(list.size()));
  for (const CGUIMessage& message : list) SaveMessage(out, message);
}

bool CGUIMessageList::Load(fileimage::CFileImageAnalyser& in, MessageQueue& list)
{
  int32_t count = 0;
  if (!in.ReadInt(count)) return false;
  for (int32_t i = 0; i < count; ++i) {
    CGUIMessage message;
    // Each message is read into a local first, so a broken one never reaches the list: if the data
    // ends inside the third, the list has gained two and the answer is false.
    if (!LoadMessage(in, message)) return false;
    list.push_back(std::move(message));
  }
  return true;
}

}  // namespace parts::core
