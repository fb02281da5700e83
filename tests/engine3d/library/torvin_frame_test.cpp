// The frame every "TorvinEngine" function runs in, checked over the whole table: numbers,
// result type codes, the defaults for a bad plug-in or instance, out-parameters left alone,
// the application binding and plug-in binding.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <vector>

#include "engine3d/library/torvin_bodies.h"
#include "tests/engine3d/library/torvin_fixture.h"
#include "tests/vm/pages/page_host_double.h"
#include "testsupport/engine3d/torvin_call_records.h"
#include "testsupport/fakes/table_calls.h"
#include "vm/hll/active_machine.h"
#include "vm/image/type_codes.h"

namespace {

using namespace korv43vm;
using engine3d::library::TorvinResult;
using engine3d::library::TorvinRow;
using engine3d::library::TorvinRows;
using engine3d::library::TorvinTarget;
using torvin_test::CTorvinRig;

// Argument records go straight to TorvinEngine_Dispatch, and the answers are compared with each
// row's own default, so loops over TorvinRows can cover the table without naming its functions.
// ArgsFor places the plug-in and instance numbers by the row's target, Call dispatches them, and
// IsDefault judges the answer. The bound application is state shared by the whole process: a
// CTorvinRig binds it when made and unbinds it when destroyed, so a test makes its rig before its
// first call. Out-parameters are checked by running whole programs instead, since their effect
// shows in a program's variables.
class TorvinFrame : public ::testing::Test {
protected:
  // Records for a row: `plugin` and `instance` where the row reads them, zeros and empty
  // texts elsewhere, references that designate nothing.
  static CHLLArgs ArgsFor(const TorvinRow& row, int32_t plugin, int32_t instance)
  {
    CHLLArgs args = testsupport::fakes::ZeroArguments(row);
    // A CodeInstance row has one argument in front of the plug-in, so its numbers go to indexes 1
    // and 2; an Instance row's go to 0 and 1.
    const size_t first = row.target == TorvinTarget::CodeInstance ? 1 : 0;
    // A row without a target may take no arguments at all, and then args[first] would lie outside
    // the list.
    if (row.target != TorvinTarget::None) args[first].SetInt(plugin);
    if (row.target == TorvinTarget::Instance || row.target == TorvinTarget::CodeInstance)
      args[first + 1].SetInt(instance);
    return args;
  }
  static CHLLNativeValue Call(int32_t number, CHLLArgs args)
  {
    return testsupport::fakes::CallTable(&TorvinEngine_Dispatch, number, std::move(args));
  }
  static bool IsDefault(const TorvinRow& row, CHLLNativeValue& r)
  {
    // The type code is compared before the value, because a zero alone cannot tell an int answer
    // from a bool one.
    if (r.type != engine3d::library::TorvinResultTypeCode(row.result)) return false;
    return testsupport::fakes::IsRowDefault(row, r);
  }

