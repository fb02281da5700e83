/*
 * Drives the window layer with injected native events, posted messages and timers, and checks what
 * reaches a window's callback or the message pump. The window tests start video through a fixture,
 * create a window with a recording callback, and then either run the queue dry or take messages
 * one by one, because an injected event shows its effect only once the queue is pumped. Each
 * recorder is declared before its window, so it still exists when the window's destructor sends
 * the last messages. The driver and clipboard checks outside the fixture need no window.
 */
#include "platform/window/window.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <vector>

#include "platform/input/text_input.h"
#include "platform/system/clipboard.h"
#include "platform/window/sdl_init.h"

namespace {

using namespace platform::window;

// TearDown runs after the test body has returned, so windows local to a test are destroyed while
// video is still up.
class WindowTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(InitVideo()); }
  void TearDown() override { ShutdownVideo(); }

  // Runs the queue dry, as a message loop would.
  static void Pump()
  {
    // Messages posted by a handler during dispatch are drained too, since the loop ends only when
    // a peek finds nothing.
    Message m;
    while (PeekMessage(m)) DispatchMessage(m);
  }
};

// Logs ids in order of arrival and passes every message on, so default handling (closing, for one)
// still happens under observation.
class Recorder : public IWindowCallback {
public:
  intptr_t WindowProc(Window& w, const Message& m) override
  {
    seen.push_back(m.id);
    if (m.id == kMsgSize) lastSize = m.lParam;
    return DefaultWindowProc(w, m);
  }
  std::vector<uint32_t> seen;
  intptr_t lastSize = 0;
};

TEST(Drivers, HeadlessChoice)
{
  // The expected names show the precedence: a driver named in the environment is returned as
  // given, and an empty result names none. With "x11" named but no display, video stays "x11"
  // while audio falls to "dummy"; the "1" in the last field forces both headless drivers although
  // a display is set.
  struct Case {
    DriverEnvironment env;
    const char* video;
    const char* audio;
  } cases[] = {
      {{nullptr, nullptr, nullptr, nullptr, nullptr}, "offscreen", "dummy"},
      {{nullptr, nullptr, ":0", nullptr, nullptr}, "", ""},
      {{nullptr, nullptr, nullptr, "wayland-0", nullptr}, "", ""},
      {{nullptr, nullptr, ":0", nullptr, "1"}, "offscreen", "dummy"},
      {{"x11", nullptr, ":0", nullptr, nullptr}, "x11", ""},
      {{"offscreen", "pulse", ":0", nullptr, nullptr}, "offscreen", "pulse"},
      {{"x11", nullptr, nullptr, nullptr, nullptr}, "x11", "dummy"},
  };
  for (const Case& c : cases) {
    DriverChoice d = ChooseDrivers(c.env);
    EXPECT_EQ(d.video, c.video);
    EXPECT_EQ(d.audio, c.audio);
  }
  EXPECT_TRUE(IsHeadless());  // the test run names the offscreen driver
}

TEST(Drivers, HeadlessAudioAndVideoStart)
{
  ASSERT_TRUE(InitAudio());
  ASSERT_TRUE(InitVideo());
  ShutdownVideo();
  ShutdownAudio();
}

TEST_F(WindowTest, CallbackSeesEveryMessageFromCreationToDestruction)
{
  Recorder rec;
  {
    Window w;
    ASSERT_TRUE(w.Create({"\x83\x51\x81\x5b\x83\x80", 320, 200, false, true}, &rec));
    // Nothing has been pumped yet: the two creation messages arrive during Create itself. The size
    // check also guards the indexing below.
    ASSERT_GE(rec.seen.size(), 2u);
    EXPECT_EQ(rec.seen[0], kMsgFrameCreate);
    EXPECT_EQ(rec.seen[1], kMsgCreate);
    ASSERT_TRUE(InjectNativeEvent(w, NativeEvent::Resized, 300, 150));
    ASSERT_TRUE(InjectNativeEvent(w, NativeEvent::FocusGained));
    Pump();
    EXPECT_EQ(rec.lastSize, MakeLParam(300, 150));
    EXPECT_TRUE(w.IsCreated());
    PostMessage(&w, kMsgFirstCustom + 5);  // dropped when the window goes first
  }
  ASSERT_GE(rec.seen.size(), 4u);
  EXPECT_EQ(rec.seen[rec.seen.size() - 2], kMsgDestroy);
  EXPECT_EQ(rec.seen.back(), kMsgFrameDestroy);
  // Only the presence of these three is checked, not their order.
  for (uint32_t id : {kMsgSize, kMsgActivate, kMsgFocusGained}) {
    EXPECT_NE(std::find(rec.seen.begin(), rec.seen.end(), id), rec.seen.end()) << id;
  }
  // The recorder outlives the window, so a late delivery of the custom message would still raise
  // this count.
  size_t before = rec.seen.size();
  Pump();
  EXPECT_EQ(rec.seen.size(), before);
}

