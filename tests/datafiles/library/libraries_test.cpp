/*
 * Checks the layer between the script machine and the data-file libraries: finding a library by
 * name, calling a function by index, and converting arguments and results. Call() looks up the
 * dispatcher through the binder and passes it a result to fill and an argument list, while the
 * fixture provides the active page table and the writer slot those calls rely on. The tests cover
 * typed results, the values answered for ids with no data behind them, and the answer to bad
 * indexes or too few arguments.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "datafiles/deftext/exwriter.h"
#include "datafiles/library/datafile_libraries.h"
#include "datafiles/library/exwriter_library.h"
#include "datafiles/library/main_ex_library.h"
#include "tests/vm/pages/page_host_double.h"
#include "vm/hll/active_machine.h"
#include "vm/hll/hll_binder.h"
#include "vm/pages/page_manager.h"
#include "vm/views/script_views.h"

using namespace korv43vm;

namespace {

// Calls the registered libraries through the dispatchers the binder finds, as CALLHLL
// does, over an active page table.
class Libraries : public ::testing::Test {
protected:
  // Registration is done once for the suite because the binder looks the libraries up by name; the
  // writer slot is bound anew for each test.
  static void SetUpTestSuite() { datafiles::library::RegisterScriptLibraries(); }
  void SetUp() override { exfile::exwriter::BindWriterSlot(&writers); }
  void TearDown() override { exfile::exwriter::BindWriterSlot(nullptr); }

  CHLLValue Int(int32_t v)
  {
    CHLLValue r;
    r.SetInt(v);
    return r;
  }
  CHLLValue Text(const char* s)
  {
    CHLLValue r;
    r.SetString(s);
    return r;
  }
  exfile::CEXWriterSlot writers;  // the library's current writer
  // Returns the raw native result. When it is a string, the caller has to call Release on it after
  // reading the text.
  CHLLNativeValue Call(const char* library, int index, CHLLArgs args)
  {
    HLLDispatcher d = korv43vm::hll::CHLLBinder(library).FindDispatcher();
    CHLLNativeValue result;
    result.type = 99;  // the dispatcher must always set it
    CHLLNativeValue* r = d(&result, index, &args);
    // The dispatcher answers with the pointer it was given, not with storage of its own.
    EXPECT_EQ(r, &result);
    return result;
  }
  std::string TextOf(const CHLLValue& v) { return v.GetString(); }

  pages_test::HostDouble host;
  // Declaration order matters: the page manager is given the host and the active scope the page
  // manager, so each is built after what it needs and destroyed before it.
  CPageManager pages{&host};
  hll::CActiveScope active{&pages, nullptr};
};

// Lets tests name a function instead of fixing its index. An unknown name gives -1, which the
// dispatcher answers as invalid.
int MainEXIndex(const char* name)
{
  for (int i = 0; i < mainex::kFunctionCount; ++i) {
    if (std::strcmp(mainex::kFunctionNames[i], name) == 0) return i;
  }
  return -1;
}

TEST_F(Libraries, TableRowsConvertArgumentsAndResultsByTheFunctionsTypes)
{
  EXPECT_EQ(Call("EXWriter", 0, {}).type, 0);                            // Create: void
  CHLLNativeValue set = Call("EXWriter", 9, {Text("answer"), Int(42)});  // SetInt(path, int)
  EXPECT_EQ(set.type, 47);
  EXPECT_EQ(set.value, 1);
  // The argument list receives a copy of this value, yet the text is read back through the
  // original, so both must refer to the same string.
  CHLLValue out = Text("");
  CHLLNativeValue got = Call("EXWriter", 5, {out});  // GetText(IString*)
  EXPECT_EQ(got.type, 47);
  EXPECT_NE(TextOf(out).find("answer"), std::string::npos) << TextOf(out);
  Call("EXWriter", 3, {});  // Release

  CHLLNativeValue count = Call("OPKFactory", 2, {Int(0)});  // GetCount(id): no factory, 0
  EXPECT_EQ(count.type, 10);
  EXPECT_EQ(count.value, 0);
  CHLLNativeValue name = Call("OPKFactory", 3, {Int(0), Int(0)});  // GetName: string result
  EXPECT_EQ(name.type, 12);
  EXPECT_EQ(TextOf(name), "");
  name.Release();

  int getString = MainEXIndex("GetString");
  ASSERT_GE(getString, 0);
  // Nothing is bound to id 12345, so the second argument comes back as the result.
  CHLLNativeValue fallback = Call("MainEXFile", getString, {Text("no.such"), Text("default"), Int(12345)});
  EXPECT_EQ(fallback.type, 12);
  EXPECT_EQ(TextOf(fallback), "default");
  fallback.Release();
}

TEST_F(Libraries, MainEXFileCallsOnUnboundIdsAnswerTheLastColumn)
{
  CHLLValue name = Text("n"), id = Int(12345), two = Int(2), dflt = Text("d"), blank;
  CHLLValue half;
  half.SetFloat(0.5f);
  // Each row names a function index, its arguments and the expected result type, then the value in
  // i, f or s according to that type. Lookups with a default return it, as index 12 returns its 2.
  // Counts answer 0, and the searches at 21 to 23 answer -1.
  struct Case {
    int index;
    CHLLArgs args;
    int type;
    int i;
    float f = 0.0f;
    std::string s = {};
  } cases[] = {
      {4, {name, id}, kTypeInt, 0},
      {5, {name, id}, kTypeInt, 0},
      {6, {name, id}, kTypeInt, 0},
      {7, {name, two, id}, kTypeInt, 0},
      {8, {name, two, two, id}, kTypeInt, 0},
      {9, {name, id}, kTypeBool, 0},
      {12, {name, two, id}, kTypeInt, 2},
      {13, {name, half, id}, kTypeFloat, 0, 0.5f},
      {14, {name, dflt, id}, kTypeString, 0, 0, "d"},
      {15, {name, two, two, id}, kTypeInt, 2},
      {17, {name, two, dflt, id}, kTypeString, 0, 0, "d"},
      {18, {name, two, two, two, id}, kTypeInt, 2},
      {19, {name, two, two, half, id}, kTypeFloat, 0, 0.5f},
      {21, {name, two, id}, kTypeInt, -1},
      {22, {name, dflt, id}, kTypeInt, -1},
      {23, {name, dflt, id}, kTypeInt, -1},
      {24, {name, id}, kTypeInt, 0},
      {28, {name, blank, id}, kTypeBool, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(mainex::kFunctionNames[c.index]);
    CHLLNativeValue r = Call("MainEXFile", c.index, c.args);
    ASSERT_EQ(r.type, c.type);
    if (c.type == kTypeString) {
      EXPECT_EQ(TextOf(r), c.s);
      r.Release();
    } else if (c.type == kTypeFloat) {
      // 0.5 has an exact binary form, so comparing for equality is sound here.
      EXPECT_EQ(r.GetFloat(), c.f);
    } else {
      EXPECT_EQ(r.value, c.i);
    }
  }
  EXPECT_STREQ(mainex::kFunctionNames[29], "GetDefineNames");
}

TEST_F(Libraries, UnknownIndexesAndShortArgumentListsAnswerInvalid)
{
  for (const char* library : {"EXWriter", "OPKFactory", "MainEXFile"}) {
    SCOPED_TRACE(library);
    // An index below the table and one far beyond it must both be refused. Type -1 marks the
    // refusal and differs from the 0 of a void result.
    EXPECT_EQ(Call(library, -1, {}).type, -1);
    EXPECT_EQ(Call(library, 1000, {}).type, -1);
  }
  EXPECT_EQ(Call("EXWriter", 9, {Text("answer")}).type, -1);  // SetInt needs two
  EXPECT_EQ(Call("OPKFactory", 3, {Int(0)}).type, -1);
  EXPECT_EQ(Call("MainEXFile", MainEXIndex("GetString"), {Text("a")}).type, -1);
}

}  // namespace
