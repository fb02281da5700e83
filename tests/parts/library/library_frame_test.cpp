// The frame every function runs in, checked over the whole table: numbers, result type
// codes, defaults, part resolution and the state index guard.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "parts/library/library_table.h"
#include "parts/library/parts_engine_dispatch.h"
#include "tests/vm/pages/page_host_double.h"
#include "testsupport/fakes/table_calls.h"
#include "testsupport/parts/library_call_records.h"
#include "testsupport/parts/scoped_library_engine.h"
#include "vm/hll/active_machine.h"
#include "vm/pages/page_manager.h"

namespace {

using namespace korv43vm;
using parts::library::FunctionRow;
using parts::library::FunctionRows;
using parts::library::Result;
using parts::library::Target;

class LibraryFrame : public ::testing::Test {
protected:
  // Records for a row: part number `part` first where the row takes a part, `state` at the
  // state position, zeros and empty texts elsewhere, references that designate nothing.
  static CHLLArgs ArgsFor(const FunctionRow& row, int32_t part, int32_t state = 1)
  {
    CHLLArgs args = testsupport::fakes::ZeroArguments(row);
    if (row.target != Target::Engine && !args.empty()) args[0].SetInt(part);
    if (row.stateArgument >= 0) args[static_cast<size_t>(row.stateArgument)].SetInt(state);
    return args;
  }
  static CHLLNativeValue Call(int32_t number, CHLLArgs args)
  {
    return testsupport::fakes::CallTable(&PartsEngine_Dispatch, number, std::move(args));
  }
  static bool IsDefault(const FunctionRow& row, CHLLNativeValue& r) { return testsupport::fakes::IsRowDefault(row, r); }
  int32_t PartCount() { return engine.Table().GetPartCount(); }

