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
  changed[2].type = 12;  // locals do not count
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
