/*
 * Calls the "ADVEngine" script library by function index, the way a script call reaches it, and
 * checks the type and value that come back. The fixture registers the library once, and Load binds
 * an engine holding a parsed function F. Without Load no engine is bound, which is the case the
 * first test covers.
 */
#include <gtest/gtest.h>

#include <string>

#include "scenario/advengine/adv_engine.h"
#include "scenario/advengine/library/adv_library.h"
#include "tests/vm/pages/page_host_double.h"
#include "vm/hll/active_machine.h"
#include "vm/hll/hll_binder.h"
#include "vm/image/type_codes.h"
#include "vm/pages/page_manager.h"

using namespace korv43vm;

namespace {

// Calls "ADVEngine" through the dispatcher the binder finds, over an active page table.
class ADVLibrary : public ::testing::Test {
protected:
  static void SetUpTestSuite() { advengine::RegisterScriptLibrary(); }
  void TearDown() override
  {
    // Unbound before the reference is dropped, so the library no longer refers to this engine and
    // the next test starts without one.
    advengine::BindADVEngine(nullptr);
    m_engine.Reset();
  }

  static CHLLValue Int(int32_t v)
  {
    CHLLValue r;
    r.SetInt(v);
    return r;
  }
  static CHLLValue Text(const char* s)
  {
    CHLLValue r;
    r.SetString(s);
    return r;
  }
  // A string result belongs to the caller, who must release it.
  CHLLNativeValue Call(int index, CHLLArgs args)
  {
    HLLDispatcher d = korv43vm::hll::CHLLBinder("ADVEngine").FindDispatcher();
    CHLLNativeValue result;
    result.type = 99;  // the dispatcher must always set it
    d(&result, index, &args);
    return result;
  }
  // ParseText has to come first, as ParseStatements works on the function it found. A failed
  // ASSERT here leaves only this helper, not the calling test.
  void Load(const std::string& text)
  {
    m_engine = common::CRef<advengine::CADVEngine>::Adopt(new advengine::CADVEngine);
    advengine::BindADVEngine(m_engine.Get());
    advengine::CFunctionSyntax& f = m_engine->Function();
    ASSERT_TRUE(f.ParseText(text, "F"));
    advengine::CToken failing;
    std::string error;
    ASSERT_TRUE(f.ParseStatements(failing, error));
  }

  common::CRef<advengine::CADVEngine> m_engine;
  pages_test::HostDouble host;
  // Members are destroyed in reverse order, so the active scope ends before the page table it
  // points to, and the table before its host.
  CPageManager pages{&host};
  hll::CActiveScope active{&pages, nullptr};
};

TEST_F(ADVLibrary, WithoutAnEngineEveryFunctionGivesItsDefault)
{
  struct Case {
    int index;
    CHLLArgs args;
    int type;
    int value;
  } cases[] = {
      {1, {Text("F")}, kTypeBool, 0},
      {4, {}, kTypeBool, 0},
      {5, {}, kTypeInt, 0},
      {8, {Int(0)}, kTypeInt, 0},
      {10, {Int(3)}, kTypeBool, 1},
      {12, {Int(0)}, kTypeInt, 0},
      {19, {Int(0)}, kTypeInt, 0},
      {3, {}, kTypeVoid, 0},
      {21, {}, -1, 0},
      {-1, {}, -1, 0},
      {6, {}, -1, 0},  // too few arguments
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.index);
    CHLLNativeValue r = Call(c.index, c.args);
    EXPECT_EQ(r.type, c.type);
    // Type -1 means the call reached no function: 21 and -1 are outside the known indexes, and 6
    // lacks its line argument. The value is not checked then.
    if (c.type != -1) {
      EXPECT_EQ(r.value, c.value);
    }
    for (CHLLValue& a : c.args) a.Release();
  }
}

TEST_F(ADVLibrary, LineQueriesAndReferenceArguments)
{
  // Gives statement 0, the message, 1, the call, and 2, the condition; the line arguments below
  // are these indexes.
  Load("void F [\"bgm\", \"Theme\"] { 'Hi' Foo(-3, \"s\", 2.5); if (G(\"x\") == 7) }");
  EXPECT_EQ(Call(5, {}).value, 3);
  EXPECT_EQ(Call(8, {Int(1)}).value, advengine::kLineCall);
  CHLLNativeValue text = Call(6, {Int(1)});
  EXPECT_EQ(text.GetString(), "Foo(-3, s, 2.5);");
  text.Release();
  CHLLNativeValue message = Call(9, {Int(0)});
  EXPECT_EQ(message.GetString(), "Hi");
  message.Release();
  EXPECT_EQ(Call(19, {Int(2)}).value, 7);
  CHLLNativeValue attribute = Call(20, {Text("bgm")});
  EXPECT_EQ(attribute.GetString(), "Theme");
  attribute.Release();

  CHLLValue refInt;
  // Starts at 99 so that the -3 read later can only come from the call.
  ASSERT_TRUE(refInt.MakeRefInt(99));
  refInt.type = kTypeRefInt;
  CHLLNativeValue ok = Call(13, {refInt, Int(1), Int(0)});
  EXPECT_EQ(ok.type, kTypeBool);
  EXPECT_EQ(ok.value, 1);
  EXPECT_EQ(*refInt.GetRefInt(), -3);
  // A failed conversion leaves the variable as it was.
  EXPECT_EQ(Call(13, {refInt, Int(1), Int(1)}).value, 0);
  EXPECT_EQ(*refInt.GetRefInt(), -3);
  refInt.Release();
}

}  // namespace
