// The "DunmereLogViewer" library as the machine calls it: through the dispatcher the binder
// finds for the name, over the process's viewer and a main system double.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contracts/mainsystem/guids.h"
#include "devtools/log_viewer/log_viewer.h"
#include "devtools/log_viewer/log_viewer_library.h"
#include "foundation/common/sjis.h"
#include "services/registry/interface_registry.h"
#include "tests/vm/pages/page_host_double.h"
#include "vm/hll/active_machine.h"
#include "vm/hll/hll_binder.h"
#include "vm/image/type_codes.h"

using namespace korv43vm;
using namespace log_viewer;

namespace {

// Counts the objects handed to the callback list and releases them at the end of the run.
class CCallbacks final : public ISetCallback {
public:
  void Add(IInterface* object) override { objects.push_back(object); }
  void ReleaseAll()
  {
    for (IInterface* o : objects) o->Release();
  }
  std::vector<IInterface*> objects;
};

class CMainDouble final : public IMainSystem {
public:
  void* GetInterface(const GUID* g) override
  {
    if (*g == guids::ISetCallback) return withCallbacks ? &callbacks : nullptr;
    if (*g == guids::IWindow) return withWindow ? this : nullptr;
    return nullptr;
  }
  CCallbacks callbacks;
  bool withCallbacks = true;
  bool withWindow = true;
};

class LogViewerLibrary : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(RegisterScriptLibrary()); }
  void SetUp() override
  {
    korv40::mainsystem::CreateInterfaceRegistry();
    korv40::mainsystem::GetInterfaceRegistry()->RegisterMainSystem() = &main;
    CreateLogViewer(0);
  }
  void TearDown() override
  {
    DestroyLogViewer();
    korv40::mainsystem::DestroyInterfaceRegistry();
  }

  CHLLValue Text(const std::string& s)
  {
    CHLLValue v;
    v.SetString(s);
    return v;
  }
  CHLLValue Int(int32_t i)
  {
    CHLLValue v;
    v.SetInt(i);
    return v;
  }
  CHLLNativeValue Call(int index, CHLLArgs args = {})
  {
    HLLDispatcher d = hll::CHLLBinder("DunmereLogViewer").FindDispatcher();
    CHLLNativeValue result;
    result.type = 99;
    EXPECT_EQ(d(&result, index, &args), &result);
    return result;
  }
  // The bool result of a call; fails when the result is no bool.
  bool Bool(int index, CHLLArgs args = {})
  {
    const CHLLNativeValue r = Call(index, std::move(args));
    EXPECT_EQ(r.type, kTypeBool) << index;
    return r.type == kTypeBool && r.value != 0;
  }

  CMainDouble main;
  pages_test::HostDouble host;
  CPageManager pages{&host};
  hll::CActiveScope active{&pages, nullptr};
};

TEST_F(LogViewerLibrary, TheSevenFunctionsDriveTheViewer)
{
  CLogViewer& viewer = *GetLogViewer();
  EXPECT_EQ(viewer.Title(), common::SJIS("ログビューワ"));
  EXPECT_TRUE(viewer.AutoScroll());
  EXPECT_FALSE(Bool(2));
  EXPECT_TRUE(Bool(1));  // closing a closed window
  EXPECT_TRUE(Bool(4, {Text("abc")}));
  EXPECT_TRUE(Bool(4, {Text("def\n")}));
  EXPECT_TRUE(Bool(4, {Int(42)}));  // an int argument is read as its text
  EXPECT_EQ(viewer.Log().Lines(), (std::vector<std::string>{"abcdef", "42"}));

  EXPECT_EQ(Call(3, {Text("first")}).type, kTypeVoid);
  EXPECT_EQ(Call(6, {Text("C:\\save")}).type, kTypeVoid);
  EXPECT_TRUE(Bool(0));
  EXPECT_TRUE(Bool(2));
  EXPECT_EQ(viewer.Window().Title(), "first");
  // A title set while open waits for the next open.
  Call(3, {Text("second")});
  EXPECT_EQ(viewer.Window().Title(), "first");
  EXPECT_TRUE(Bool(0));  // open while open
  EXPECT_EQ(viewer.Window().Title(), "first");
  EXPECT_EQ(viewer.Window().VBar().pos, 1);  // opened at the end with auto-scroll on

  EXPECT_TRUE(Bool(5));
  EXPECT_EQ(viewer.Log().Lines(), std::vector<std::string>{""});
  EXPECT_EQ(viewer.Window().VBar().count, 1);
  EXPECT_TRUE(Bool(1));
  EXPECT_FALSE(Bool(2));
  EXPECT_TRUE(Bool(0));
  EXPECT_EQ(viewer.Window().Title(), "second");

  for (int bad : {7, -1, 100}) EXPECT_EQ(Call(bad).type, -1) << bad;
  // Too few arguments fail the call too.
  EXPECT_EQ(Call(4).type, -1);
}

TEST_F(LogViewerLibrary, OpenNeedsTheMainSystemItsCallbackListAndWindow)
{
  main.withWindow = false;
  EXPECT_FALSE(Bool(0));
  main.withWindow = true;
  main.withCallbacks = false;
  EXPECT_FALSE(Bool(0));
  main.withCallbacks = true;
  korv40::mainsystem::GetInterfaceRegistry()->RegisterMainSystem() = nullptr;
  EXPECT_FALSE(Bool(0));
  EXPECT_FALSE(Bool(2));
}

TEST_F(LogViewerLibrary, TheFinaliserIsHandedOverOnceAndClosesTheWindow)
{
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(Bool(0));
    EXPECT_TRUE(Bool(1));
  }
  EXPECT_TRUE(Bool(0));
  ASSERT_EQ(main.callbacks.objects.size(), 1u);
  main.callbacks.ReleaseAll();
  EXPECT_FALSE(Bool(2));
  // The log outlives the window.
  EXPECT_TRUE(Bool(4, {Text("kept")}));
  EXPECT_EQ(GetLogViewer()->Log().Lines(), std::vector<std::string>{"kept"});
}

TEST_F(LogViewerLibrary, WithoutAViewerTheCallsAnswerFalse)
{
  DestroyLogViewer();
  EXPECT_FALSE(DestroyLogViewer());
  EXPECT_FALSE(Bool(0));
  EXPECT_TRUE(Bool(1));
  EXPECT_FALSE(Bool(4, {Text("x")}));
  EXPECT_FALSE(Bool(5));
  EXPECT_EQ(Call(3, {Text("t")}).type, kTypeVoid);
}

}  // namespace
