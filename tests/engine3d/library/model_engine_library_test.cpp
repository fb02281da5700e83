// The "GavrelModelEngine" library: index 0 runs the registry's frame steps and answers a
// bool; any other index is an invalid call.
#include <gtest/gtest.h>

#include "engine3d/core/model_registry.h"
#include "engine3d/library/model_engine_library.h"
#include "vm/hll/hll_binder.h"
#include "vm/hll/hll_value.h"
#include "vm/image/type_codes.h"

namespace {

// Stands for a registered model: it counts its steps and answers a fixed result, so a test can see
// how far the registry got.
class CCountingModel final : public IGavrelModel {
public:
  explicit CCountingModel(bool result) : m_result(result) {}
  bool Update() override
  {
    ++steps;
    return m_result;
  }
  int steps = 0;

private:
  bool m_result;
};

korv43vm::CHLLNativeValue Call(int index)
{
  // The library has to be registered before the binder can find its dispatcher by name.
  engine3d::library::RegisterModelEngineLibrary();
  const korv43vm::HLLDispatcher dispatch = korv43vm::hll::CHLLBinder("GavrelModelEngine").FindDispatcher();
  korv43vm::CHLLNativeValue result;
  korv43vm::CHLLArgs args;
  EXPECT_TRUE(dispatch);
  if (dispatch) dispatch(&result, index, &args);
  return result;
}

TEST(ModelEngineLibrary, UpdateRunsTheRegisteredStepsUntilOneFails)
{
  // Starts from no registry at all, whatever an earlier test in this process left behind.
  engine3d::core::DestroyModelRegistry();
  korv43vm::CHLLNativeValue r = Call(0);
  EXPECT_EQ(r.type, korv43vm::kTypeBool);
  EXPECT_TRUE(r.GetBool()) << "no registry";

  ASSERT_TRUE(engine3d::core::CreateModelRegistry());
  EXPECT_TRUE(Call(0).GetBool()) << "nothing registered";
  CCountingModel failing(false), second(true);
  // The failing model is added first, so its false must end the round before the second model is
  // reached: one step against none.
  engine3d::core::ProcessModelRegistry()->Add(&failing);
  engine3d::core::ProcessModelRegistry()->Add(&second);
  r = Call(0);
  EXPECT_EQ(r.type, korv43vm::kTypeBool);
  EXPECT_FALSE(r.GetBool());
  EXPECT_EQ(failing.steps, 1);
  EXPECT_EQ(second.steps, 0);
  // The registry holds pointers to the two local models, so it is destroyed while they still
  // exist.
  engine3d::core::DestroyModelRegistry();
}

TEST(ModelEngineLibrary, OtherIndexesAreInvalid)
{
  // Checks both neighbours of the one valid index, 0, and a distant one.
  for (int index : {-1, 1, 100}) EXPECT_EQ(Call(index).type, -1) << index;
}

}  // namespace
