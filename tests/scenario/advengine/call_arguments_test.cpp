/*
 * Checks how the arguments of a parsed script call convert to int, float, bool and string, how
 * missing ones take the declared defaults, and how a function's parameter types fold into one
 * number. Script text is parsed into a syntax object, which the functions under test read together
 * with an in-memory program holding globals and function declarations. That program answers only
 * for the exact type stored, so any conversion seen in the results comes from the code under test.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <variant>
#include <vector>

#include "scenario/advengine/call_arguments.h"
#include "vm/image/type_codes.h"

using namespace advengine;

namespace {

using Value = std::variant<int32_t, float, bool, std::string>;

// Globals and function parameters of a program, looked up exactly by type.
class CProgram final : public IADVProgram {
public:
  std::map<std::string, Value> globals;
  struct Parameter {
    int32_t type;
    // Empty for a parameter declared without a default, which then fails for every type asked.
    std::optional<Value> defaultValue;
  };
  std::map<std::string, std::vector<Parameter>> functions;

  template <class T>
  bool Global(const std::string& name, T& out)
  {
    auto it = globals.find(name);
    // A missing name and a value of another type both return false and leave out unchanged.
    if (it == globals.end() || !std::holds_alternative<T>(it->second)) return false;
    out = std::get<T>(it->second);
    return true;
  }
  template <class T>
  bool Default(const std::string& function, int n, T& out)
  {
    auto it = functions.find(function);
    if (it == functions.end() || n < 0 || size_t(n) >= it->second.size()) return false;
    const auto& d = it->second[size_t(n)].defaultValue;
    // No conversion here either: an int default of 42 answers only a request for an int.
    if (!d || !std::holds_alternative<T>(*d)) return false;
    out = std::get<T>(*d);
    return true;
  }
  bool GetGlobalInt(const std::string& n, int32_t& o) override { return Global(n, o); }
  bool GetGlobalFloat(const std::string& n, float& o) override { return Global(n, o); }
  bool GetGlobalBool(const std::string& n, bool& o) override { return Global(n, o); }
  bool GetGlobalString(const std::string& n, std::string& o) override { return Global(n, o); }
  bool GetFunctionArgTypes(const std::string& f, std::vector<int32_t>& out) override
  {
    auto it = functions.find(f);
    // An unknown function gives false, while a known one without parameters gives true and an
    // empty list.
    if (it == functions.end()) return false;
    out.clear();
    for (const Parameter& p : it->second) out.push_back(p.type);
    return true;
  }
  bool GetFunctionArgDefaultInt(const std::string& f, int n, int32_t& o) override { return Default(f, n, o); }
  bool GetFunctionArgDefaultFloat(const std::string& f, int n, float& o) override { return Default(f, n, o); }
  bool GetFunctionArgDefaultBool(const std::string& f, int n, bool& o) override { return Default(f, n, o); }
  bool GetFunctionArgDefaultString(const std::string& f, int n, std::string& o) override { return Default(f, n, o); }
};

// Wraps the body in a function F, since statements can be parsed only from a function's text that
// has been read first. EXPECT is used because ASSERT can't be used in a function that returns a
// value.
CFunctionSyntax ParsedCall(const std::string& body)
{
  CFunctionSyntax f;
  EXPECT_TRUE(f.ParseText("void F { " + body + " }", "F"));
  CToken failing;
  std::string error;
  EXPECT_TRUE(f.ParseStatements(failing, error));
  return f;
}

// Every conversion of argument k of statement 0, "-" when it fails.
std::string Conversions(const CFunctionSyntax& f, CProgram& p, int k)
{
  int32_t i = 0;
  float x = 0;
  bool b = false;
  std::string s;
  std::string out;
  out += GetCallArgumentInt(f, p, 0, k, i) ? std::to_string(i) : "-";
  out += " ";
  // std::to_string prints six decimals, hence "5.000000" for 5 in the tables.
  out += GetCallArgumentFloat(f, p, 0, k, x) ? std::to_string(x) : "-";
  out += " ";
  out += GetCallArgumentBool(f, p, 0, k, b) ? (b ? "true" : "false") : "-";
  out += " ";
  out += GetCallArgumentString(f, p, 0, k, s) ? "'" + s + "'" : "-";
  return out;
}

TEST(CallArguments, ConvertWrittenValuesByTheTable)
{
  CProgram p;
  p.globals = {{"n", int32_t(-7)}, {"x", 2.75f}, {"flag", true}, {"name", std::string("Ann")}};
  // Floats lose their fraction towards zero as ints (-2.9 gives -2), and bools refuse to become
  // floats. The literal 2147483648 wraps to -2147483648 before the minus applies; negated as an
  // int it stays the same, as a float it turns positive. 99999999999.5 prints as 99999997952
  // because that is the nearest float.
  const struct {
    const char* argument;
    const char* conversions;
  } cases[] = {
      {"5", "5 5.000000 true -"},
      {"-2.9", "-2 -2.900000 true -"},
      {"0.0", "0 0.000000 false -"},
      {"-true", "-1 - true -"},
      {"false", "0 - false -"},
      {"\"text\"", "- - - 'text'"},
      {"-n", "7 7.000000 true -"},
      {"x", "2 2.750000 true -"},
      {"-flag", "-1 - true -"},
      {"name", "- - - 'Ann'"},
      {"4294967295", "-1 -1.000000 true -"},                       // literals wrap modulo 2^32
      {"-2147483648", "-2147483648 2147483648.000000 true -"},     // the value wraps first
      {"99999999999.5", "-2147483648 99999997952.000000 true -"},  // out of the int range
  };
  for (const auto& c : cases) {
    // Names the row in a failure, including one raised while parsing.
    SCOPED_TRACE(c.argument);
    CFunctionSyntax f = ParsedCall(std::string("Foo(") + c.argument + ");");
    EXPECT_EQ(Conversions(f, p, 0), c.conversions);
  }
}

TEST(CallArguments, MissingArgumentsFallBackToTheDeclaredDefaults)
{
  CProgram p;
  p.globals = {{"name", std::string("Ann")}};
  // Each parameter has a different type, so a fallback can succeed in one column at most.
  p.functions["Foo"] = {{korv43vm::kTypeInt, int32_t(42)},
                        {korv43vm::kTypeFloat, 1.5f},
                        {korv43vm::kTypeString, std::string("d")},
                        {korv43vm::kTypeBool, std::nullopt}};
  // Argument 0 is empty, 1 names no global, 2 names a real one, and 3 is left out altogether. The
  // quoted text is statement 1.
  CFunctionSyntax f = ParsedCall("Foo(, unknown, name); 'not a call'");
  EXPECT_EQ(Conversions(f, p, 0), "42 - - -");        // empty: the int default only
  EXPECT_EQ(Conversions(f, p, 1), "- 1.500000 - -");  // no such global: as if empty
  EXPECT_EQ(Conversions(f, p, 2), "- - - 'Ann'");     // a string global: no default used
  EXPECT_EQ(Conversions(f, p, 3), "- - - -");         // declared without default
  EXPECT_EQ(Conversions(f, p, 5), "- - - -");
  int32_t untouched = 99;
  EXPECT_FALSE(GetCallArgumentInt(f, p, 1, 0, untouched));  // a message has no call name
  EXPECT_FALSE(GetCallArgumentInt(f, p, -1, 0, untouched));
  // Failed calls must leave the caller's variable as it was.
  EXPECT_EQ(untouched, 99);
}

TEST(CallArguments, TypeCodeFoldsTheParameterTypes)
{
  CProgram p;
  using korv43vm::kTypeBool, korv43vm::kTypeFloat, korv43vm::kTypeInt, korv43vm::kTypeString;
  p.functions["Foo"] = {{kTypeInt, {}}, {kTypeString, {}}, {kTypeFloat, {}}};
  // The reference parameter adds nothing to the fold, so the expected 3 comes from the bool alone.
  p.functions["Refs"] = {{korv43vm::kTypeRefInt, {}}, {kTypeBool, {}}};
  for (int i = 0; i < 12; ++i) p.functions["Many"].push_back({kTypeString, {}});
  // Refs and Many are written without parentheses and still count as calls, as statements 1 and 2.
  CFunctionSyntax f = ParsedCall("Foo(); Refs; Many; Other(); 'm'");
  EXPECT_EQ(GetArgumentTypeCode(f, p, 0), 98);  // 1 * 64 + 4 * 8 + 2
  EXPECT_EQ(GetArgumentTypeCode(f, p, 1), 3);
  // Twelve parameters: 36 bits, the highest fall away.
  uint32_t expected = 0;
  // Unsigned arithmetic makes the wrap well defined, where signed overflow would not be. Ten of
  // the 4s survive whole in the low 30 bits, giving 613566756.
  for (int i = 0; i < 12; ++i) expected = expected * 8u + 4u;
  EXPECT_EQ(GetArgumentTypeCode(f, p, 2), int32_t(expected));
  // An undeclared function, a message and an index past the last statement all give 0.
  EXPECT_EQ(GetArgumentTypeCode(f, p, 3), 0);
  EXPECT_EQ(GetArgumentTypeCode(f, p, 4), 0);
  EXPECT_EQ(GetArgumentTypeCode(f, p, 9), 0);
}

}  // namespace