  // These three members are built in this order and destroyed in reverse, so the scope ends before
  // the page manager it points to, and the manager before its host.
  pages_test::HostDouble host;
  CPageManager pages{&host};
  hll::CActiveScope active{&pages, nullptr};
};

TEST_F(TorvinFrame, TheTableHasOneNamedRowPerNumberWithItsResultKinds)
{
  std::set<std::string> names;
  int counts[5] = {};
  for (const TorvinRow& row : TorvinRows()) {
    // With start position 0, rfind can match only at the beginning, which makes this a prefix
    // test.
    EXPECT_EQ(std::string(row.name).rfind("Scene3DLib_", 0), 0u) << row.number;
    EXPECT_TRUE(names.insert(std::string(row.name)).second) << row.name;
    ++counts[static_cast<int>(row.result)];
  }
  // The names are distinct, so the set's size is the row count: 2 + 37 + 24 + 198 + 2 = 263, for
  // numbers 0 to 262.
  EXPECT_EQ(names.size(), 263u);
  // void, int, float, bool, string
  EXPECT_EQ((std::vector<int>(counts, counts + 5)), (std::vector<int>{2, 37, 24, 198, 2}));
  EXPECT_EQ(TorvinRows()[78].arguments, "iiifffFFF");
  EXPECT_EQ(TorvinRows()[262].name, "Scene3DLib_ReloadMotionExtraData");
}

TEST_F(TorvinFrame, NumbersOutsideTheTableAndShortArgumentListsFail)
{
  CTorvinRig rig;
  rig.Scene(1);
  // Twelve records are passed each time, so a refusal comes from the number and not from an empty
  // list; 263 is the first number past the table.
  for (int32_t n : {-1, 263, 1000, INT32_MIN, INT32_MAX}) EXPECT_EQ(Call(n, CHLLArgs(12)).type, -1) << n;
  EXPECT_EQ(Call(13, CHLLArgs(4)).type, -1) << "reads five";
  EXPECT_EQ(rig.List(0).Instances().size(), 1u);
}

// Plug-in -1, the list size, a destroyed plug-in's slot; a good scene with instance -1,
// past the end and a deleted number: every row answers its default with its type code.
TEST_F(TorvinFrame, ABadPluginOrInstanceGivesEveryRowItsDefaultAndChangesNothing)
{
  CTorvinRig rig;
  ASSERT_EQ(rig.Scene(), 0);
  ASSERT_EQ(rig.Scene(3), 1);
  ASSERT_EQ(rig.Scene(), 2);
  // The destroyed scene leaves its slot behind, so scenes 1 and 2 keep their numbers and the list
  // size stays 3.
  ASSERT_TRUE(rig.app->DestroyPlugin(0));
  ASSERT_TRUE(rig.List(1).Release(1));
  struct Case {
    int32_t plugin, instance;
    bool instanceRowsOnly;
  };
  const Case cases[] = {{-1, 0, false}, {3, 0, false}, {0, 0, false}, {1, -1, true}, {1, 3, true}, {1, 1, true}};
  int checked = 0;
  for (const Case& c : cases) {
    for (const TorvinRow& row : TorvinRows()) {
      if (row.target == TorvinTarget::None) continue;
      // The plug-in is good in the last three cases, so a row that takes only a plug-in would do
      // its work instead of answering its default.
      if (c.instanceRowsOnly && row.target == TorvinTarget::Plugin) continue;
      CHLLNativeValue r = Call(row.number, ArgsFor(row, c.plugin, c.instance));
      EXPECT_TRUE(IsDefault(row, r)) << row.number << " plug-in " << c.plugin << " instance " << c.instance;
      ++checked;
    }
  }
  // Guards against the skips above emptying the loops: six cases over 263 rows give at most 1578
  // checks.
  EXPECT_GT(checked, 1000);
  EXPECT_EQ(rig.plugins.GetListSize(), 3u);
  EXPECT_EQ(rig.List(1).Instances().size(), 3u);
  EXPECT_EQ(rig.List(1).Get(1), nullptr) << "a deleted number stays free";
  EXPECT_TRUE(rig.errors.empty());
}

TEST_F(TorvinFrame, ScaleGettersAnswerOneAsAFloatForABadInstance)
{
  CTorvinRig rig;
  rig.Scene(1);
  // The default of these rows is 1 and not zero; instance 5 does not exist, as the scene holds
  // only number 0.
  for (int32_t n : {21, 22, 23}) {
    CHLLNativeValue r = Call(n, ArgsFor(TorvinRows()[static_cast<size_t>(n)], 0, 5));
    EXPECT_EQ(r.type, kTypeFloat) << n;
    EXPECT_EQ(r.GetFloat(), 1.0f) << n;
  }
}

TEST_F(TorvinFrame, WithoutABoundApplicationEveryRowAnswersItsDefault)
{
  engine3d::library::Scene3DLib_Init(nullptr);
  // Rows without a target are included here, because they too need an application.
  for (const TorvinRow& row : TorvinRows()) {
    CHLLNativeValue r = Call(row.number, ArgsFor(row, 0, 0));
    EXPECT_TRUE(IsDefault(row, r)) << row.number;
  }
}

TEST_F(TorvinFrame, ASecondInitStartsWithAnEmptyPluginList)
{
  {
    // The inner block destroys this rig before the next is made; otherwise its destructor would
    // unbind the second rig's application.
    CTorvinRig rig;
    rig.Scene();
    rig.Scene();
    EXPECT_EQ(Call(0, {}).value, 2);
  }
  CTorvinRig again;
  CHLLNativeValue r = Call(0, {});
  EXPECT_EQ(r.type, kTypeInt);
  EXPECT_EQ(r.value, 0);
}

// Families that are not written yet still dispatch; a number without a body answers its
// default even for a good instance.
TEST_F(TorvinFrame, ARowWithoutABodyAnswersItsDefault)
{
  CTorvinRig rig;
  rig.Scene(1);
  for (const TorvinRow& row : TorvinRows()) {
    // Only rows without a body are checked, so the loop checks less as bodies are added and
    // nothing once every row has one.
    if (engine3d::library::FindTorvinBody(row.number)) continue;
    CHLLNativeValue r = Call(row.number, ArgsFor(row, 0, 0));
    EXPECT_TRUE(IsDefault(row, r)) << row.number;
  }
  EXPECT_EQ(engine3d::library::FindTorvinBody(-1), nullptr);
  EXPECT_EQ(engine3d::library::FindTorvinBody(263), nullptr);
}

// Records attach and detach calls with their part numbers, in order, so a test can compare the
// whole sequence. The object lives on the test's stack, so its reference count must not delete it.
struct CBindLog final : common::CKeptRefCount<IDrawD3DPluginManager> {
  bool AttachPlugin(int32_t part, IDrawD3DPlugin*) override
  {
    calls.push_back("attach " + std::to_string(part));
    return true;
  }
  bool DetachPlugin(int32_t part) override
  {
    calls.push_back("detach " + std::to_string(part));
    return true;
  }
  bool DetachPluginFromAll(IDrawD3DPlugin*) override { return true; }
  std::vector<std::string> calls;
};

TEST_F(TorvinFrame, BindingAPluginToAPartMovesItThereAndAnEmptySlotCallsNothing)
{
  CTorvinRig rig;
  CBindLog manager;
  rig.plugins.SetManagerSource([&] {
    manager.AddRef();
    return &manager;
  });
  ASSERT_EQ(rig.Scene(), 0);
  ASSERT_EQ(rig.Scene(), 1);
  ASSERT_TRUE(rig.app->DestroyPlugin(0));
  // Drops whatever the setup above logged, leaving only the calls made by the binds.
  manager.calls.clear();
  // Slot 0 was emptied above and 2 is past the end of the list; both must fail before the manager
  // is reached.
  EXPECT_FALSE(engine3d::library::Scene3DLib_BindPluginSprite(0, 5));
  EXPECT_FALSE(engine3d::library::Scene3DLib_BindPluginSprite(2, 5));
  EXPECT_TRUE(manager.calls.empty());
  EXPECT_TRUE(engine3d::library::Scene3DLib_BindPluginSprite(1, 5));
  EXPECT_TRUE(engine3d::library::Scene3DLib_BindPluginSprite(1, 7));
  // The first bind has no earlier part to leave; the second detaches from 5 before it attaches to
  // 7.
  EXPECT_EQ(manager.calls, (std::vector<std::string>{"attach 5", "detach 5", "attach 7"}));
  EXPECT_EQ(rig.plugins.GetPluginPart(1), 7);
  // The manager is declared after the rig and so is destroyed first; the bound plug-in therefore
  // has to go here, while the manager still exists.
  rig.app->DestroyPlugin(1);
}

// A program whose calls fail leaves its variables as they were.
TEST(TorvinFrameProgram, OutParametersAreWrittenOnlyOnSuccess)
{
  CTorvinRig rig;
  rig.Scene(1);
  rig.Instance(0, 0).SetPos(1, 2, 3);
  rig.Instance(0, 0).name = "model";
  torvin_test::TorvinProgram p;
  using torvin_test::Int;
  std::vector<std::string> refs;
  for (int i = 0; i < 3; ++i) refs.push_back(p.Ref("float"));
  // Ref adds globals one after another, so the first of the three lies two before the last.
  const int32_t x = p.LastGlobal() - 2;
  // 9 differs from zero and from the position 1, 2, 3, so either kind of write would show.
  for (int i = 0; i < 3; ++i) p.SetFloat(x + i, 9.0f);
  const std::string name = p.Ref("string");
  const int32_t nameGlobal = p.LastGlobal();
  const int32_t bad = p.Call(14, {Int(0), Int(1), refs[0], refs[1], refs[2]});
  const int32_t badName = p.Call(11, {Int(1), Int(0), name});
  const int32_t badAnswers[] = {bad, badName};
  std::vector<float> kept;
  testsupport::fakes::MachineRunner run;
  ASSERT_TRUE(p.Run(run));
  for (int32_t a : badAnswers) EXPECT_FALSE(p.BoolAt(a));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(p.FloatAt(x + i), 9.0f);
  EXPECT_EQ(p.TextAt(nameGlobal), "");

  // Runs the same two functions with good numbers, which shows that they do write and that the
  // unchanged variables above come from the failure.
  torvin_test::TorvinProgram good;
  std::vector<std::string> goodRefs;
  for (int i = 0; i < 3; ++i) goodRefs.push_back(good.Ref("float"));
  const int32_t gx = good.LastGlobal() - 2;
  const std::string goodName = good.Ref("string");
  const int32_t goodNameGlobal = good.LastGlobal();
  const int32_t got = good.Call(14, {Int(0), Int(0), goodRefs[0], goodRefs[1], goodRefs[2]});
  const int32_t gotName = good.Call(11, {Int(0), Int(0), goodName});
  testsupport::fakes::MachineRunner run2;
  ASSERT_TRUE(good.Run(run2));
  EXPECT_TRUE(good.BoolAt(got));
  EXPECT_TRUE(good.BoolAt(gotName));
  EXPECT_EQ(good.FloatAt(gx + 2), 3.0f);
  EXPECT_EQ(good.TextAt(goodNameGlobal), "model");
}

}  // namespace

// Passes only when the check returns an empty list; comparing lists instead of a bool puts the
// entries into the failure message.
TEST(TorvinEngineLibrarySeeds, TheCommittedCallSeedsMatchTheirWriter)
{
  EXPECT_EQ(
      testsupport::seeds::CheckSeedCorpus("torvin_library_calls", testsupport::engine3d::TorvinLibraryCallSeeds()),
      std::vector<std::string>{});
}
