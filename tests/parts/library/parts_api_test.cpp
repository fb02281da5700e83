#include <gtest/gtest.h>

#include "parts/engine/parts_engine.h"
#include "parts/library/parts_engine_dispatch.h"

using namespace korv43vm;

TEST(PartsEngineLibrary, RegisteredUnderItsNameAndAnswersInvalidOnlyOutsideItsNumbers)
{
  parts::library::RegisterScriptLibraries();
  HLLDispatcher d = korv43vm::hll::CHLLBinder("PartsEngine").FindDispatcher();
  ASSERT_EQ(d, &PartsEngine_Dispatch);
  ASSERT_EQ(parts::library::GetBoundPartsEngine(), nullptr);
  // Without an engine every function answers its default, typed; only numbers outside
  // 0-668 fail.
  const struct {
    int index;
    int32_t type;
  } cases[] = {{-1, -1}, {669, -1}, {INT32_MIN, -1}, {0, kTypeVoid}, {3, kTypeBool}, {668, kTypeBool}};
  for (const auto& c : cases) {
    CHLLArgs args(16);
    CHLLNativeValue result;
    result.type = 99;  // the dispatcher must always set it
    EXPECT_EQ(d(&result, c.index, &args), &result);
    EXPECT_EQ(result.type, c.type) << c.index;
  }
}
