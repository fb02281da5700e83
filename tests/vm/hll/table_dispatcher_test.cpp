// Libraries run by a table of rows: reference parameters by their kind, the argument count
// and index checks, and the binder row a table registers.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "tests/vm/hll/record_pages.h"
#include "vm/hll/hll_binder.h"
#include "vm/hll/libraries/table_dispatcher.h"
#include "vm/image/type_codes.h"

using namespace korv43vm;
using namespace korv43vm::hll::binding;

namespace {

void SetInt(Ref<int> r) { r.Set(5); }
void SetBool(Ref<bool> r) { r.Set(true); }
void SetFloat(Ref<float> r) { r.Set(2.5f); }
void SetText(Ref<std::string> r) { r.Set("written"); }
void SetCell(int32_t* cell)
{
  if (cell) *cell = 7;
}
int Add(int a, int b) { return a + b; }

constexpr TableRow kRows[] = {
    Row<&SetInt>(0, "SetInt"),   Row<&SetBool>(1, "SetBool"), Row<&SetFloat>(2, "SetFloat"),
    Row<&SetText>(3, "SetText"), Row<&SetCell>(4, "SetCell"), Row<&Add>(5, "Add"),
};
static_assert(RowsInPlace(kRows));

class TableLibraries : public RecordPages {
protected:
  CHLLNativeValue Call(int index, CHLLArgs args)
  {
    CHLLNativeValue result;
    result.type = 99;  // the dispatcher must always set it
    EXPECT_EQ(hll::TableDispatcher<kRows>(&result, index, &args), &result);
    return result;
  }
};

// Each reference kind writes only a variable of its kind; the plain cell takes any int cell.
TEST_F(TableLibraries, ReferenceParametersWriteOnlyTheirKindOfVariable)
{
  const int32_t kUntouched = 0x11111111;
  struct Case {
    int row;
    int32_t recordType;
    int32_t expected;
  } cases[] = {
      {0, kTypeRefInt, 5},
      {0, kTypeRefBool, kUntouched},
      {0, kTypeRefFloat, kUntouched},
      {1, kTypeRefBool, 1},
      {1, kTypeRefInt, kUntouched},
      {2, kTypeRefFloat, std::bit_cast<int32_t>(2.5f)},
      {2, kTypeRefInt, kUntouched},
      {4, kTypeRefInt, 7},
      {4, kTypeRefBool, 7},
      {4, kTypeRefFloat, kUntouched},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << c.row << ", record type " << c.recordType);
    const int32_t page = IntArray({kUntouched});
    CHLLNativeValue r = Call(c.row, {Rec(c.recordType, 0, page, 0)});
    EXPECT_EQ(r.type, kTypeVoid);
    int32_t slot = 0;
    ASSERT_TRUE(pages.GetSlot(page, 0, slot));
    EXPECT_EQ(slot, c.expected);
  }
}

TEST_F(TableLibraries, StringReferenceWritesOnlyAStringVariable)
{
  const int32_t variable = pages.CreateStringPage("before");
  const int32_t value = pages.CreateStringPage("before");
  Call(3, {Rec(kTypeRefString, 0, variable)});
  Call(3, {Rec(kTypeString, 0, value)});
  EXPECT_EQ(Rec(kTypeString, 0, variable).GetString(), "written");
  EXPECT_EQ(Rec(kTypeString, 0, value).GetString(), "before");
}

TEST_F(TableLibraries, TooFewArgumentsOrAnIndexOutsideAnswerInvalid)
{
  EXPECT_EQ(Call(5, {Rec(kTypeInt, 2), Rec(kTypeInt, 3)}).GetInt(), 5);
  EXPECT_EQ(Call(5, {Rec(kTypeInt, 2)}).type, -1);
  EXPECT_EQ(Call(-1, {}).type, -1);
  EXPECT_EQ(Call(6, {}).type, -1);
  CHLLNativeValue result;
  EXPECT_EQ(hll::TableDispatcher<kRows>(&result, 5, nullptr)->type, -1);
}

// The registered name binds to the table's dispatcher (a name no other test of the machine binds).
TEST_F(TableLibraries, RegisteredTableIsWhatItsNameBindsTo)
{
  constexpr LibraryRow row = TableLibrary<kRows>("InstallInfo");
  EXPECT_STREQ(row.name, "InstallInfo");
  EXPECT_EQ(row.dispatcher, &hll::TableDispatcher<kRows>);
  ASSERT_TRUE(RegisterTable<kRows>("InstallInfo"));
  EXPECT_EQ(hll::CHLLBinder("InstallInfo").FindDispatcher(), &hll::TableDispatcher<kRows>);
  EXPECT_FALSE(RegisterTable<kRows>("NoSuchLibrary"));
}

}  // namespace
