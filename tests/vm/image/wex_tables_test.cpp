// Chunk contents, repeat rules and the tables built after the chunks.
#include <gtest/gtest.h>

#include "tests/vm/image/image_loading.h"
#include "testsupport/wex/records.h"
#include "vm/image/wex_file.h"

using namespace testsupport::wex;
using korv43vm::CWexFile;
using namespace image_test;

namespace {

// Copies the code bytes into a vector, so that they can be compared with the expected bytes and
// printed on failure.
Bytes CodeOf(const CWexFile& image) { return Bytes(image.Code().begin(), image.Code().end()); }

// A function with just a name and a start address; the other fields keep the record's defaults.
FunctionRecord Fn(const std::string& name, int32_t address)
{
  FunctionRecord f;
  f.name = name;
  f.address = address;
  return f;
}

}  // namespace

TEST(WexTables, GlobalRecordsHaveGroupsOnlyAfterVersion)
{
  // The last value is the group: 1 for "a" and 0 for "b".
  const std::vector<GlobalRecord> globals = {{"a", 10, -1, 0, 1}, {"b", 12, -1, 0, 0}};
  {
    ByteWriter w;
    ChunkTexts(w, "OBJG", {"g0", "g1"});
    // With false the group word is not written. Without a version chunk the loader must not expect
    // one: reading it anyway would take bytes of the next record, and the name "b" would not come
    // out.
    ChunkGlobals(w, globals, false);
    CWexFile image;
    ASSERT_TRUE(LoadBody(image, w.Data())) << image.ErrorMessage();
    ASSERT_EQ(image.Globals().size(), 2u);
    // The record asked for group 1, but nothing in the body says so, hence -1.
    EXPECT_EQ(image.Globals()[0].group, -1);
    EXPECT_EQ(image.Globals()[1].name, "b");
  }
  {
    ByteWriter w;
    ChunkVersion(w, 8);
    // The version chunk has to come first, since it tells the loader that each global carries a
    // group word.
    ChunkGlobals(w, globals, true);
    CWexFile image;
    ASSERT_TRUE(LoadBody(image, w.Data())) << image.ErrorMessage();
    ASSERT_EQ(image.Globals().size(), 2u);
    EXPECT_EQ(image.Globals()[0].group, 1);
    EXPECT_EQ(image.Globals()[1].group, 0);
    EXPECT_EQ(image.ImageVersion(), 8);
  }
}

