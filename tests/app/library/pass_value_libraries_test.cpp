// "PassRegister" and "VSFile" as the program calls them: through their dispatchers, with
// reference arguments written only when a value was read.
#include <gtest/gtest.h>

#include "app/library/pass_value_libraries.h"
#include "shell/passregister/pass_register.h"
#include "shell/vsfile/vs_file.h"
#include "tests/app/library/argument_values.h"
#include "tests/shell/support/shell_test_support.h"
#include "tests/vm/pages/page_host_double.h"
#include "vm/hll/active_machine.h"
#include "vm/pages/page_manager.h"

namespace {

using namespace korv43vm;
using namespace shelllibs_test;

class PassValueLibraries : public ::testing::Test {
protected:
  CHLLNativeValue Pass(int index, CHLLArgs args)
  {
    CHLLNativeValue r;
    shelllibs::PassRegister_Dispatch(&r, index, &args);
    return r;
  }
  CHLLNativeValue Vsf(int index, CHLLArgs args)
  {
    CHLLNativeValue r;
    shelllibs::VSFile_Dispatch(&r, index, &args);
    return r;
  }
  // Both objects are global to the process. TearDown also runs after a failed ASSERT, so the next
  // test starts without them either way.
  void TearDown() override
  {
    passregister::DestroyManager();
    vsfile::DestroyVSFile();
  }

  pages_test::HostDouble host;
  CPageManager pages{&host};
  hll::CActiveScope active{&pages, nullptr};
};

TEST_F(PassValueLibraries, AnswerFalseWithoutTheirObjects)
{
  // The arguments are well formed, so false comes from the missing object alone. An index without
  // a function is told apart by its type, -1.
  EXPECT_FALSE(Pass(0, {Int(1), Str("p")}).GetBool());
  EXPECT_FALSE(Pass(6, {Int(1), Int(1)}).GetBool());
  EXPECT_FALSE(Vsf(0, {Str("v")}).GetBool());
  EXPECT_FALSE(Vsf(2, {}).GetBool());
  EXPECT_EQ(Pass(8, {}).type, -1);
  EXPECT_EQ(Vsf(11, {}).type, -1);
}

TEST_F(PassValueLibraries, PassRegisterWithoutASaveFolderRefusesChanges)
{
  shell_test::NoticeRecorder notices;
  // The null argument leaves the manager without a save folder.
  ASSERT_TRUE(passregister::CreateManager(nullptr));
  EXPECT_FALSE(Pass(1, {Int(1), Int(5)}).GetBool()) << "no name yet";
  EXPECT_TRUE(Pass(0, {Int(1), Str("p.psr")}).GetBool());
  EXPECT_FALSE(Pass(1, {Int(1), Int(5)}).GetBool()) << "no folder to keep it in";
  // The name given earlier stays registered although the change after it was refused.
  EXPECT_EQ(passregister::GetManager()->Get(1).FileName(), "p.psr");
}

TEST_F(PassValueLibraries, ValuesRoundTripThroughReferenceArguments)
{
  shell_test::TempFolder dir;
  const std::string path = dir.System("v.vsf");
  ASSERT_TRUE(vsfile::CreateVSFile());
  ASSERT_TRUE(Vsf(0, {Str(path)}).GetBool());
  CHLLValue f;
  f.SetFloat(2.5f);
  CHLLValue b;
  b.SetBool(true);
  // Values are stored one after another without names, here int, string, bool, float, and must be
  // read back in that same order.
  ASSERT_TRUE(Vsf(4, {Int(5)}).GetBool());
  ASSERT_TRUE(Vsf(6, {Str("abc")}).GetBool());
  ASSERT_TRUE(Vsf(3, {b}).GetBool());
  ASSERT_TRUE(Vsf(5, {f}).GetBool());
  ASSERT_TRUE(Vsf(1, {Str(path)}).GetBool()) << "writes the pending file first";

  CHLLValue i, rf, rb, s;
  i.MakeRefInt(-1);
  i.type = kTypeRefInt;
  // Float and bool variables are also made through MakeRefInt and then retyped; this works because
  // an int 0 has the same bits as 0.0f.
  rf.MakeRefInt(0);
  rf.type = kTypeRefFloat;
  rb.MakeRefInt(0);
  rb.type = kTypeRefBool;
  s.SetString("old");
  s.type = kTypeRefString;
  // A read of the wrong type fails and leaves the variable alone.
  EXPECT_FALSE(Vsf(10, {s}).GetBool()) << "an int is next";
  EXPECT_EQ(s.GetString(), "old");
  // Opening again starts from the first value, so the test does not depend on where the failed
  // read left the position.
  ASSERT_TRUE(Vsf(1, {Str(path)}).GetBool());
  EXPECT_TRUE(Vsf(8, {i}).GetBool());
  EXPECT_EQ(i.GetInt(), 5);
  EXPECT_TRUE(Vsf(10, {s}).GetBool());
  EXPECT_EQ(s.GetString(), "abc");
  EXPECT_TRUE(Vsf(7, {rb}).GetBool());
  EXPECT_TRUE(rb.GetBool());
  EXPECT_TRUE(Vsf(9, {rf}).GetBool());
  EXPECT_EQ(rf.GetFloat(), 2.5f);
  // All four values have been read, so a fifth read fails, and the variable keeps the 5 from the
  // first one.
  EXPECT_FALSE(Vsf(8, {i}).GetBool());
  EXPECT_EQ(i.GetInt(), 5);
  EXPECT_TRUE(Vsf(2, {}).GetBool());
  for (CHLLValue* v : {&i, &rf, &rb, &s}) v->Release();
}

}  // namespace
