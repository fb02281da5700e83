// Where the machine's notices go: the notices it was given, a test's scope, or nowhere.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vm/machine/machine.h"
#include "vm/machine/notices.h"

namespace {

using namespace korv43vm;

class RecordingNotices : public contracts::IUserNotices {
public:
  explicit RecordingNotices(bool ok) : m_ok(ok) {}
  void ShowMessage(const std::string& text) override { shown.push_back(text); }
  bool AskOkCancel(const std::string& text) override
  {
    shown.push_back(text);
    return m_ok;
  }
  VMErrorAnswer ShowVMError(const VMErrorShown& s) override
  {
    shown.push_back(s.text);
    return {m_ok, false};
  }
  void ScriptStopped() override { shown.push_back("stopped"); }
  std::vector<std::string> shown;

private:
  bool m_ok;
};

TEST(MachineNotices, WithoutNoticesNothingIsShownAndQuestionsAnswerNo)
{
  notices::ShowMessage("lost");
  EXPECT_FALSE(notices::AskOkCancel("q"));
  VMErrorAnswer a = notices::ShowVMError({"e", {}, true});
  EXPECT_FALSE(a.continued || a.skip);
}

TEST(MachineNotices, ScopesNestAndTheMachineKeepsItsNoticesForItsLife)
{
  RecordingNotices outer(true);
  RecordingNotices given(false);
  {
    notices::CScope scope(&outer);
    {
      notices::CScope none(nullptr);  // leaves the current notices in place
      EXPECT_TRUE(notices::AskOkCancel("1"));
    }
    auto* vm = new CHelvoVM(0, &given);
    notices::ShowMessage("2");
    EXPECT_FALSE(notices::ShowVMError({"3", {}, true}).continued);
    vm->Release();
    notices::ShowMessage("4");
  }
  notices::ShowMessage("5");
  EXPECT_EQ(outer.shown, (std::vector<std::string>{"1", "4"}));
  EXPECT_EQ(given.shown, (std::vector<std::string>{"2", "3"}));
}

// A return to the title may make the next machine before the old one is released: the
// new machine keeps reporting through its notices.
TEST(MachineNotices, ANewMachineKeepsItsNoticesWhenTheOldOneEndsAfterIt)
{
  RecordingNotices first(true);
  RecordingNotices second(true);
  auto* old = new CHelvoVM(0, &first);
  auto* next = new CHelvoVM(0, &second);
  old->Release();
  notices::ShowMessage("after");
  next->Release();
  notices::ShowMessage("none");
  EXPECT_TRUE(first.shown.empty());
  EXPECT_EQ(second.shown, std::vector<std::string>{"after"});
}

}  // namespace