// One body repeats most chunks, each time with other contents, so the tables at the end show which
// rule applied. Function, initial value, string, code and message chunks that are empty keep what
// was read before; an empty struct chunk clears the table, a second global chunk replaces it, and
// group names add up.
TEST(WexTables, RepeatedChunksFollowTheirOwnRules)
{
  ByteWriter w;
  ChunkVersion(w, 8);
  ChunkFunctions(w, {Fn("f", 0), Fn("g", 4)});
  w.Tag("FUNC").I32(0);                                  // zero keeps
  w.Tag("FUNC").I32(static_cast<int32_t>(0x80000001u));  // top bit keeps
  ChunkStructs(w, {{"S", -1, -1, {}}});
  ChunkStructs(w, {});  // emptied first
  ChunkGlobals(w, {{"x", 10, -1, 0, -1}}, true);
  ChunkGlobals(w, {{"y", 11, -1, 0, -1}, {"z", 12, -1, 0, -1}}, true);  // replaced
  ChunkInitialValues(w, {{0, 11, 0, 2.5f, ""}});
  w.Tag("GSET").I32(0);  // zero keeps
  ChunkTexts(w, "STR0", {"one", "two"});
  // Zero keeps here too, so both strings are still counted below.
  w.Tag("STR0").I32(0);
  ChunkTexts(w, "OBJG", {"a"});
  ChunkTexts(w, "OBJG", {"b", "c"});  // appended
  ChunkCode(w, {1, 2, 3});
  ChunkCode(w, {});  // zero keeps
  ChunkMessages(w, {"m"});
  // The empty message chunk also keeps the one message.
  ChunkMessages(w, {});
  ChunkValue(w, "MAIN", 1);
  ChunkValue(w, "MSGF", 0);
  ChunkValue(w, "GVER", 123);
  ChunkValue(w, "KEYC", 77);

  CWexFile image;
  ASSERT_TRUE(LoadBody(image, w.Data())) << image.ErrorMessage();
  EXPECT_EQ(image.Functions().size(), 2u);
  EXPECT_TRUE(image.Structs().empty());
  ASSERT_EQ(image.Globals().size(), 2u);
  EXPECT_EQ(image.Globals()[0].name, "y");
  ASSERT_EQ(image.InitialValues().size(), 1u);
  EXPECT_EQ(image.InitialValues()[0].floatValue, 2.5f);
  EXPECT_EQ(image.Strings().Count(), 2u);
  EXPECT_EQ(image.GroupNames(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(CodeOf(image), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(image.Messages().Count(), 1u);
  EXPECT_EQ(image.MainFunction(), 1);
  EXPECT_EQ(image.MessageFunction(), 0);
  EXPECT_EQ(image.GameVersion(), 123);
  EXPECT_EQ(image.KeyCode(), 77);
}

TEST(WexTables, LibraryArgumentLimit)
{
  // Builds a library whose second function, "Wide", takes the given number of arguments of type
  // 10. "Narrow" before it makes Wide's index 1, so the index check cannot pass by a default of 0.
  auto library = [](int arguments) {
    LibraryFunctionRecord f{"Wide", 10, std::vector<int32_t>(static_cast<size_t>(arguments), 10), {}};
    return LibraryRecord{"Lib", {LibraryFunctionRecord{"Narrow", 0, {}, {}}, f}};
  };
  {
    ByteWriter w;
    ChunkLibraries(w, {library(26)});
    CWexFile image;
    ASSERT_TRUE(LoadBody(image, w.Data())) << image.ErrorMessage();
    ASSERT_EQ(image.Libraries().size(), 1u);
    EXPECT_EQ(image.Libraries()[0].functions[1].argumentTypes.size(), 26u);
    EXPECT_EQ(image.Libraries()[0].functions[1].index, 1);
  }
  {
    ByteWriter w;
    // 27 is the first count over the limit of 26.
    ChunkLibraries(w, {library(27)});
    CWexFile image;
    EXPECT_FALSE(LoadBody(image, w.Data()));
    EXPECT_EQ(image.ErrorMessage(), "HLL [Lib] Function [Wide] Over NumofParameter [27]\n");
  }
  {
    ByteWriter w;
    // The last field overrides the written argument count, here -2, while the argument list stays
    // empty.
    LibraryFunctionRecord negative{"Neg", 0, {}, -2};
    ChunkLibraries(w, {{"A", {negative}}, library(30)});
    CWexFile image;
    EXPECT_FALSE(LoadBody(image, w.Data()));
    // Both libraries are reported, one line each, so reading goes on after the first bad count and
    // the load fails with all the complaints gathered.
    EXPECT_EQ(image.ErrorMessage(),
              "HLL [A] Function [Neg] Over NumofParameter [-2]\nHLL [Lib] Function [Wide] Over NumofParameter [30]\n");
  }
}

TEST(WexTables, StringSwitchesAreBuiltAfterAllChunks)
{
  // Switch 0 is a string table (kind 4, default 40) whose keys are string numbers: 0 goes to 10,
  // `key` to 20, and 0 again to 30. Switch 1 is an int table (kind 2, default -1) with the case 7
  // going to 70.
  auto build = [](int32_t key, bool withStrings) {
    ByteWriter w;
    // The switch comes before the strings it names.
    ChunkSwitches(w, {{4, 40, {{0, 10}, {key, 20}, {0, 30}}}, {2, -1, {{7, 70}}}});
    if (withStrings) ChunkTexts(w, "STR0", {"zero", "one", "two"});
    return w.Take();
  };
  CWexFile image;
  ASSERT_TRUE(LoadBody(image, build(2, true))) << image.ErrorMessage();
  EXPECT_EQ(image.SwitchString(0, "zero"), 30);  // a repeated key takes its last address
  EXPECT_EQ(image.SwitchString(0, "two"), 20);
  // A text that is no case of the switch gives its default, 40.
  EXPECT_EQ(image.SwitchString(0, "none"), 40);
  EXPECT_EQ(image.SwitchString(1, "zero"), -1);  // not a string table
  EXPECT_EQ(image.SwitchInt(1, 7), 70);
  EXPECT_EQ(image.SwitchInt(1, 8), -1);
  // There is no switch 5; the answer is -1, the same as a miss in switch 1, whose default is -1.
  EXPECT_EQ(image.SwitchInt(5, 7), -1);

  // Three string numbers that cannot be resolved: 3 is one past the last of three strings, -1 is
  // below the first, and 0 fails when there is no string chunk at all. One bad key makes the whole
  // load fail.
  for (const auto& [key, withStrings] : {std::pair{3, true}, std::pair{-1, true}, std::pair{0, false}}) {
    CWexFile bad;
    EXPECT_FALSE(LoadBody(bad, build(key, withStrings))) << key;
    EXPECT_EQ(bad.ErrorMessage(),
              "switch\x83\x65\x81\x5B\x83\x75\x83\x8B\x90\xB6\x90\xAC\x82\xC9\x8E\xB8\x94\x73"
              "\x82\xB5\x82\xDC\x82\xB5\x82\xBD")
        << key;
  }
}

TEST(WexTables, MessageTextsAreRestored)
{
  // 300 characters is more than a one-byte length could count.
  std::string longText(300, 'x');
  const std::string japanese = "\x82\xA0\x82\xA2";  // two CP932 characters
  ByteWriter w;
  ChunkMessages(w, {"Hello", japanese, longText, ""});
  CWexFile image;
  ASSERT_TRUE(LoadBody(image, w.Data())) << image.ErrorMessage();
  EXPECT_EQ(image.GetMessageText(0), "Hello");
  EXPECT_EQ(image.GetMessageText(1), japanese);
  EXPECT_EQ(image.GetMessageText(2), longText);
  EXPECT_EQ(image.GetMessageText(3), "");
  // A number outside the table gives an empty text, just like the empty message 3, so a caller
  // cannot tell the two apart.
  EXPECT_EQ(image.GetMessageText(-1), "");
  EXPECT_EQ(image.GetMessageText(4), "");
}

// Start addresses out of order and shared: the code offset finds the function with the
// greatest start not above it, and of equal starts the later record. Strictly rising
// starts, the usual case, give the same answers.
TEST(WexTables, FunctionAtOrdersStartsAndKeepsTheLaterOfEqualOnes)
{
  struct At {
    int32_t offset;
    const char* name;
  };
  // Starts are 0, 20 and 40, the first two shared. Offset 19 falls back to start 0, where "again"
  // is the later record; 20 and 39 go to "last" over "mid"; and 1000 still belongs to "late",
  // since the last function has no upper end.
  const std::vector<At> shared = {{0, "again"}, {19, "again"}, {20, "last"}, {39, "last"}, {40, "late"}, {1000, "late"}};
  const struct {
    std::vector<FunctionRecord> functions;
    std::vector<At> at;
  } orders[] = {
      {{Fn("late", 40), Fn("first", 0), Fn("mid", 20), Fn("again", 0), Fn("last", 20)}, shared},
      {{Fn("first", 0), Fn("again", 0), Fn("mid", 20), Fn("last", 20), Fn("late", 40)}, shared},  // already in order
      {{Fn("first", 0), Fn("mid", 20), Fn("late", 40)},
       {{0, "first"}, {19, "first"}, {20, "mid"}, {39, "mid"}, {40, "late"}, {1000, "late"}}},  // strictly rising
  };
  for (const auto& order : orders) {
    ByteWriter w;
    ChunkFunctions(w, order.functions);
    CWexFile image;
    ASSERT_TRUE(LoadBody(image, w.Data())) << image.ErrorMessage();
    for (const auto& a : order.at) {
      ASSERT_NE(image.GetFunctionAt(a.offset), nullptr) << a.offset;
      EXPECT_EQ(image.GetFunctionAt(a.offset)->name, a.name) << a.offset;
    }
    // No function starts at or below -1, so there is none to return.
    EXPECT_EQ(image.GetFunctionAt(-1), nullptr);
  }
}

TEST(WexTables, LookupsAndTypeTable)
{
  ByteWriter w;
  ChunkVersion(w, 8);
  ChunkStructs(w, {{"S", 1, -1, {{.name = "m0", .type = 10}, {.name = "m1", .type = 12}}}, {"T", -1, -1, {}}});
  FunctionRecord withRef = Fn("f", 10);
  // Four slots for three arguments: the type 18 variable "a" takes a second one of type 0. The
  // fifth variable is a local and lies beyond the slots.
  withRef.argumentSlots = 4;
  withRef.variables = {{.name = "a", .type = 18},
                       {.name = "", .type = 0},
                       {.name = "b", .type = 12},
                       {.name = "c", .type = 51},
                       {.name = "local", .type = 10}};
  // Two functions share the name "dup", as records 0 and 3, starting at 0 and 50.
  ChunkFunctions(w, {Fn("dup", 0), withRef, Fn("g", 30), Fn("dup", 50)});
  ChunkGlobals(w, {{"x", 10, -1, 0, -1}}, true);
  ChunkTexts(w, "OBJG", {"", "saves"});
  CWexFile image;
  ASSERT_TRUE(LoadBody(image, w.Data())) << image.ErrorMessage();

  int32_t n = -1;
  ASSERT_TRUE(image.GetFunctionNumber("dup", &n));
  EXPECT_EQ(n, 3);  // the last record of a name wins
  EXPECT_FALSE(image.GetFunctionNumber("absent", &n));
  // Four functions give the numbers 0 to 3, so 4 is the first one outside.
  EXPECT_EQ(image.GetFunction(4), nullptr);
  EXPECT_EQ(image.GetFunction(-1), nullptr);

  // Offsets 0 and 9 reach the first "dup", record 0, though a lookup by name now gives only record
  // 3; 1000 reaches that later one, which starts at 50.
  struct At {
    int32_t offset;
    const char* name;
  } at[] = {{0, "dup"}, {9, "dup"}, {10, "f"}, {29, "f"}, {30, "g"}, {1000, "dup"}};
  for (const auto& a : at) {
    ASSERT_NE(image.GetFunctionAt(a.offset), nullptr) << a.offset;
    EXPECT_EQ(image.GetFunctionAt(a.offset)->name, a.name) << a.offset;
  }
  EXPECT_EQ(image.GetFunctionAt(-1), nullptr);

  // Functions 0..3, structs 4..5, globals 6.
  ASSERT_EQ(image.TypeCount(), 7u);
  EXPECT_EQ(image.GetTypeEntry(1)->kind, korv43vm::TypeKind::Function);
  EXPECT_EQ(image.GetTypeEntry(1)->function->name, "f");
  EXPECT_EQ(image.GetTypeEntry(5)->structure->name, "T");
  EXPECT_EQ(image.GetTypeEntry(6)->kind, korv43vm::TypeKind::Globals);
  EXPECT_FALSE(image.GetTypeEntry(7));
  EXPECT_EQ(image.GlobalTypeNumber(), 6);
  // "T" is struct 1, and the four functions before the structs make that 5.
  EXPECT_EQ(image.GetStructTypeNumber("T"), 5);
  EXPECT_EQ(image.GetStructTypeNumber("U"), -1);
  ASSERT_NE(image.GetStructMember(0, 1), nullptr);
  EXPECT_EQ(image.GetStructMember(0, 1)->Name(), "m1");
  EXPECT_EQ(image.GetStructMember(0, 2), nullptr);
  EXPECT_EQ(image.GetStructMember(2, 0), nullptr);

  EXPECT_EQ(image.GetGroupNumber("saves"), 1);
  EXPECT_EQ(image.GetGroupNumber(""), -1);  // even though the list holds an empty name
  EXPECT_EQ(image.GetGroupNumber("other"), -1);

  std::vector<int32_t> types;
  ASSERT_TRUE(image.GetArgumentTypes("f", &types));
  // The type 0 variable behind "a" is left out, and so is the local.
  EXPECT_EQ(types, (std::vector<int32_t>{18, 12, 51}));
  ASSERT_NE(image.GetArgument("f", 2), nullptr);
  // Argument numbers skip the type 0 variable too: argument 2 is "c", which is variable 3 of the
  // record.
  EXPECT_EQ(image.GetArgument("f", 2)->Name(), "c");
  EXPECT_EQ(image.GetArgument("f", 3), nullptr);
  EXPECT_EQ(image.GetArgument("f", 1)->Name(), "b");
}

// The code shares its buffer with the body it came from: every other table read after
// it must be intact, the last non-empty chunk wins and a reused object carries nothing
// over from a previous, larger image.
TEST(WexTables, CodeComesFromItsChunkWhereverItLies)
{
  // Much longer than the second chunk, so bytes left over from it would show as a wrong size or
  // content.
  const Bytes first(300, 0xAA);
  const Bytes second = {1, 2, 3, 4, 5};
  struct Case {
    const char* name;
    std::vector<Bytes> codeChunks;
    bool codeFirst;
    Bytes expected;
  };
  const Case cases[] = {
      {"first in the body", {second}, true, second},
      {"last in the body", {second}, false, second},
      {"replaced by a later chunk", {first, second}, true, second},
      {"kept over an empty chunk", {second, {}}, false, second},
      {"absent", {}, true, {}},
  };
  CWexFile image;  // reused: each load starts from the previous one's buffers
  for (const auto& c : cases) {
    ByteWriter w;
    // Called once for each case, either before or after the other tables, to place the code at
    // different spots in the body.
    auto code = [&] {
      for (const auto& chunk : c.codeChunks) ChunkCode(w, chunk);
    };
    ChunkVersion(w, 8);
    if (c.codeFirst) code();
    ChunkFunctions(w, {Fn("Struct@method", 2), Fn("g", 0)});
    ChunkTexts(w, "STR0", {"string constant one", "two"});
    if (!c.codeFirst) code();
    ChunkTexts(w, "OBJG", {"group"});
    ASSERT_TRUE(LoadBody(image, w.Data())) << c.name << ": " << image.ErrorMessage();
    EXPECT_EQ(CodeOf(image), c.expected) << c.name;
    int32_t number = -1;
    // The number is compared only if the name was found, and must be 0, the first record.
    EXPECT_TRUE(image.GetFunctionNumber("Struct@method", &number) && number == 0) << c.name;
    EXPECT_STREQ(image.Strings().Get(0), "string constant one") << c.name;
    EXPECT_EQ(image.GroupNames(), std::vector<std::string>{"group"}) << c.name;
  }
  // A body that fails after its code leaves nothing of the earlier image behind.
  ByteWriter w;
  ChunkCode(w, second);
  // Promises one function and ends there, so the load fails after the code was read.
  w.Tag("FUNC").I32(1);
  EXPECT_FALSE(LoadBody(image, w.Data()));
  // The last case above had no code, so these bytes come from the failed body: a failed load keeps
  // the chunks it had read, while the functions of the earlier image are gone.
  EXPECT_EQ(CodeOf(image), second);
  EXPECT_TRUE(image.Functions().empty());
}

TEST(WexTables, VariableListsStayWholeAcrossManyFunctions)
{
  // More variables than one block of the store holds, one list larger than a block, and a
  // struct chunk after the functions: every list must still read back whole.
  ByteWriter w;
  ChunkVersion(w, 8);
  // Serves as both the input and the expected result: the loops below compare the loaded image
  // with these records.
  std::vector<FunctionRecord> functions(3000);
  for (size_t f = 0; f < functions.size(); ++f) {
    functions[f].address = static_cast<int32_t>(f);
    functions[f].name = "function number " + std::to_string(f);
    // 2999 functions with 3 variables and one with 5000 make 13997 in all. The long list sits in
    // the middle, so there are lists to check on both sides of it.
    const size_t count = f == 1500 ? 5000 : 3;
    for (size_t v = 0; v < count; ++v) {
      VariableRecord& r = functions[f].variables.emplace_back();
      r.name = "variable " + std::to_string(f) + "." + std::to_string(v);
      // The first variable is a string, type 12, and has the default text; the others cycle
      // through types 0 to 6.
      r.type = v == 0 ? 12 : static_cast<int32_t>(v % 7);
      r.hasDefault = v == 0;
      // The text is set on each variable, but only the first is marked as having a default, so
      // only that one is compared below.
      r.textValue = "default of " + std::to_string(f);
    }
  }
  ChunkFunctions(w, functions);
  ChunkStructs(w, {{"S", -1, -1, {{.name = "m0", .type = 10}, {.name = "m1", .type = 11}}}});
  ChunkTexts(w, "STR0", {"one", "two"});
  CWexFile image;
  ASSERT_TRUE(LoadBody(image, w.Data())) << image.ErrorMessage();
  ASSERT_EQ(image.Functions().size(), functions.size());
  for (size_t f = 0; f < functions.size(); ++f) {
    const auto& got = image.Functions()[f];
    // Each name holds its own function number, so a record or list read from the wrong place shows
    // up at once.
    ASSERT_EQ(got.name, functions[f].name);
    ASSERT_EQ(got.variables.size(), functions[f].variables.size()) << f;
    for (size_t v = 0; v < got.variables.size(); ++v) {
      ASSERT_EQ(got.variables[v].Name(), functions[f].variables[v].name);
      ASSERT_EQ(got.variables[v].Type(), functions[f].variables[v].type);
    }
    ASSERT_EQ(got.variables[0].TextValue(), functions[f].variables[0].textValue);
  }
  ASSERT_EQ(image.Structs().size(), 1u);
  ASSERT_EQ(image.Structs()[0].members.size(), 2u);
  EXPECT_EQ(image.Structs()[0].members[1].Name(), "m1");
  EXPECT_STREQ(korv43vm::NameText(image.Structs()[0].members[1].Name()), "m1");

  int32_t number = -1;
  ASSERT_TRUE(image.GetFunctionNumber("function number 7", &number));
  EXPECT_EQ(number, 7);
  EXPECT_TRUE(image.GetStructNumber("S", &number));
  EXPECT_STREQ(image.Strings().Get(1), "two");

  // A second load into the same object replaces every list, name and text, and what
  // was looked up in the first is no longer found.
  ByteWriter small;
  // One function without variables and no struct chunk, so whatever else turns up after this load
  // is left over from the first.
  ChunkFunctions(small, {Fn("only", 0)});
  ChunkTexts(small, "STR0", {"three"});
  ASSERT_TRUE(LoadBody(image, small.Data()));
  ASSERT_EQ(image.Functions().size(), 1u);
  EXPECT_EQ(image.Functions()[0].name, "only");
  EXPECT_TRUE(image.Functions()[0].variables.empty());
  EXPECT_TRUE(image.Structs().empty());
  EXPECT_FALSE(image.GetFunctionNumber("function number 7", &number));
  ASSERT_TRUE(image.GetFunctionNumber("only", &number));
  EXPECT_EQ(number, 0);
  EXPECT_FALSE(image.GetStructNumber("S", &number));
  EXPECT_STREQ(image.Strings().Get(0), "three");
  // The first load had "two" at number 1; now there is one string, and a number past the end gives
  // null.
  EXPECT_EQ(image.Strings().Get(1), nullptr);
}
