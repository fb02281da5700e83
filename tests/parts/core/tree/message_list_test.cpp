// The message queue: what an event turns into, the program's reads with their empty
// answers, the raised list and the saved record.
#include <gtest/gtest.h>

#include "parts/core/tree/message_list.h"
#include "parts/core/tree/part.h"
#include "parts/core/tree/parts_table.h"
#include "tests/parts/core/parts_fixture.h"

namespace {

using namespace parts::core;

// The type and user value fall back to -1 rather than 0, while the sender and the argument reads
// fall back to 0, false or an empty string.
TEST(MessageList, AnEmptyQueueAnswersItsDefaults)
{
  CGUIMessageList list;
  // Popping an empty queue must be harmless, and the reads below still get their defaults
  // afterwards.
  list.PopFirst();
  EXPECT_EQ(list.GetFirstSender(), 0);
  EXPECT_EQ(list.GetFirstUserValue(), -1);
  EXPECT_EQ(list.GetFirstType(), -1);
  EXPECT_EQ(list.GetFirstArgCount(), 0);
  EXPECT_EQ(list.GetFirstArgType(0), 0);
  EXPECT_EQ(list.GetFirstArgInt(0), 0);
  EXPECT_EQ(list.GetFirstArgFloat(0), 0.0f);
  EXPECT_FALSE(list.GetFirstArgBool(0));
  EXPECT_EQ(list.GetFirstArgString(0), "");
}

TEST(MessageList, EventsQueueTheSendingPartAndItsUserValueAtThatTime)
{
  parts_test::FakeHost host;
  CGUIMessageList list;
  CGUIComponentList table(host);
  // Set before the part is made: the table attaches this observer to parts as it creates them, so
  // the list hears part 100 without being added by hand.
  table.SetNewPartObserver(&list);
  CGUIComponent* part = table.GetOrCreateComponent(100);
  part->GetModel().SetUserValue(7);
  part->OnEvent(nullptr, SMouseClickEventArgs(3, 4, 1));
  // Changed after the click was queued: the message must still answer 7, since the user value is
  // copied when the event arrives, not looked up on reading.
  part->GetModel().SetUserValue(8);
  list.OnEvent(nullptr, SChangedFlgEventArgs({}, true));  // no sender: an input controller's

  EXPECT_EQ(list.GetFirstSender(), 100);
  EXPECT_EQ(list.GetFirstUserValue(), 7);
  EXPECT_EQ(list.GetFirstType(), kMouseClick);
  EXPECT_EQ(list.GetFirstArgCount(), 3);
  EXPECT_EQ(list.GetFirstArgType(2), 1);
  EXPECT_EQ(list.GetFirstArgInt(1), 4);
  EXPECT_EQ(list.GetFirstArgType(3), 0) << "out of range";
  EXPECT_EQ(list.GetFirstArgType(-1), 0);
  list.PopFirst();
  EXPECT_EQ(list.GetFirstSender(), 0);
  EXPECT_EQ(list.GetFirstUserValue(), -1);
  EXPECT_TRUE(list.GetFirstArgBool(0));
  EXPECT_EQ(list.GetFirstArgInt(0), 0) << "the int field of a bool argument";

  // A deleted part is no longer heard.
  table.DeleteComponent(100);
  list.Clear();
  // The same number made anew has the list attached exactly once.
  CGUIComponent* again = table.GetOrCreateComponent(100);
  EXPECT_EQ(again->GetSubject().GetObserverCount(), 1u);
}

// Builds a message by hand; the user value is ten times the sender, so sender 1 must come back
// with 10.
CGUIMessage Message(int32_t sender, int32_t type, std::vector<CGUIMessageVariable> args)
{
  CGUIMessage m;
  m.senderNumber = sender;
  m.userValue = sender * 10;
  m.type = type;
  m.arguments = std::move(args);
  return m;
}

TEST(MessageList, TheRecordKeepsEveryMessageAndUnknownTypes)
{
  MessageQueue queue;
  queue.push_back(Message(1, 4, {CGUIMessageVariable::Int(-5), CGUIMessageVariable::Float(1.5f)}));
  CGUIMessageVariable odd;
  // No known type, so the record holds just its four type bytes and no value.
  odd.type = 9;
  queue.push_back(Message(0, 22,
                          {CGUIMessageVariable::Bool(true), CGUIMessageVariable::String(""), odd,
                           CGUIMessageVariable::String(parts_test::Sjis("文字"))}));
  fileimage::CFileImageMaker out;
  CGUIMessageList::Save(out, queue);
  // An int or float argument takes 4 bytes of type and 4 of value, a bool 4 + 1, and a string its
  // type, its bytes and a terminator: 4 + 4 + 1 = 9 for the two double-byte characters.
  const std::vector<uint8_t>& bytes = out.GetBytes();
  // count, 2 x (4 ints + args): 4 + (16 + 8 + 8) + (16 + 5 + 5 + 4 + 9)
  EXPECT_EQ(bytes.size(), 4u + 32u + 39u);

  MessageQueue back;
  fileimage::CFileImageAnalyser in(bytes.data(), bytes.size());
  ASSERT_TRUE(CGUIMessageList::Load(in, back));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].userValue, 10);
  EXPECT_EQ(back[0].arguments[1].floatValue, 1.5f);
  EXPECT_EQ(back[1].arguments[2].type, 9);
  EXPECT_EQ(back[1].arguments[3].stringValue, parts_test::Sjis("文字"));

  // Cut anywhere inside: the load fails, keeping the messages read before.
  for (size_t cut : {size_t{2}, size_t{20}, bytes.size() - 1}) {
    MessageQueue part;
    fileimage::CFileImageAnalyser shorter(bytes.data(), cut);
    // The first message ends at byte 36. A cut at 2 falls inside the message count and one at 20
    // right after the first message's four ints, so neither keeps a message; a cut at 74 loses
    // only the last string's terminator and keeps the first message.
    EXPECT_FALSE(CGUIMessageList::Load(shorter, part)) << cut;
    EXPECT_EQ(part.size(), cut > 36 ? 1u : 0u) << cut;
  }
  // A count of 0 or less reads nothing and succeeds; a huge argument count is not trusted.
  const uint8_t negative[] = {0xff, 0xff, 0xff, 0xff};
  fileimage::CFileImageAnalyser n(negative, sizeof negative);
  EXPECT_TRUE(CGUIMessageList::Load(n, back));
  // One message whose argument count is 0x7fffffff with no argument bytes behind it.
  const uint8_t huge[] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff, 0xff, 0x7f};
  fileimage::CFileImageAnalyser h(huge, sizeof huge);
  EXPECT_FALSE(CGUIMessageList::Load(h, back));
}

TEST(MessageList, RaisedMessagesJoinTheQueueOnlyWhenMoved)
{
  CGUIMessageList list;
  // Raised before the event arrives, yet it ends up second: the event enters the queue directly,
  // and moving appends the raised messages behind it and empties their list.
  list.GetRaised().push_back(Message(5, 21, {}));
  list.OnEvent(nullptr, SFixedEventArgs());
  EXPECT_EQ(list.GetQueue().size(), 1u);
  list.MoveRaisedToQueue();
  ASSERT_EQ(list.GetQueue().size(), 2u);
  EXPECT_EQ(list.GetQueue()[1].senderNumber, 5);
  EXPECT_TRUE(list.GetRaised().empty());
  list.Clear();
  EXPECT_EQ(list.GetFirstType(), -1);
}

}  // namespace