TEST_F(WindowTest, CloseRequestGetsDefaultHandling)
{
  Window plain;
  ASSERT_TRUE(plain.Create({}, nullptr));
  ASSERT_TRUE(InjectNativeEvent(plain, NativeEvent::CloseRequest));
  Pump();
  EXPECT_FALSE(plain.IsCreated());

  // The recorder hands the close message to the default handling, so this window goes just like
  // the one without a callback.
  Recorder rec;
  Window w;
  ASSERT_TRUE(w.Create({}, &rec));
  ASSERT_TRUE(InjectNativeEvent(w, NativeEvent::CloseRequest));
  Pump();
  EXPECT_FALSE(w.IsCreated());
  EXPECT_NE(std::find(rec.seen.begin(), rec.seen.end(), kMsgClose), rec.seen.end());
}

TEST_F(WindowTest, RefusedCreationLeavesNoWindow)
{
  struct Refuse : IWindowCallback {
    intptr_t WindowProc(Window& w, const Message& m) override
    {
      // Answering the creation message with -1 makes Create fail.
      return m.id == kMsgCreate ? -1 : DefaultWindowProc(w, m);
    }
  } refuse;
  Window w;
  EXPECT_FALSE(w.Create({}, &refuse));
  EXPECT_FALSE(w.IsCreated());
}

TEST_F(WindowTest, QuitMessageCarriesTheExitCode)
{
  PostQuitMessage(3);
  Message m;
  ASSERT_TRUE(PeekMessage(m));
  EXPECT_EQ(m.id, kMsgQuit);
  EXPECT_EQ(m.wParam, 3u);
  EXPECT_EQ(m.window, nullptr);
  // One post gives one quit message; once it is taken, the wait runs out empty.
  EXPECT_FALSE(WaitMessage(m, 10));
}

TEST_F(WindowTest, ClipboardRoundTripsCodePage932)
{
  // The last character's trail byte is 0x5C, the ASCII backslash, so treating the text as single
  // bytes could damage it.
  const std::string text = "\x8a\xd6\x90\x94 \x95\x5c";  // 関数 表
  ASSERT_TRUE(platform::system::SetClipboardText(text));
  EXPECT_EQ(platform::system::GetClipboardText(), text);
}

TEST(Clipboard, WorksBeforeVideoStarts)
{
  ASSERT_TRUE(platform::system::SetClipboardText("abc"));
  EXPECT_EQ(platform::system::GetClipboardText(), "abc");
}

}  // namespace

namespace {

TEST_F(WindowTest, TimersPostWmTimerUntilKilled)
{
  Recorder rec;
  Window w;
  ASSERT_TRUE(w.Create({}, &rec));
  ASSERT_TRUE(SetTimer(&w, 7, 5));
  Message m;
  bool gotTimer = false;
  // Messages left from creation are dispatched on the way to the timer's. The time limit ends the
  // loop if no tick comes, so the test fails instead of hanging.
  while (!gotTimer && WaitMessage(m, 1000)) {
    gotTimer = m.id == kMsgTimer;
    if (gotTimer) {
      EXPECT_EQ(m.wParam, 7u);
    }
    DispatchMessage(m);
  }
  EXPECT_TRUE(gotTimer);
  EXPECT_TRUE(KillTimer(&w, 7));
  EXPECT_FALSE(KillTimer(&w, 7));
  // Neither a new tick nor one queued before the kill may turn up.
  EXPECT_FALSE(WaitMessage(m, 30));
  ASSERT_TRUE(SetTimer(&w, 8, 1));
  w.Destroy();  // its timers go with it
  EXPECT_FALSE(WaitMessage(m, 20));
}

}  // namespace

#include <thread>

