// "OstrelInputEngine" through its dispatcher: neutral answers without an engine, and
// reference arguments written only when the query succeeds.
#include <gtest/gtest.h>

#include "app/library/input_library.h"
#include "shell/ostrel/input_engine.h"
#include "tests/app/library/argument_values.h"
#include "tests/vm/pages/page_host_double.h"
#include "vm/hll/active_machine.h"
#include "vm/image/type_codes.h"
#include "vm/pages/page_manager.h"

namespace {

using namespace korv43vm;
using namespace shelllibs_test;

// The list is taken by value because the dispatcher wants a pointer it may write through, and the
// table rows are const.
CHLLNativeValue Call(int index, CHLLArgs args)
{
  CHLLNativeValue r;
  shelllibs::OstrelInputEngine_Dispatch(&r, index, &args);
  return r;
}

TEST(InputLibrary, WithoutTheEngineEveryFunctionAnswersNeutrally)
{
  pages_test::HostDouble host;
  CPageManager pages{&host};
  hll::CActiveScope active{&pages, nullptr};
  // The engine is global to the process, so one left by another test has to go first.
  ostrel::DestroyInputEngine();
  CHLLValue x, y;
  // Both variables start at 7, so a 0 found at the end must have been written by a call.
  x.MakeRefInt(7);
  y.MakeRefInt(7);
  x.type = y.type = kTypeRefInt;
  // The last two rows are refusals with type -1: 12 has no function, and function 0 is given one
  // argument where it takes two.
  const struct {
    int index;
    CHLLArgs args;
    int32_t type;
    int32_t value;
  } cases[] = {
      {0, {x, y}, kTypeBool, 0},
      {1, {Int(1), Int(2)}, kTypeBool, 0},
      {2, {Int(1)}, kTypeBool, 0},
      {3, {}, kTypeBool, 0},
      {4, {}, kTypeVoid, 0},
      {5, {}, kTypeVoid, 0},
      {6, {x, y}, kTypeVoid, 0},
      {7, {Int('A')}, kTypeBool, 0},
      {8, {}, kTypeVoid, 0},
      {9, {}, kTypeInt, 0},
      {10, {Int(0), Int(5)}, kTypeBool, 0},
      {11, {Int(0), Int(0)}, kTypeFloat, 0},
      {12, {}, -1, 0},
      {0, {x}, -1, 0},
  };
  for (const auto& c : cases) {
    const CHLLNativeValue r = Call(c.index, c.args);
    EXPECT_EQ(r.type, c.type) << c.index;
    EXPECT_EQ(r.value, c.value) << c.index;
  }
  // The rows hold copies of x and y that refer to the same variables, which is why the writes show
  // here and why each is released once, after the last call.
  EXPECT_EQ(x.GetInt(), 0) << "the wheel counts are written as 0";
  EXPECT_EQ(y.GetInt(), 0);
  x.Release();
  y.Release();
}

}  // namespace
