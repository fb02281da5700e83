// The "PellixSpriteEngine" dispatcher: each index reaches its function of the bound
// engine with arguments read by type and a result record of the function's type.
#include "graphics/spriteengine/library/sprite_engine_library.h"

#include <functional>

#include "tests/graphics/spriteengine/engine_fixture.h"
#include "vm/hll/hll_binder.h"
#include "vm/hll/hll_value.h"

namespace spriteengine_test {
namespace {

using korv43vm::CHLLArgs;
using korv43vm::CHLLNativeValue;
using korv43vm::CHLLValue;

// Int, Bool and Float wrap the setter calls in an expression, so an argument list can be written
// inline as {Int(7), Int(-3)}. The setter used picks the argument's type, so a test must choose
// the helper that matches the function's parameter.
CHLLValue Int(int v)
{
  CHLLValue r;
  r.SetInt(v);
  return r;
}
CHLLValue Bool(bool v)
{
  CHLLValue r;
  r.SetBool(v);
  return r;
}
CHLLValue Float(float v)
{
  CHLLValue r;
  r.SetFloat(v);
  return r;
}

class LibraryTest : public EngineTest {
protected:
  // Runs once before the suite's tests, because Call finds the dispatcher by the library's name
  // and needs it registered by then.
  static void SetUpTestSuite() { spriteengine::RegisterScriptLibrary(); }
  void TearDown() override
  {
    // The binding is not part of the fixture and would outlast the test, so it is cleared before
    // the base class tears down.
    spriteengine::BindSpriteEngine(nullptr);
    EngineTest::TearDown();
  }

  // A new engine, bound to the library.
  spriteengine::CMerritEngine* Start()
  {
    // The qualified name is needed: this Start hides the base one, and a plain call would recurse.
    spriteengine::CMerritEngine* engine = EngineTest::Start();
    spriteengine::BindSpriteEngine(engine);
    return engine;
  }