namespace {

// The cheap question whether a message waits: yes for a posted message and for a
// window-system event already taken in, no once the queue has been run dry.
TEST_F(WindowTest, AWaitingMessageIsSeenWithoutPumping)
{
  Recorder rec;
  Window w;
  ASSERT_TRUE(w.Create({}, &rec));
  const std::function<void()> sources[] = {
      [&] { PostMessage(&w, kMsgFirstCustom + 2); },
      [&] { ASSERT_TRUE(InjectNativeEvent(w, NativeEvent::FocusGained)); },
      [&] { PostQuitMessage(0); },
  };
  for (size_t i = 0; i < std::size(sources); ++i) {
    // Clears the creation messages in the first round and the previous source's message in later
    // ones, so each source starts from an empty queue.
    Pump();
    EXPECT_FALSE(HasWaitingMessage()) << i;
    sources[i]();
    EXPECT_TRUE(HasWaitingMessage()) << i;
    EXPECT_TRUE(HasWaitingMessage()) << i << ": asking takes nothing away";
  }
  Pump();
  EXPECT_FALSE(HasWaitingMessage());
}

TEST_F(WindowTest, PostFromAnotherThreadWakesTheWaitingPump)
{
  Recorder rec;
  Window w;
  ASSERT_TRUE(w.Create({}, &rec));
  Message m;
  while (PeekMessage(m)) DispatchMessage(m);
  // The delay gives this thread time to block in WaitMessage, so the post has to wake it rather
  // than be found already queued.
  std::thread poster([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    PostMessage(&w, kMsgFirstCustom + 1, 5);
  });
  bool got = false;
  while (!got && WaitMessage(m, 5000)) got = m.id == kMsgFirstCustom + 1;
  // A joinable thread must be joined before its destructor runs, or the program terminates.
  poster.join();
  EXPECT_TRUE(got);
  EXPECT_EQ(m.wParam, 5u);
}

}  // namespace

namespace {

// The input method's editing events become composition messages, its text and cursor in
// code page 932 bytes as of the last event; committed text ends the composition after its
// characters.
TEST_F(WindowTest, EditingEventsBecomeCompositionMessages)
{
  struct Typing : IWindowCallback {
    intptr_t WindowProc(Window& w, const Message& m) override
    {
      // The range takes in the end message as well, whose id lies between those of start and
      // update. Character bytes are marked with 0x10000 so they can't be mistaken for message ids.
      if (m.id == kMsgChar || (m.id >= kMsgCompositionStart && m.id <= kMsgComposition)) {
        seen.push_back(m.id == kMsgChar ? 0x10000 | uint32_t(m.wParam) : m.id);
      }
      return DefaultWindowProc(w, m);
    }
    std::vector<uint32_t> seen;
  } rec;
  Window w;
  ASSERT_TRUE(w.Create({}, &rec));
  // The cursor goes in as characters and comes out as bytes: 2 characters into "aい" is 1 + 2 = 3
  // bytes.
  const struct {
    const char* utf8;
    int cursor;
    const char* cp932;
    int cursorBytes;
  } edits[] = {{"\xE3\x81\x82", 1, "\x82\xA0", 2},                      // あ
               {"\xE3\x81\x82\xE3\x81\x84", 1, "\x82\xA0\x82\xA2", 2},  // あい, cursor after あ
               {"a\xE3\x81\x84", 2, "a\x82\xA2", 3}};
  for (const auto& e : edits) {
    ASSERT_TRUE(InjectTextEditing(w, e.utf8, e.cursor));
    Pump();
    EXPECT_EQ(platform::input::GetComposition().text, e.cp932);
    EXPECT_EQ(platform::input::GetComposition().cursor, e.cursorBytes);
  }
  ASSERT_TRUE(InjectText(w, "\xE6\x84\x9B"));  // 愛 committed
  Pump();
  // Three edits give one start and three updates. The committed 愛 is 88 A4 in code page 932, so it
  // arrives as two character messages, one per byte.
  const std::vector<uint32_t> expected = {kMsgCompositionStart, kMsgComposition, kMsgComposition,   kMsgComposition,
                                          0x10000 | 0x88,       0x10000 | 0xA4,  kMsgCompositionEnd};
  EXPECT_EQ(rec.seen, expected);
  EXPECT_FALSE(platform::input::IsComposing());
  EXPECT_EQ(platform::input::GetComposition().text, "");

  rec.seen.clear();
  ASSERT_TRUE(InjectTextEditing(w, "\xE3\x81\x82", 0));
  // Empty editing text ends the composition without a further update or any character.
  ASSERT_TRUE(InjectTextEditing(w, "", 0));  // the player cleared it
  Pump();
  EXPECT_EQ(rec.seen, (std::vector<uint32_t>{kMsgCompositionStart, kMsgComposition, kMsgCompositionEnd}));
}

}  // namespace
