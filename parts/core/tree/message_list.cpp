/*
 * Turns each observed event into a queued message and carries messages into and out of the save
 * data. Events join the queue as they arrive, while raised messages wait in a list of their own
 * until they are moved behind the queued ones. The record functions nest, list over message over
 * typed value. Each load function mirrors its save function field by field, so a change to one
 * side needs the same change on the other.
 */
#include "parts/core/tree/message_list.h"

#include "parts/core/tree/part.h"

namespace parts::core {

void CGUIMessageList::OnEvent(IEventSender* sender, const IEventArgs& args)
{
  CGUIMessage& message = m_queue.emplace_back();
  // Without a sender, or with one that has no part, the message keeps its defaults: sender 0 and
  // user value -1.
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
  m_raised.clear();
}

void CGUIMessageList::Clear()
{
  m_queue.clear();
  m_raised.clear();
}

void SaveMessageVariable(fileimage::CFileImageMaker& out, const CGUIMessageVariable& value)
{
  out.WriteInt(value.type);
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
  // Reset first, so the fields that do not belong to the type read hold their defaults.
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
  // With a count of 3 and data for two, this returns false with two arguments already in the
  // message; a count of 0 or less gives none.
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

// The record: docs/save-format.md, "Message list".
bool CGUIMessageList::Load(fileimage::CFileImageAnalyser& in, MessageQueue& list)
{
  int32_t count = 0;
  if (!in.ReadInt(count)) return false;
  for (int32_t i = 0; i < count; ++i) {
    // Built apart from the list, so a message cut short by the end of the data is dropped instead
    // of being queued half filled.
    CGUIMessage message;
    if (!LoadMessage(in, message)) return false;
    list.push_back(std::move(message));
  }
  return true;
}

}  // namespace parts::core
