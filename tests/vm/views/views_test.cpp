/*
 * Exercises the interface views that give outside code access to strings, arrays, structs, globals
 * and function names held by the virtual machine. The fixture tests create pages in a page manager
 * over a host double, wrap them in views, and compare both the returned values and the recorded
 * message boxes. The last test compiles and runs a small program instead and asks the machine
 * itself for its interfaces. Throughout, an index out of range is told apart from a wrong type.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/common/sjis.h"
#include "platform/window/message_box.h"
#include "services/usernotice/user_notices.h"
#include "tests/vm/pages/page_host_double.h"
#include "testsupport/fakes/machine_runner.h"
#include "vm/hll/active_machine.h"
#include "vm/machine/machine.h"
#include "vm/pages/page_manager.h"
#include "vm/views/page_views.h"

using namespace korv43vm;

namespace {

// Pages of a host with one struct (int, string, int[] members), with every message box
// recorded.
class Views : public ::testing::Test {
protected:
  // The struct is described twice under the same number 0: the host entry gives the member types,
  // the program entry the name. The two lists have to stay in step, since tests pass 0 for both.
  Views()
  {
    host.structs.push_back({{{10, -1}, {12, -1}, {14, -1}}, -1, -1});
    structs.push_back(CStruct{"Point", -1, -1, {}});
    program.structs = &structs;
  }

  // Gives the recorded texts in UTF-8, so they can be compared with the literals here.
  std::vector<std::string> Shown() const
  {
    std::vector<std::string> out;
    for (const auto& r : sink.shown) out.push_back(common::ToUtf8(r.text));
    return out;
  }
  // Makes an array page with no storage yet; a test has to call Alloc or Realloc before any index
  // is in range.
  IVMArray* Array(int32_t type, int32_t structNo = -1)
  {
    return views::ArrayView(&pages, pages.CreateArrayPage(type, structNo));
  }

  // Declaration order matters: pages points at host, active at pages and program, and scope at
  // sink, so each must be built after what it points at and destroyed before it.
  pages_test::HostDouble host;
  CPageManager pages{&host};
  std::vector<CStruct> structs;
  ProgramView program;
  hll::CActiveScope active{&pages, &program};
  platform::window::RecordingMessageBoxSink sink;
  platform::window::ScopedMessageBoxSink scope{&sink};
  korv43vm::notices::CScope notices{&usernotice::UserNotices()};
};

const char kArrayRange[] = "データー範囲外のアクセス【IVMArray】";

TEST_F(Views, StringSetKeepsLargerStorageAndReadsBack)
{
  CPage* page = pages.GetPage(pages.CreateStringPage("a much longer text"));
  IString* s = views::StringView(page);
  // Asking twice gives the same view object, so a page has one string view.
  ASSERT_EQ(s, views::StringView(page));
  uint32_t size = page->Data().Size();
  s->Set("short");
  EXPECT_STREQ(s->Get(), "short");
  EXPECT_EQ(page->Data().Size(), size);
  EXPECT_EQ(views::StructView(page), nullptr);
}

TEST_F(Views, StringViewAndMemoryViewLiveSideBySide)
{
  CPage* page = pages.GetPage(pages.CreateStringPage("abc"));
  IString* s = views::StringView(page);
  IMemory* m = page->GetMemory();
  ASSERT_NE(m, nullptr);
  // Three characters and the closing zero byte.
  EXPECT_EQ(m->GetSize(), 4);
  EXPECT_STREQ(static_cast<const char*>(m->GetData()), "abc");
  EXPECT_EQ(views::StringView(page), s);
  EXPECT_STREQ(s->Get(), "abc");
}

TEST_F(Views, ArrayIndexOutsideShowsTheRangeMessageAndGoesOn)
{
  IVMArray* a = Array(14);
  // With nothing allocated even index 0 is out of range, so this call and the next record one
  // message each.
  EXPECT_EQ(a->GetIntAddress(0), nullptr);
  EXPECT_FALSE(a->SetInt(-1, 3));
  EXPECT_EQ(Shown(), (std::vector<std::string>{kArrayRange, kArrayRange}));
  int size = 2;
  ASSERT_TRUE(a->Alloc(&size, 1));
  EXPECT_TRUE(a->SetInt(1, 8));
  EXPECT_EQ(*a->GetIntAddress(1), 8);
  EXPECT_EQ(a->GetFloatAddress(1), nullptr);  // wrong type: no message
  // Still the two messages from before the allocation.
  EXPECT_EQ(Shown().size(), 2u);
}

TEST_F(Views, AllocTakesSizesOutermostFirst)
{
  IVMArray* a = Array(14);
  // Three outer elements, each an array of four. The outer view reports type 14, its sub-arrays
  // the plain int type 10, and those have no further arrays to give.
  const int sizes[] = {3, 4};
  ASSERT_TRUE(a->Alloc(sizes, 2));
  EXPECT_EQ(a->GetRank(), 2);
  EXPECT_EQ(a->GetNumof(), 3);
  EXPECT_EQ(a->GetElementType(), 14);
  EXPECT_EQ(a->GetIntAddress(0), nullptr);  // upper dimension: no message
  EXPECT_TRUE(Shown().empty());
  IVMArray* sub = a->GetArray(2);
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->GetNumof(), 4);
  EXPECT_EQ(sub->GetRank(), 1);
  EXPECT_EQ(sub->GetElementType(), 10);
  EXPECT_EQ(sub->GetArray(0), nullptr);

  EXPECT_TRUE(a->Alloc(sizes, 0));  // only frees
  EXPECT_EQ(a->GetNumof(), 0);
  // Each size is 1, so the refusal comes from the number of dimensions and not from the amount of
  // storage.
  const int five[] = {1, 1, 1, 1, 1};
  EXPECT_FALSE(a->Alloc(five, 5));
}

TEST_F(Views, ReallocKeepsElementsAndAddsEmptyOnes)
{
  IVMArray* a = Array(16);
  int two = 2, five = 5, zero = 0;
  ASSERT_TRUE(a->Realloc(&two, 1));  // unallocated: allocates
  ASSERT_TRUE(a->SetString(0, "first"));
  ASSERT_TRUE(a->SetString(1, "second"));
  ASSERT_TRUE(a->Realloc(&five, 1));
  ASSERT_EQ(a->GetNumof(), 5);
  EXPECT_STREQ(a->GetString(0)->Get(), "first");
  EXPECT_STREQ(a->GetString(1)->Get(), "second");
  // Grown from 2 to 5, elements 2 to 4 are real strings with empty text, not null.
  for (int i = 2; i < 5; ++i) EXPECT_STREQ(a->GetString(i)->Get(), "");
  ASSERT_TRUE(a->Realloc(&two, 1));
  EXPECT_EQ(a->GetNumof(), 2);
  // A size of zero empties the array and succeeds, while zero dimensions are refused below. Alloc
  // differs: there zero dimensions free the array and succeed.
  EXPECT_TRUE(a->Realloc(&zero, 1));
  EXPECT_EQ(a->GetNumof(), 0);
  EXPECT_FALSE(a->Realloc(&two, 0));
}

TEST_F(Views, StructMembersByTypeWithRangeMessage)
{
  int32_t n = pages.CreateStructPage(0, false);
  IVMStruct* s = views::StructView(&pages, n);
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s->GetStructName(), "Point");
  EXPECT_EQ(s->GetNumof(), 3);
  EXPECT_TRUE(s->SetInt(0, 4));
  EXPECT_EQ(*s->GetIntAddress(0), 4);
  EXPECT_EQ(s->GetFloatAddress(0), nullptr);
  EXPECT_TRUE(s->SetString(1, "member"));
  EXPECT_STREQ(s->GetString(1)->Get(), "member");
  // An array member has a view before it is allocated, with zero elements.
  ASSERT_NE(s->GetArray(2), nullptr);
  EXPECT_EQ(s->GetArray(2)->GetNumof(), 0);
  EXPECT_TRUE(Shown().empty());
  // The members are 0 to 2, so 3 is the first index out of range. It gives -1 and the struct's own
  // message text.
  EXPECT_EQ(s->GetMemberType(3), -1);
  EXPECT_EQ(Shown(), std::vector<std::string>{"データ範囲外のアクセス【 IVMStruct 】"});

  // Type 17 needs a struct number to have a name; the int array has none and gives null.
  IVMArray* points = Array(17, 0);
  EXPECT_STREQ(points->GetStructName(), "Point");
  EXPECT_EQ(Array(14)->GetStructName(), nullptr);
}

TEST(MachineViews, GlobalsAndFunctionNamesThroughTheMachine)
{
  testsupport::fakes::MachineRunner run;
  run.SetProgram(
      "global n: int = 3\nglobal s: string = \"g\"\nglobal a: int[]\n"
      "function main int()\n PUSH 0\n RETURN\nend\nfunction Helper void()\n RETURN\nend\n");
  ASSERT_TRUE(run.InitAndRun());
  GUID gid = IID_IVMGlobal, fid = IID_IVMFuncList;
  auto* g = static_cast<IVMGlobal*>(run.Machine().GetInterface(&gid));
  auto* f = static_cast<IVMFuncList*>(run.Machine().GetInterface(&fid));
  ASSERT_NE(g, nullptr);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(g, run.Machine().GetInterface(&gid));

  EXPECT_EQ(g->GetNumof(), 3);
  EXPECT_STREQ(g->GetName(1), "s");
  EXPECT_EQ(g->GetType(2), 14);
  // What Get returns depends on the global's type: the address of the value for an int, a string
  // view for a string. The cast has to match.
  EXPECT_EQ(*static_cast<int*>(g->Get(0)), 3);
  int seven = 7;
  EXPECT_TRUE(g->Set(0, &seven));
  EXPECT_EQ(run.Global(0), 7);
  char text[] = "set";
  EXPECT_TRUE(g->Set(1, text));
  EXPECT_STREQ(static_cast<IString*>(g->Get(1))->Get(), "set");
  EXPECT_NE(g->Get(2), nullptr);
  // Checked here so that the list compared below holds just the three failures that follow.
  EXPECT_TRUE(run.Errors().empty());

  // One failure for each message, in order: an array can't be set as a whole, Get goes one past
  // the last global, and GetName takes a negative index. The two range texts are spelled
  // differently.
  EXPECT_FALSE(g->Set(2, &seven));
  EXPECT_EQ(g->Get(3), nullptr);
  EXPECT_EQ(g->GetName(-1), nullptr);
  EXPECT_EQ(run.Errors(),
            (std::vector<std::string>{"このメンバには設定できない【IVMGlobal】", "データ範囲外のアクセス【IVMGlobal】",
                                      "データー範囲外のアクセス【IVMGlobal】"}));

  int helper = f->Find("Helper");
  ASSERT_GE(helper, 0);
  EXPECT_STREQ(f->GetName(helper), "Helper");
  // The lookup is case-sensitive, and a missing name gives -1 without a match to the nearest one.
  EXPECT_EQ(f->Find("helper"), -1);
  EXPECT_EQ(f->GetName(f->GetNumof()), nullptr);
}

}  // namespace
