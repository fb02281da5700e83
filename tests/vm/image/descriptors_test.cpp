#include <gtest/gtest.h>

#include "vm/image/descriptors.h"

using namespace korv43vm;

TEST(Descriptors, DisplayNames)
{
  const std::pair<std::string, std::string> cases[] = {
      {"S@0", "S::S"},
      {"S@1", "S::~S"},
      {"S@2", "S::!S"},
      {"S@Draw", "S::Draw"},
      {"main", "main"},
      {"A@B@0", "A::B::A::B"},
      {"\x83\x40@1", "\x83\x40::~\x83\x40"},
      {"\x83\x40x", "\x83\x40x"},  // the 0x40 of a CP932 pair is not an at sign
  };
  for (const auto& [name, shown] : cases) EXPECT_EQ(DisplayFunctionName(name), shown) << name;
  EXPECT_EQ(DisplayFunctionName(std::string(5000, 'a')).size(), 4095u);
}

TEST(Descriptors, MethodNames)
{
  EXPECT_TRUE(IsMethodName("S@Draw"));
  EXPECT_FALSE(IsMethodName("main"));
  EXPECT_FALSE(IsMethodName("\x83\x40"));  // second byte 0x40
  EXPECT_FALSE(IsMethodName("\xE0\x40zz"));
  EXPECT_TRUE(IsMethodName("\x83\x40@x"));
}

TEST(Descriptors, SignatureTest)
{
  CFunction a;
  a.resultType = 10;
  a.argumentSlots = 2;
  korv43vm::CVariableRecords records;
  const std::vector<CVariable> variables = {records.Add("x", 10, -1, 0), records.Add("y", 13, 2),
                                            records.Add("local", 11)};
  a.variables = variables;
  CFunction b = a;
  b.name = "other";
  std::vector<CVariable> changed = variables;
  b.variables = changed;
  changed[0] = records.Add("renamed", 10, -1, 0);
  changed[2] = records.Add("local", 12);  // locals do not count
  EXPECT_TRUE(SameSignature(a, b));
  changed[1] = records.Add("y", 13, 2, 5);
  EXPECT_FALSE(SameSignature(a, b));
  b = a;
  b.resultStruct = 1;
  EXPECT_FALSE(SameSignature(a, b));
  b = a;
  b.variables = b.variables.first(1);  // fewer variables than slots never matches
  EXPECT_FALSE(SameSignature(a, b));
}

// A variable reads its fields from its record: one made by hand reads back what it was
// given (negative words included), one never set reads as the empty declaration.
TEST(Descriptors, VariablesReadTheirRecords)
{
  CVariableRecords records;
  const CVariable made = records.Add("member", 13, 70000, -5);
  EXPECT_EQ(made.Name(), "member");
  EXPECT_EQ(made.Type(), 13);
  EXPECT_EQ(made.StructType(), 70000);
  EXPECT_EQ(made.Attribute(), -5);
  EXPECT_FALSE(made.HasDefault());
  EXPECT_EQ(made.IntValue(), 0);
  EXPECT_EQ(made.TextValue(), "");

  const CVariable unset;
  EXPECT_EQ(unset.Name(), "");
  EXPECT_STREQ(NameText(unset.Name()), "");
  EXPECT_EQ(unset.Type(), -1);
  EXPECT_EQ(unset.StructType(), -1);
  EXPECT_EQ(unset.Attribute(), -1);
  EXPECT_FALSE(unset.HasDefault());
  EXPECT_EQ(unset.FloatValue(), 0.0f);
}
