// The radio-button box over a parts table of check boxes: one checked member at a time,
// the messages each change gives, the list's rules, and its stored forms.
#include "controls_fixture.h"
#include "datafiles/definitions/reader.h"
#include "parts/controls/check_box_view.h"
#include "parts/controls/radio_box_view.h"
#include "parts/core/tree/parts_table.h"

namespace controls_test {
namespace {

using namespace parts::core;
using parts::controls::CGUICheckBoxView;
using parts::controls::CGUIRadioButtonBoxModel;
using parts::controls::CGUIRadioButtonBoxView;

// "number event [flag]" for the change events the table's parts pass on.
std::vector<std::string> Changes(const std::vector<Event>& events)
{
  std::vector<std::string> out;
  for (const Event& e : events) {
    if (e.type != kChanged && e.type != kChangedFlg) continue;
    std::string text = std::to_string(e.sender ? e.sender->GetNumber() : 0);
    text += e.type == kChanged ? " Changed" : e.ints.at(0) ? " ChangedFlg on" : " ChangedFlg off";
    out.push_back(text);
  }
  return out;
}

class RadioBox : public ControlsTest {
protected:
  void SetUp() override
  {
    ControlsTest::SetUp();
    table = std::make_unique<CGUIComponentList>(m_host);
    table->SetNewPartObserver(&m_events);
    for (int32_t n : {1, 2, 3}) {
      ASSERT_TRUE(table->GetOrCreateComponent(n)->SetType(1, 1));
    }
    ASSERT_TRUE(table->GetOrCreateComponent(9)->SetType(9, 1));
    box = dynamic_cast<CGUIRadioButtonBoxView*>(table->FindComponent(9)->GetView());
    ASSERT_NE(box, nullptr);
  }
  void TearDown() override
  {
    table.reset();
    ControlsTest::TearDown();
  }
  CGUICheckBoxView& Member(int32_t n) { return *dynamic_cast<CGUICheckBoxView*>(table->FindComponent(n)->GetView()); }

