/*
 * Drives the screensaver hold and the timer from a hand-set clock, and compares the text helpers
 * for addresses, documents and screenshot paths with fixed answers. The clock source is
 * process-wide, so the test that replaces it also puts it back.
 */
#include <gtest/gtest.h>

#include "foundation/thread/millisecond_clock.h"
#include "shell/window/main_window.h"
#include "shell/window/window_services.h"

namespace {

// Time stands still between assignments, which lets the test hit a limit to the millisecond.
uint64_t g_now = 0;
uint64_t FakeClock() { return g_now; }

TEST(SmallServices, ScreensaverSuppressionLastsThirtySeconds)
{
  // The clock never runs backwards: start the fake past what it has shown so far.
  const uint64_t t = thread::GetMonotonicTime64() + 1000;
  g_now = t;
  thread::SetMonotonicSourceForTesting(FakeClock);
  korv40::CDisableScreensaver saver;
  EXPECT_FALSE(saver.IsSuppressing());
  saver.Set(true);
  // The hold ends exactly at 30000 ms: one millisecond earlier it still counts, at the limit it
  // does not.
  g_now = t + 29999;
  EXPECT_TRUE(saver.IsSuppressing());
  g_now = t + 30000;
  EXPECT_FALSE(saver.IsSuppressing());
  // An expired hold can be started again without switching it off first.
  saver.Set(true);
  EXPECT_TRUE(saver.IsSuppressing());
  saver.Set(false);
  EXPECT_FALSE(saver.IsSuppressing());

  korv40::LTimer timer;
  g_now += 250;
  EXPECT_EQ(timer.Get(), 250u);
  timer.Restart();
  EXPECT_EQ(timer.Get(), 0u);
  thread::SetMonotonicSourceForTesting(nullptr);
}

TEST(SmallServices, WebAddressesAndDocuments)
{
  struct Case {
    const char* text;
    bool web;
    bool html;
  } cases[] = {
      {"http://example.org", true, false}, {"HTTPS://EXAMPLE.ORG", true, false}, {"http:/x", false, false},
      {"ftp://example.org", false, false}, {"Manual\\index.html", false, true},  {"README.HTM", false, true},
      {"notes.txt", false, false},         {"https://x/page.html", true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(korv40::IsWebAddress(c.text), c.web) << c.text;
    EXPECT_EQ(korv40::IsHtmlDocument(c.text), c.html) << c.text;
  }
}

TEST(SmallServices, ScreenshotNamesCarryTheGameNameAndTheTime)
{
  EXPECT_EQ(korv40::SuggestScreenshotPath("C:\\U\\Screenshot\\", "Game", 2026, 3, 4, 5, 6, 7),
            "C:\\U\\Screenshot\\Game_20260304_050607.bmp");
  EXPECT_EQ(korv40::SuggestScreenshotPath("C:\\U\\Shots", "Game", 2026, 12, 31, 23, 59, 58),
            "C:\\U\\Shots\\Game_20261231_235958.bmp");
  // With the name the path would be 5 + 250 + 20 = 275 characters; the name is dropped and 25
  // remain.
  const std::string longName(250, 'g');
  EXPECT_EQ(korv40::SuggestScreenshotPath("C:\\U\\", longName, 2026, 1, 2, 3, 4, 5), "C:\\U\\_20260102_030405.bmp");
  // Here the folder alone is 255 characters, so even the nameless form does not fit and the result
  // is empty.
  EXPECT_EQ(korv40::SuggestScreenshotPath(std::string(255, 'f'), "G", 2026, 1, 2, 3, 4, 5), "");
}

}  // namespace
