// The 3D error reporter: which reports show at once and which wait for the next flush,
// seen through the message boxes shown.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine3d/data/error_reporter.h"
#include "platform/window/message_box.h"
#include "shell/usernotice/message_boxes.h"

namespace {

using namespace engine3d::data;

class ErrorReporterTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    // The reporter's state lives for the process: start every case from the state at start.
    Set3DMainThread(std::thread::id());
    Set3DDirectReporting(true);
    Flush3DErrors();
    m_sink.shown.clear();
  }
  void TearDown() override
  {
    Set3DMainThread(std::thread::id());
    Set3DDirectReporting(true);
    Flush3DErrors();
  }

  std::vector<std::string> Texts() const
  {
    std::vector<std::string> texts;
    for (const auto& box : m_sink.shown) texts.push_back(box.text);
    return texts;
  }

  platform::window::RecordingMessageBoxSink m_sink;
  platform::window::ScopedMessageBoxSink m_scoped{&m_sink};
};

TEST_F(ErrorReporterTest, BeforeAnyRendererReportsWaitForTheFirstFlush)
{
  EXPECT_FALSE(Report3DError("first"));
  EXPECT_FALSE(Report3DError("second"));
  EXPECT_FALSE(Report3DError("third"));
  EXPECT_TRUE(Texts().empty());
  Flush3DErrors();
  EXPECT_EQ(Texts(), std::vector<std::string>{"first\nsecond\nthird\n"});
  Flush3DErrors();  // nothing waits: no box
  EXPECT_EQ(m_sink.shown.size(), 1u);
}

TEST_F(ErrorReporterTest, TheMainThreadShowsAtOnceOutsideAFrameStep)
{
  usernotice::SetCaption("Game");
  Set3DMainThread(std::this_thread::get_id());
  EXPECT_FALSE(Report3DError("now"));
  ASSERT_EQ(Texts(), std::vector<std::string>{"now"});
  EXPECT_EQ(m_sink.shown[0].caption, "Game");
  EXPECT_TRUE(m_sink.shown[0].topmost);
  usernotice::SetCaption("");
}

TEST_F(ErrorReporterTest, AFrameStepGathersItsReportsIntoOneBox)
{
  Set3DMainThread(std::this_thread::get_id());
  {
    C3DErrorBatch batch;
    Report3DError("model a");
    Report3DError("model b");
    Report3DError("model c");
    EXPECT_TRUE(Texts().empty());
  }
  EXPECT_EQ(Texts(), std::vector<std::string>{"model a\nmodel b\nmodel c\n"});
  Report3DError("after");  // direct reporting is back on
  EXPECT_EQ(Texts().back(), "after");
}

TEST_F(ErrorReporterTest, AnotherThreadQueuesEvenWhileDirectReportingIsOn)
{
  Set3DMainThread(std::this_thread::get_id());
  std::thread worker([] { Report3DError("from the worker"); });
  worker.join();
  EXPECT_TRUE(Texts().empty());
  Flush3DErrors();
  EXPECT_EQ(Texts(), std::vector<std::string>{"from the worker\n"});
}

}  // namespace
