/*
 * Registers the script libraries, finds the dispatcher by library name and calls it directly with
 * indexes at and past the table's edges, expecting an invalid result each time.
 */
#include <gtest/gtest.h>

#include "parts/api/parts_engine_dispatch.h"

using namespace korv43vm;

TEST(PartsEngineLibrary, RegisteredUnderItsNameAndAnswersInvalidUntilTheEngineExists)
{
  parts::api::RegisterScriptLibraries();
  HLLDispatcher d = korv43vm::hll::CHLLBinder("PartsEngine").FindDispatcher();
  ASSERT_EQ(d, &PartsEngine_Dispatch);
  for (int index : {-1, 0, 668, 669}) {
    CHLLArgs args;
    CHLLNativeValue result;
    result.type = 99;  // the dispatcher must always set it
    EXPECT_EQ(d(&result, index, &args), &result);
    EXPECT_EQ(result.type, -1) << index;
  }
}