  std::unique_ptr<CGUIComponentList> table;
  CGUIRadioButtonBoxView* box = nullptr;
};

TEST_F(RadioBox, CheckingOneUnchecksTheOthers)
{
  Member(1).SetCheck(true);
  for (int32_t n : {1, 2, 3}) box->AddCheckBox(n);
  m_events.Take();
  Member(2).SetCheck(true);
  EXPECT_EQ(Changes(m_events.Take()), (std::vector<std::string>{"9 Changed", "1 ChangedFlg off", "2 ChangedFlg on"}));
  EXPECT_FALSE(Member(1).IsChecked());
  EXPECT_TRUE(Member(2).IsChecked());
  EXPECT_FALSE(Member(3).IsChecked());
}

TEST_F(RadioBox, ClickingTheCheckedMemberKeepsItCheckedAndEndsOnItsTrueState)
{
  for (int32_t n : {1, 2, 3}) box->AddCheckBox(n);
  Member(2).SetCheck(true);
  m_events.Take();
  Member(2).SetCheck(false);  // what a click on the checked member does
  EXPECT_TRUE(Member(2).IsChecked());
  // No Changed, and no ChangedFlg(false) after the state went back to checked.
  EXPECT_EQ(Changes(m_events.Take()), (std::vector<std::string>{"2 ChangedFlg on"}));
}

TEST_F(RadioBox, TheListsRules)
{
  Member(1).SetCheck(true);
  Member(2).SetCheck(true);
  box->AddCheckBox(1);
  box->AddCheckBox(2);  // checked newcomer to a group with a checked member
  EXPECT_FALSE(Member(2).IsChecked());
  box->AddCheckBox(1);             // again: one entry, at the end
  box->AddCheckBox(9);             // the box itself
  box->AddCheckBox(50);            // no such part
  table->GetOrCreateComponent(4);  // a plain part
  box->AddCheckBox(4);
  EXPECT_EQ(box->GetModel().GetNumbers(), (std::vector<int32_t>{2, 1}));
  EXPECT_EQ(table->FindComponent(4)->GetView()->GetViewType(), kPlainViewType);
  // A listed part of another view is made a check box again when the list is walked.
  ASSERT_TRUE(table->FindComponent(2)->SetType(0, 1));
  EXPECT_TRUE(box->AnyChecked());
  EXPECT_EQ(table->FindComponent(2)->GetView()->GetViewType(), 1);
  box->RemoveCheckBox(1);
  m_events.Take();
  Member(1).SetCheck(false);
  EXPECT_EQ(Changes(m_events.Take()), (std::vector<std::string>{"1 ChangedFlg off"}));  // no longer kept checked
  box->ClearCheckBoxes();
  EXPECT_TRUE(box->GetModel().GetNumbers().empty());
}

TEST_F(RadioBox, MembersOutliveTheBox)
{
  for (int32_t n : {1, 2}) box->AddCheckBox(n);
  ASSERT_TRUE(table->DeleteComponent(9));
  m_events.Take();
  Member(1).SetCheck(true);
  Member(2).SetCheck(true);
  EXPECT_EQ(Changes(m_events.Take()), (std::vector<std::string>{"1 ChangedFlg on", "2 ChangedFlg on"}));
}

TEST_F(RadioBox, ARecordNamingTheBoxItselfLeavesTheBoxAsItIs)
{
  // Members 2 and the box's own number 9: only 2 becomes a member.
  const std::vector<uint8_t> record{2, 0, 0, 0, 2, 0, 0, 0, 9, 0, 0, 0};
  fileimage::CFileImageAnalyser in(record.data(), static_cast<int>(record.size()));
  ASSERT_TRUE(box->Load(in, 0));
  EXPECT_EQ(table->FindComponent(9)->GetView(), box);
  m_events.Take();
  Member(2).SetCheck(true);  // the box hears its member
  EXPECT_EQ(Changes(m_events.Take()), (std::vector<std::string>{"9 Changed", "2 ChangedFlg on"}));
}

TEST_F(RadioBox, AfterATableLoadTheBoxHearsMembersNumberedAboveIt)
{
  // Parts load in number order: members 10 and 11 come after the box (9) and get new views.
  for (int32_t n : {10, 11}) ASSERT_TRUE(table->GetOrCreateComponent(n)->SetType(1, 1));
  for (int32_t n : {10, 11}) box->AddCheckBox(n);
  Member(10).SetCheck(true);
  fileimage::CFileImageMaker out;
  ASSERT_TRUE(table->SaveParts(out, nullptr));
  table = std::make_unique<CGUIComponentList>(m_host);
  table->SetNewPartObserver(&m_events);
  const std::vector<uint8_t> bytes = out.GetBytes();
  fileimage::CFileImageAnalyser in(bytes.data(), bytes.size());
  ASSERT_TRUE(table->LoadParts(in, 18));
  m_events.Take();
  Member(11).SetCheck(true);  // before any frame
  EXPECT_FALSE(Member(10).IsChecked());
  EXPECT_EQ(Changes(m_events.Take()), (std::vector<std::string>{"9 Changed", "10 ChangedFlg off", "11 ChangedFlg on"}));
}

TEST(RadioBoxModel, StoredForms)
{
  CGUIRadioButtonBoxModel m;
  m.AddNumber(5);
  m.AddNumber(7);
  fileimage::CFileImageMaker out;
  m.Save(out);
  EXPECT_EQ(out.GetBytes(), (std::vector<uint8_t>{2, 0, 0, 0, 5, 0, 0, 0, 7, 0, 0, 0}));
  // A repeated number keeps its last place; a short record keeps what was read.
  const std::vector<uint8_t> repeated{3, 0, 0, 0, 5, 0, 0, 0, 7, 0, 0, 0, 5, 0, 0, 0};
  fileimage::CFileImageAnalyser in(repeated.data(), static_cast<int>(repeated.size()));
  CGUIRadioButtonBoxModel back;
  ASSERT_TRUE(back.Load(in));
  EXPECT_EQ(back.GetNumbers(), (std::vector<int32_t>{7, 5}));
  fileimage::CFileImageAnalyser cut(repeated.data(), 9);
  EXPECT_FALSE(back.Load(cut));
  EXPECT_EQ(back.GetNumbers(), (std::vector<int32_t>{5}));
  const std::vector<uint8_t> huge{0xff, 0xff, 0xff, 0x7f};
  fileimage::CFileImageAnalyser big(huge.data(), 4);
  EXPECT_FALSE(back.Load(big));

  std::string text;
  CGUIRadioButtonBoxModel().Dump("*", text, {});
  EXPECT_EQ(text, "");  // an empty list writes no line
  const PartNamer name = [](int32_t n) { return n == 5 ? std::string("a\"b") : "n" + std::to_string(n); };
  m.Dump("*", text, name);
  EXPECT_EQ(common::ToUtf8(text), "*チェックボックスリスト = [\"a\\\"b\", \"n7\", ]\r\n");
  const std::string body = Sjis("A\r\n") + text + "\r\n";
  IEXReader* reader = exfile::CreateEXReaderFromTextMemory(reinterpret_cast<const uint8_t*>(body.data()), body.size());
  ASSERT_NE(reader, nullptr);
  CGUIRadioButtonBoxModel loaded;
  ASSERT_TRUE(loaded.LoadEX(reader->GetTree("A"), [](const std::string& s) { return s == "a\"b" ? 5 : 7; }));
  EXPECT_EQ(loaded.GetNumbers(), (std::vector<int32_t>{5, 7}));
  reader->Release();
}

}  // namespace
}  // namespace controls_test
