// Event records, the subject's delivery rules and the double-click timer.
#include <gtest/gtest.h>

#include "parts/core/events/event_subject.h"

namespace {

using namespace parts::core;

// Type and sender are noted before onEvent runs, so a callback that changes the subject's list
// still leaves its own delivery on record.
struct Recorder : IEventObserver {
  void OnEvent(IEventSender* sender, const IEventArgs& args) override
  {
    seen.push_back(args.GetType());
    senders.push_back(sender);
    if (onEvent) onEvent();
  }
  std::vector<int32_t> seen;
  std::vector<IEventSender*> senders;
  std::function<void()> onEvent;
};

// Writes a record as its type number, a colon, then its arguments in list order: i and the number
// for type 1, T or F for type 3, and ? for other types, so an unexpected one shows as a mismatch.
// A record without arguments ends at the colon.
std::string Shape(const IEventArgs& args)
{
  std::string s;
  for (const CGUIMessageVariable& v : args.GetArguments()) {
    if (v.type == 1) {
      s += 'i';
      s += std::to_string(v.intValue);
    } else {
      s += v.type == 3 ? (v.boolValue ? 'T' : 'F') : '?';
    }
  }
  return std::to_string(args.GetType()) + ":" + s;
}

TEST(Events, EachRecordListsItsArgumentsInOrder)
{
  EXPECT_EQ(Shape(SMouseClickEventArgs(10, 20, 4)), "4:i10i20i4");
  // The first constructor value leaves no argument in the list; just the flag is there.
  EXPECT_EQ(Shape(SChangedFlgEventArgs({}, true)), "22:T");
  EXPECT_EQ(Shape(SSwipingEventArgs({1, 2, 3, 4}, false)), "27:i1i2i3i4F");
  EXPECT_EQ(Shape(SDragBeginEventArgs()), "7:");
  EXPECT_EQ(Shape(SMouseOnCursorEventArgs(5, 6, 700)), "6:i5i6i700");
  EXPECT_EQ(Shape(SDropOnEventArgs(100, 7, 8)), "11:i100i7i8");
  EXPECT_EQ(Shape(SScrollEventArgs(3, 9)), "20:i3i9");
  EXPECT_EQ(Shape(SClosingEventArgs()), "29:");
}

TEST(EventSubject, DeliversInOrderOnceEachAndHonoursMutes)
{
  IEventSender self;
  CEventSubject subject(&self);
  Recorder a, b;
  subject.AddObserver(&a);
  subject.AddObserver(&b);
  subject.AddObserver(&a);  // no duplicate
  subject.AddObserver(nullptr);
  subject.RemoveObserver(nullptr);
  Recorder never;
  subject.RemoveObserver(&never);
  std::vector<char> order;
  a.onEvent = [&] { order.push_back('a'); };
  b.onEvent = [&] { order.push_back('b'); };
  subject.Mute(kMouseMove);
  // Dropped by the mute, as is the move sent below for another sender: a mute goes by type, not by
  // sender. That leaves the click and the key, each reaching a and then b.
  subject.Notify(SMouseMoveEventArgs(1, 1));
  subject.Notify(SMouseClickEventArgs(1, 1, 1));
  IEventSender other;
  subject.Notify(SMouseMoveEventArgs(1, 1), &other);
  subject.Notify(SKeyUpEventArgs(1), &other);
  EXPECT_EQ(order, (std::vector<char>{'a', 'b', 'a', 'b'}));
  EXPECT_EQ(a.seen, (std::vector<int32_t>{kMouseClick, kKeyUp}));
  // Without a sender in the call, the one given to the constructor is passed on.
  EXPECT_EQ(a.senders, (std::vector<IEventSender*>{&self, &other}));
}

TEST(EventSubject, CreatedGoesOutOncePerSubjectAndAMutedOneDoesNotCount)
{
  CEventSubject first, second, muted;
  Recorder r;
  first.AddObserver(&r);
  second.AddObserver(&r);
  muted.AddObserver(&r);
  muted.Mute(kCreated);
  // first delivers one of its two, second its own one, muted none: 1 + 1 + 0 = 2. The muted
  // attempt must not set the sent flag either.
  first.Notify(SCreatedEventArgs());
  first.Notify(SCreatedEventArgs());
  second.Notify(SCreatedEventArgs());
  muted.Notify(SCreatedEventArgs());
  EXPECT_EQ(r.seen.size(), 2u);
  EXPECT_FALSE(muted.IsCreatedSent());
}

TEST(EventSubject, ObserversAddedOrRemovedDuringADeliveryWaitForTheNextEvent)
{
  CEventSubject subject;
  Recorder a, b, c;
  subject.AddObserver(&a);
  subject.AddObserver(&b);
  subject.AddObserver(&c);
  Recorder late;
  // a removes itself and b, and adds a late observer: c is still called, b and late not.
  a.onEvent = [&] {
    // Removal counts at once, even for b, which this delivery has not reached yet; only the
    // addition waits for the next event.
    subject.RemoveObserver(&a);
    subject.RemoveObserver(&b);
    subject.AddObserver(&late);
  };
  subject.Notify(SChangedEventArgs());
  EXPECT_EQ(a.seen.size(), 1u);
  EXPECT_TRUE(b.seen.empty());
  EXPECT_EQ(c.seen.size(), 1u);
  EXPECT_TRUE(late.seen.empty());
  subject.Notify(SChangedEventArgs());
  EXPECT_EQ(subject.GetObserverCount(), 2u);
  EXPECT_EQ(c.seen.size(), 2u);
  EXPECT_EQ(late.seen.size(), 1u);
}

// A subject with one observer keeps the same order and delivery rules as one with many,
// as the list grows past one and shrinks again, also during a delivery.
TEST(EventSubject, ListsOfOneGrowAndShrinkLikeLongerOnes)
{
  Recorder a, b, c;
  std::string order;
  a.onEvent = [&] { order += 'a'; };
  b.onEvent = [&] { order += 'b'; };
  c.onEvent = [&] { order += 'c'; };
  struct Case {
    const char* name;
    void (*setUp)(CEventSubject&, Recorder&, Recorder&, Recorder&);
    const char* delivered;  // two events, one after the other
    size_t count;           // observers left
  };
  const Case cases[] = {
      {"one", [](CEventSubject& s, Recorder& a, Recorder&, Recorder&) { s.AddObserver(&a); }, "aa", 1},
      {"one removes itself and adds another",
       [](CEventSubject& s, Recorder& a, Recorder& b, Recorder&) {
         s.AddObserver(&a);
         // o is a copy of the handler being replaced; without calling it, a would leave no letter.
         // The first event gives a, the second reaches just b.
         a.onEvent = [&s, &a, &b, o = a.onEvent] {
           o();
           s.RemoveObserver(&a);
           s.AddObserver(&b);
         };
       },
       "ab", 1},
      {"one adds a second",
       [](CEventSubject& s, Recorder& a, Recorder& b, Recorder&) {
         s.AddObserver(&a);
         // This runs on both events; the second time b is already in the list, so the count stays
         // 2.
         a.onEvent = [&s, &b, o = a.onEvent] {
           o();
           s.AddObserver(&b);
         };
       },
       "aab", 2},
      {"second removed before the first is",
       [](CEventSubject& s, Recorder& a, Recorder& b, Recorder& c) {
         s.AddObserver(&a);
         s.AddObserver(&b);
         s.RemoveObserver(&b);
         s.AddObserver(&c);
         s.RemoveObserver(&a);
       },
       "cc", 1},
      {"one, another removed",
       [](CEventSubject& s, Recorder& a, Recorder& b, Recorder&) {
         s.AddObserver(&a);
         s.RemoveObserver(&b);
       },
       "aa", 1},
      {"the last of three removed, then the first",
       [](CEventSubject& s, Recorder& a, Recorder& b, Recorder& c) {
         s.AddObserver(&a);
         s.AddObserver(&b);
         s.AddObserver(&c);
         s.RemoveObserver(&c);
         s.RemoveObserver(&a);
       },
       "bb", 1},
      {"the last removed and another added during a delivery",
       [](CEventSubject& s, Recorder& a, Recorder& b, Recorder& c) {
         s.AddObserver(&b);
         s.AddObserver(&a);
         s.AddObserver(&c);
         // The list is b, a, c. On the first event c is removed and added again before its turn
         // and counts as new, so it is not called: ba. The second event does the same with the
         // list a, c and gives just a.
         a.onEvent = [&s, &b, &c, o = a.onEvent] {
           o();
           s.RemoveObserver(&c);
           s.RemoveObserver(&b);
           s.AddObserver(&c);
         };
       },
       "baa", 2},
      {"emptied and filled again",
       [](CEventSubject& s, Recorder& a, Recorder& b, Recorder& c) {
         s.AddObserver(&a);
         s.RemoveObserver(&a);
         s.AddObserver(&b);
         s.AddObserver(&c);
         s.RemoveObserver(&b);
         s.RemoveObserver(&c);
         s.AddObserver(&a);
         s.AddObserver(&c);
       },
       "acac", 2},
  };
  for (const Case& test : cases) {
    // Some cases replace a's handler with one that refers to this round's subject, which is gone
    // after the round, so the plain handler is put back at the end.
    const auto onA = a.onEvent;
    CEventSubject subject;
    test.setUp(subject, a, b, c);
    order.clear();
    subject.Notify(SChangedEventArgs());
    subject.Notify(SChangedEventArgs());
    EXPECT_EQ(order, test.delivered) << test.name;
    EXPECT_EQ(subject.GetObserverCount(), test.count) << test.name;
    a.onEvent = onA;
  }
}

TEST(DoubleClick, TheSecondClickWithin500MillisecondsIsADoubleClick)
{
  // A double click uses up both clicks: with gaps 100, 100 the third click starts anew, giving 1,
  // and a fourth click 100 ms later completes a second pair, giving 2. A gap of 500 still counts,
  // 501 does not.
  struct Case {
    std::vector<int32_t> gaps;  // ms before each click after the first
    int doubles;
  } cases[] = {{{500}, 1}, {{501}, 0}, {{100, 100}, 1}, {{100, 100, 100}, 2}, {{0}, 1}};
  for (const Case& c : cases) {
    CEventSubject subject;
    Recorder r;
    subject.AddObserver(&r);
    CPartsDoubleClickWorker worker(subject);
    // Starting one past the limit keeps the first click from pairing with anything.
    EXPECT_EQ(worker.GetCounter(), 501);
    worker.OnClick(1, 2);
    for (int32_t gap : c.gaps) {
      worker.AddTime(gap);
      worker.OnClick(1, 2);
    }
    // Events of any type are counted, so a lone click must send nothing through the subject.
    EXPECT_EQ(static_cast<int>(r.seen.size()), c.doubles) << c.gaps.size();
  }
  CEventSubject subject;
  CPartsDoubleClickWorker worker(subject);
  worker.OnClick(0, 0);
  // A plain sum of these two would overflow an int32_t; the counter must stop at 501, which
  // already means too late.
  worker.AddTime(2147483647);
  worker.AddTime(1);
  EXPECT_EQ(worker.GetCounter(), 501) << "past the int range";
}

}  // namespace

// Each type is muted alone: muting one mutes no other, and types outside the range are
// neither muted nor kept.
TEST(EventSubject, EachTypeIsMutedAlone)
{
  // Both loops run from one below the valid range to one above it. A new subject each round keeps
  // earlier mutes from adding up.
  for (int32_t type = -1; type <= kEventTypeCount; ++type) {
    CEventSubject subject;
    subject.Mute(type);
    for (int32_t other = -1; other <= kEventTypeCount; ++other)
      EXPECT_EQ(subject.IsMuted(other), other == type && type >= 0 && type < kEventTypeCount) << type << " " << other;
  }
  CEventSubject subject;
  for (int32_t type : {0, 13, kEventTypeCount - 1}) subject.Mute(type);
  for (int32_t type = 0; type < kEventTypeCount; ++type)
    EXPECT_EQ(subject.IsMuted(type), type == 0 || type == 13 || type == kEventTypeCount - 1) << type;
}