  // Takes the arguments by value, so the dispatcher gets the address of a private copy and a table
  // row passed in stays as written.
  CHLLNativeValue Call(int index, CHLLArgs args = {})
  {
    const korv43vm::HLLDispatcher dispatch = korv43vm::hll::CHLLBinder("PellixSpriteEngine").FindDispatcher();
    CHLLNativeValue result;
    EXPECT_TRUE(dispatch);
    // EXPECT_TRUE does not stop the test, so this guard keeps a failed lookup from calling an
    // empty dispatcher.
    if (dispatch) dispatch(&result, index, &args);
    return result;
  }
};

TEST_F(LibraryTest, EveryIndexReachesItsFunction)
{
  spriteengine::CMerritEngine* engine = Start();
  using korv43vm::kTypeBool;
  using korv43vm::kTypeFloat;
  using korv43vm::kTypeInt;
  using korv43vm::kTypeVoid;
  // The rows share one engine and run in order, so each may build on those before it: index 0
  // brings the pacing count to 1 and index 3 to 2, and index 10 answers 0 because index 9 has just
  // switched the adaptive wait off.
  struct Case {
    int index;
    CHLLArgs args;
    int32_t type;
    int32_t value;
    // Checked after the call; null where the result record alone is tested.
    std::function<bool()> effect;
  } cases[] = {
      {0, {}, kTypeInt, 0, [&] { return engine->GetPacingFrameCount() == 1; }},  // no scene: not built
      {1, {}, kTypeFloat, 0, nullptr},
      {2, {Int(1)}, kTypeBool, 0, nullptr},
      {3, {Float(0.5f)}, kTypeBool, 0, [&] { return engine->GetPacingFrameCount() == 2; }},
      {4, {}, kTypeBool, 0, nullptr},
      {5,
       {Int(7), Int(-3)},
       kTypeVoid,
       0,
       [&] { return engine->GetSceneOffsetX() == 7 && engine->GetSceneOffsetY() == -3; }},
      {6, {Bool(false)}, kTypeBool, 1, [&] { return !engine->IsKeepSnapshot(); }},
      {7, {}, kTypeBool, 0, nullptr},
      {8,
       {},
       kTypeVoid,
       0,
       [&] {
         // The adaptive wait is slept even at 0, then 1 ms. This row must precede index 9: with
         // the adaptive wait off, only the 1 would be recorded.
         return m_sleeps == std::vector<uint32_t>{0, 1};
       }},
      {9, {Bool(false)}, kTypeVoid, 0, [&] { return !engine->IsAdaptiveWait(); }},
      {10, {}, kTypeBool, 0, nullptr},
      {11, {Bool(true)}, kTypeVoid, 0, [&] { return engine->IsInactiveWait(); }},
      {12, {}, kTypeBool, 1, nullptr},
      {13, {Bool(true)}, kTypeVoid, 0, [&] { return engine->IsSkipRequest(); }},
      {14, {}, kTypeBool, 1, nullptr},
      {15, {Bool(false)}, kTypeVoid, 0, [&] { return !engine->IsSkipAllowed(); }},
      {16, {}, kTypeBool, 0, nullptr},
      {17, {Bool(true)}, kTypeVoid, 0, [&] { return engine->IsSkipSuspended(); }},
      {18, {}, kTypeBool, 1, nullptr},
      {19, {}, kTypeInt, 0, nullptr},
  };
  for (Case& c : cases) {
    const CHLLNativeValue r = Call(c.index, c.args);
    EXPECT_EQ(r.type, c.type) << c.index;
    // The 0 in a void row is a filler and is not compared.
    if (c.type != kTypeVoid) {
      EXPECT_EQ(r.value, c.value) << c.index;
    }
    if (c.effect) {
      EXPECT_TRUE(c.effect()) << c.index;
    }
  }
}

TEST_F(LibraryTest, UnknownIndexesAndMissingArgumentsAreInvalid)
{
  Start();
  // The valid indexes are 0 to 19, so -1 and 20 are the nearest ones outside at either end.
  for (int index : {-1, 20, 1000}) EXPECT_EQ(Call(index).type, -1) << index;
  EXPECT_EQ(Call(5, {Int(1)}).type, -1) << "SetSceneOffset takes two";
}

TEST_F(LibraryTest, TheFunctionsWorkOnTheBoundEngineOnly)
{
  spriteengine::CMerritEngine* first = Start();
  spriteengine::CMerritEngine other;
  spriteengine::BindSpriteEngine(&other);
  Call(5, {Int(7), Int(9)});
  EXPECT_EQ(other.GetSceneOffsetX(), 7);
  EXPECT_EQ(other.GetSceneOffsetY(), 9);
  EXPECT_EQ(first->GetSceneOffsetX(), 0) << "the engine bound before is not reached";
  // Rebinding also takes the library off `other`, a local that is destroyed before TearDown clears
  // the binding.
  spriteengine::BindSpriteEngine(first);
  Call(5, {Int(1), Int(2)});
  EXPECT_EQ(first->GetSceneOffsetX(), 1);
  EXPECT_EQ(other.GetSceneOffsetX(), 7);
}

TEST_F(LibraryTest, WithoutAnEngineEveryFunctionAnswersItsEmptyValue)
{
  Start();
  // Unbinding after a real binding shows that the earlier engine is no longer used.
  spriteengine::BindSpriteEngine(nullptr);
  EXPECT_EQ(Call(0).type, korv43vm::kTypeInt);
  EXPECT_EQ(Call(0).value, 0);
  EXPECT_EQ(Call(1).type, korv43vm::kTypeFloat);
  // Passing false shows that the 1 is the function's own answer and not its argument handed back.
  EXPECT_EQ(Call(6, {Bool(false)}).value, 1) << "SetKeepSnapshot is always true";
  EXPECT_EQ(Call(7).value, 0);
  // Still the function's own type, unlike the -1 of an invalid call.
  EXPECT_EQ(Call(8).type, korv43vm::kTypeVoid);
}

}  // namespace
}  // namespace spriteengine_test