  pages_test::HostDouble host;
  CPageManager pages{&host};
  hll::CActiveScope active{&pages, nullptr};
  testsupport::parts::ScopedLibraryEngine engine;
};

TEST_F(LibraryFrame, TheTableHasOneNamedRowPerNumberWithItsResultKinds)
{
  std::set<std::string> names;
  int counts[5] = {};
  for (const FunctionRow& row : FunctionRows()) {
    EXPECT_EQ(std::string(row.name).rfind("Parts_", 0), 0u) << row.number;
    EXPECT_TRUE(names.insert(std::string(row.name)).second) << row.name;
    ++counts[static_cast<int>(row.result)];
  }
  EXPECT_EQ(names.size(), 669u);
  // void, int, float, bool, string
  EXPECT_EQ((std::vector<int>(counts, counts + 5)), (std::vector<int>{277, 194, 25, 128, 45}));
  EXPECT_EQ(FunctionRows()[81].name, "Parts_GetComponentPosX");
  EXPECT_EQ(FunctionRows()[668].name, "Parts_LoadPartsOne");
}

TEST_F(LibraryFrame, FloatRowsAreExactlyTheListedOnesAndAnswerTag11EvenByDefault)
{
  const std::set<int32_t> listed = {67,  81,  82,  85,  86,  91,  92,  122, 123, 127, 128, 129, 570,
                                    571, 577, 578, 640, 257, 280, 403, 463, 465, 467, 469, 471};
  std::set<int32_t> floats;
  for (const FunctionRow& row : FunctionRows()) {
    if (row.result == Result::Float) floats.insert(row.number);
  }
  EXPECT_EQ(floats, listed);
  for (int32_t n : listed) {
    const FunctionRow& row = FunctionRows()[static_cast<size_t>(n)];
    CHLLNativeValue r = Call(n, ArgsFor(row, 0));
    EXPECT_EQ(r.type, kTypeFloat) << n;
    EXPECT_EQ(r.GetFloat(), row.defaultValue) << n;
  }
}

TEST_F(LibraryFrame, EveryNumberAnswersItsTypeAndPartZeroGivesTheDefaultMakingNothing)
{
  for (const FunctionRow& row : FunctionRows()) {
    if (row.target == Target::Engine) continue;
    const int32_t before = PartCount();
    CHLLNativeValue r = Call(row.number, ArgsFor(row, 0));
    EXPECT_EQ(r.type, parts::library::ResultTypeCode(row.result)) << row.number;
    EXPECT_TRUE(IsDefault(row, r)) << row.number;
    EXPECT_EQ(PartCount(), before) << row.number;
  }
  // The engine-wide rows answer their type code too.
  for (const FunctionRow& row : FunctionRows()) {
    if (row.target != Target::Engine) continue;
    CHLLNativeValue r = Call(row.number, ArgsFor(row, 0));
    EXPECT_EQ(r.type, parts::library::ResultTypeCode(row.result)) << row.number;
    if (r.type == kTypeString) r.Release();
  }
}

TEST_F(LibraryFrame, NumbersOutsideTheTableAndShortArgumentListsFail)
{
  for (int32_t n : {-1, 669, 1000, INT32_MIN, INT32_MAX}) {
    CHLLNativeValue r = Call(n, CHLLArgs(16));
    EXPECT_EQ(r.type, -1) << n;
  }
  EXPECT_EQ(Call(79, CHLLArgs(2)).type, -1);  // takes three
  EXPECT_EQ(PartCount(), 2);                  // the base controller's two parts only
}

TEST_F(LibraryFrame, AGetterMakesTheUnusedPartATestFirstRowDoesNot)
{
  const FunctionRow& exists = FunctionRows()[3];
  EXPECT_EQ(Call(62, ArgsFor(FunctionRows()[62], 5)).value, -1);
  EXPECT_EQ(Call(3, ArgsFor(exists, 5)).value, 0);
  CHLLNativeValue x = Call(81, ArgsFor(FunctionRows()[81], 5));
  EXPECT_EQ(x.type, kTypeFloat);
  EXPECT_EQ(x.GetFloat(), 0.0f);
  EXPECT_EQ(Call(3, ArgsFor(exists, 5)).value, 1);
  EXPECT_EQ(Call(3, ArgsFor(exists, 0)).value, 0);
}

// Records of the declared type are taken as they are, others converted: a float number
// names part 5, an int position is 3.0.
TEST_F(LibraryFrame, ArgumentRecordsOfAnotherTypeAreConverted)
{
  CHLLArgs set(3);
  set[0].SetFloat(5.7f);
  set[1].SetInt(3);
  set[2].SetFloat(2.5f);
  Call(79, set);
  CHLLArgs get(1);
  get[0].SetInt(5);
  EXPECT_EQ(Call(81, get).GetFloat(), 3.0f);
  get[0].SetFloat(5.2f);
  EXPECT_EQ(Call(82, get).GetFloat(), 2.5f);
}

TEST_F(LibraryFrame, AStateOrKindIndexOutsideZeroToThreeGivesTheDefaultAndTouchesNothing)
{
  int checked = 0;
  for (const FunctionRow& row : FunctionRows()) {
    if (row.stateArgument < 0) continue;
    for (int32_t state : {-1, 4, INT32_MIN}) {
      const int32_t before = PartCount();
      CHLLNativeValue r = Call(row.number, ArgsFor(row, 7, state));
      EXPECT_EQ(r.type, parts::library::ResultTypeCode(row.result)) << row.number;
      EXPECT_TRUE(IsDefault(row, r)) << row.number << " state " << state;
      EXPECT_EQ(PartCount(), before) << row.number;
    }
    ++checked;
  }
  EXPECT_GT(checked, 140);
  // The kind index of the sound names is such an index too.
  EXPECT_GE(FunctionRows()[185].stateArgument, 0);
  EXPECT_GE(FunctionRows()[186].stateArgument, 0);
}

TEST_F(LibraryFrame, ASpriteFunctionMakesItsKindInTheStateSlotEvenWhenItOnlyReads)
{
  CHLLArgs setType(3);
  setType[0].SetInt(9);
  setType[1].SetInt(17);  // a text sprite in state 1
  setType[2].SetInt(1);
  Call(75, setType);
  const auto typeOf = [&](int32_t state) {
    CHLLArgs args(2);
    args[0].SetInt(9);
    args[1].SetInt(state);
    return Call(76, args).value;
  };
  EXPECT_EQ(typeOf(1), 17);
  CHLLNativeValue name = Call(521, ArgsFor(FunctionRows()[521], 9, 1));  // the CG name of state 1
  EXPECT_TRUE(IsDefault(FunctionRows()[521], name));
  EXPECT_EQ(typeOf(1), 15);
  EXPECT_EQ(typeOf(2), 15);
  Call(532, ArgsFor(FunctionRows()[532], 9, 2));  // a text sprite function on state 2
  EXPECT_EQ(typeOf(2), 17);
}

TEST(PartsEngineLibraryPages, AStringAnswerThatCannotBeMadeFails)
{
  testsupport::parts::ScopedLibraryEngine engine;
  CHLLArgs none;
  CHLLNativeValue r;
  PartsEngine_Dispatch(&r, 20, &none);  // no machine, no page for the text
  EXPECT_EQ(r.type, -1);
}

}  // namespace

TEST(PartsEngineLibrarySeeds, TheCommittedCallSeedsMatchTheirWriter)
{
  EXPECT_EQ(testsupport::seeds::CheckSeedCorpus("parts_library_calls", testsupport::parts::PartsLibraryCallSeeds()),
            std::vector<std::string>{});
}
