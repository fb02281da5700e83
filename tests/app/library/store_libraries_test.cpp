// "MsgSkip" and "CommonSystemData" as the program calls them: through their dispatchers,
// with reference arguments written only on success.
#include <gtest/gtest.h>

#include "app/library/store_libraries.h"
#include "services/msgskip/msg_skip.h"
#include "shell/commonsystemdata/common_system_data.h"
#include "shell/components/shell_components.h"
#include "tests/app/library/argument_values.h"
#include "tests/vm/pages/page_host_double.h"
#include "vm/hll/active_machine.h"
#include "vm/pages/page_manager.h"
#include "vm/views/script_views.h"

namespace {

using namespace korv43vm;
using namespace shelllibs_test;

class StoreLibraries : public ::testing::Test {
protected:
  // Both libraries' dispatchers share one signature, so a single helper serves them and gives each
  // call a fresh result record.
  CHLLNativeValue Call(CHLLNativeValue* (*dispatch)(CHLLNativeValue*, int, CHLLArgs*), int index, CHLLArgs args)
  {
    CHLLNativeValue r;
    dispatch(&r, index, &args);
    return r;
  }
  CHLLNativeValue Skip(int index, CHLLArgs args) { return Call(shelllibs::MsgSkip_Dispatch, index, std::move(args)); }
  CHLLNativeValue Common(int index, CHLLArgs args)
  {
    return Call(shelllibs::CommonSystemData_Dispatch, index, std::move(args));
  }
  // Both stores are global to the process; destroying them lets each test begin in the state
  // without a store that its first checks expect.
  void TearDown() override
  {
    components::DestroyMessageSkipStore();
    commonsystemdata::DestroyCommonSystemData();
  }

  pages_test::HostDouble host;
  CPageManager pages{&host};
  hll::CActiveScope active{&pages, nullptr};
};

TEST_F(StoreLibraries, MsgSkipAnswersZeroWithoutAStoreAndReadsItsBits)
{
  EXPECT_EQ(Skip(1, {Int(0)}).GetInt(), 0);
  EXPECT_EQ(Skip(3, {Str("n"), Int(1), Int(1)}).GetInt(), 0);
  ASSERT_TRUE(components::CreateMessageSkipStore({}));
  ASSERT_TRUE(components::MessageSkipStore()->Init("", 16));
  EXPECT_EQ(Skip(0, {Int(3)}).type, kTypeVoid);
  EXPECT_EQ(Skip(1, {Int(3)}).GetInt(), 1);
  // Marking 3 must not touch its neighbour 4.
  EXPECT_EQ(Skip(1, {Int(4)}).GetInt(), 0);
  // The flag is set and queried with the same name and numbers; the earlier query before the store
  // existed had to answer 0.
  Skip(2, {Str("n"), Int(1), Int(8)});
  const CHLLNativeValue r = Skip(3, {Str("n"), Int(1), Int(8)});
  EXPECT_EQ(r.type, kTypeInt);
  EXPECT_EQ(r.GetInt(), 1);
  EXPECT_EQ(Skip(4, {}).type, -1);
}

TEST_F(StoreLibraries, CommonDataGettersWriteTheirVariableOnlyForTheStoredType)
{
  EXPECT_FALSE(Common(1, {}).GetBool()) << "no object";
  EXPECT_FALSE(Common(2, {Str("i"), Int(1)}).GetBool());
  ASSERT_TRUE(commonsystemdata::CreateCommonSystemData());
  EXPECT_TRUE(Common(1, {}).GetBool()) << "no file named";
  // The setters 2 to 5 take int, float, string and bool, and the getters 6 to 9 follow in the same
  // order, so setter 4 pairs with getter 8.
  EXPECT_TRUE(Common(2, {Str("i"), Int(7)}).GetBool());
  EXPECT_TRUE(Common(3, {Str("f"), Float(2.5f)}).GetBool());
  EXPECT_TRUE(Common(4, {Str("s"), Str("text")}).GetBool());
  EXPECT_TRUE(Common(5, {Str("b"), Bool(true)}).GetBool());
  // "i" already holds an int, so a float under that name is refused. The later read of 7 shows
  // that the stored value survived the attempt.
  EXPECT_FALSE(Common(3, {Str("i"), Float(1.0f)}).GetBool());

  // The int and the string start with values that are never stored, so a getter that fails but
  // still writes would be noticed.
  CHLLValue i, f, b, s;
  i.MakeRefInt(-1);
  i.type = kTypeRefInt;
  f.MakeRefInt(0);
  f.type = kTypeRefFloat;
  b.MakeRefInt(0);
  b.type = kTypeRefBool;
  s.SetString("old");
  s.type = kTypeRefString;
  // "f" holds 2.5, and asking for it as an int is refused rather than converted, so the variable
  // stays at -1 and does not become 2.
  EXPECT_FALSE(Common(6, {Str("f"), i}).GetBool());
  EXPECT_EQ(i.GetInt(), -1) << "untouched";
  EXPECT_TRUE(Common(6, {Str("i"), i}).GetBool());
  EXPECT_EQ(i.GetInt(), 7);
  EXPECT_TRUE(Common(7, {Str("f"), f}).GetBool());
  EXPECT_EQ(f.GetFloat(), 2.5f);
  EXPECT_TRUE(Common(9, {Str("b"), b}).GetBool());
  EXPECT_TRUE(b.GetBool());
  // The same variable is used for a refused read and then a good one: it keeps "old" first and is
  // replaced by "text" afterwards.
  EXPECT_FALSE(Common(8, {Str("i"), s}).GetBool());
  EXPECT_EQ(s.GetString(), "old");
  EXPECT_TRUE(Common(8, {Str("s"), s}).GetBool());
  EXPECT_EQ(s.GetString(), "text");
  EXPECT_EQ(Common(10, {}).type, -1);
  // The argument lists held only copies of these records, so each one is released once, after the
  // last call that uses it.
  for (CHLLValue* v : {&i, &f, &b, &s}) v->Release();
}

}  // namespace
