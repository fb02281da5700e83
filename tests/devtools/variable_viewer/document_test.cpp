/*
 * Tests CVarDocument, which turns the fake machine's pages, globals and frames into the texts and
 * lists that the viewer shows. The fixture supplies a machine and a group file; tests change the
 * machine's public data and then ask the document, often without loading the globals at all.
 * Covered are the visible list under groups and filter, page captions, type and value texts,
 * function names, and the recount that compares stored reference counts with the references it
 * finds.
 */
#include <gtest/gtest.h>

#include "foundation/common/sjis.h"
#include "viewer_fixture.h"

using namespace variable_viewer;
using viewer_test::SViewerFixture;

namespace {

// Visible holds indices into the globals; they are turned into names in the same order, so a
// comparison checks the sorting too.
std::vector<std::string> VisibleNames(const CVarDocument& doc)
{
  std::vector<std::string> names;
  for (int g : doc.Visible()) names.push_back(doc.Global(g).name);
  return names;
}

TEST(VariableDocument, VisibleGlobalsFollowGroupsAndFilter)
{
  SViewerFixture f;
  // A failed load comes first on purpose: the same document must still load properly afterwards.
  ASSERT_FALSE(f.doc.LoadGlobals(::testing::TempDir() + "/missing.DebugV"));
  ASSERT_TRUE(f.Load());
  using V = std::vector<std::string>;
  // Declaration order, and "hidden" (not in the group file) never shows.
  EXPECT_EQ(VisibleNames(f.doc), (V{"xab", "ab", "c", "s", "p", "list", "flag"}));
  // A filter sorts the matches by name: "l" gives flag before list, though list is declared first.
  // The empty filter brings back the order of declaration.
  const struct {
    const char* filter;
    V names;
  } filters[] = {
      {"ab", {"ab", "xab"}}, {"hid", {}}, {"l", {"flag", "list"}}, {"", {"xab", "ab", "c", "s", "p", "list", "flag"}}};
  for (const auto& c : filters) {
    f.doc.SetFilter(std::string(c.filter));
    EXPECT_EQ(VisibleNames(f.doc), c.names) << c.filter;
  }
  // Hiding group B (index 3: System, root, A, B) drops c; the filter text is kept.
  ASSERT_EQ(f.doc.GroupCount(), 4);
  EXPECT_EQ(f.doc.GroupName(3), "B");
  // An index past the last group gets the name of the root group.
  EXPECT_EQ(f.doc.GroupName(9), common::SJIS("ルート"));
  f.doc.SetFilter(std::string("c"));
  f.doc.SetGroupShown(3, false);
  // SetFilter without a text rebuilds the list from the filter it already has. "c" matches only a
  // variable of group B, which is now hidden, so nothing is left.
  f.doc.SetFilter();
  EXPECT_TRUE(f.doc.Visible().empty());
  EXPECT_EQ(f.doc.FilterText(), "c");
  // The widths: "array@int" is the longest type text, "hidden" the longest name.
  EXPECT_EQ(f.doc.GlobalTypeWidth(), 9);
  EXPECT_EQ(f.doc.GlobalNameWidth(), 6);
}

TEST(VariableDocument, FilterMatchesWholeCharactersOnly)
{
  SViewerFixture f;
  // "ソ" is 0x83 0x5C: its trail byte is "\" and must not match a filter "\".
  const std::string wide = common::SJIS("ソ");
  f.vm.globals = {{wide + "x", 10}, {"a\\b", 10}};
  f.vm.globalPage = f.vm.AddPage(0, {1, 2});
  viewer_test::WriteBytes(f.groupFile, viewer_test::GroupFileBytes({{wide + "x", "g\\A\\1"}, {"a\\b", "g\\A\\1"}}));
  ASSERT_TRUE(f.Load());
  // A plain byte search would match both names here, because the wide character's second byte
  // equals a backslash.
  f.doc.SetFilter(std::string("\\"));
  EXPECT_EQ(VisibleNames(f.doc), (std::vector<std::string>{"a\\b"}));
  f.doc.SetFilter(wide);
  EXPECT_EQ(VisibleNames(f.doc), (std::vector<std::string>{wide + "x"}));
}

TEST(VariableDocument, CaptionsTypesAndValues)
{
  SViewerFixture f;
  auto& vm = f.vm;
  // An array whose one element is itself an array of int. The caption looks into that element to
  // find int, giving array@int@2.
  const int grid = vm.AddArray({f.numbers});
  vm.Page(grid).arrayType = 14;
  vm.Page(grid).dims = 1;
  const int points = vm.AddArray({});
  vm.Page(points).arrayType = 17;
  vm.Page(points).elementStruct = 0;
  // Element type 99 is unknown, so the caption is empty and ElementType gives no value.
  const int odd = vm.AddArray({});
  vm.Page(odd).arrayType = 99;
  // No name is found for struct index 5, so the caption is the general word for a struct.
  const int unnamed = vm.AddPage(4, {}, 5);
  // Three slots make one delegate entry. This page therefore has entry 0, printed with Point@run
  // and 7, and asking for entry 1 fails.
  const int delegate = vm.AddPage(5, {f.point, 1, 7});
  const int anonymousFrame = vm.AddFrame(9, {});
  const int empty = vm.AddString("");
  // A string page without a single byte must still read as an empty string.
  vm.Page(empty).memory.bytes.clear();
  const struct {
    int page;
    std::string caption;
  } captions[] = {{vm.globalPage, common::SJIS("ｸﾞﾛｰﾊﾞﾙﾍﾟｰｼﾞ")},
                  {f.frameInner, "Point@run()"},
                  {anonymousFrame, common::SJIS("関数")},
                  {f.text, "\"hello\""},
                  {empty, "\"\""},
                  {f.numbers, "array@int"},
                  {grid, "array@int@2"},
                  {points, "array@Point"},
                  {odd, ""},
                  {f.point, "Point"},
                  {unnamed, common::SJIS("構造体")},
                  {delegate, "delegate"},
                  {999, "(empty)"}};
  for (const auto& c : captions) EXPECT_EQ(f.doc.PageCaption(c.page), c.caption) << c.page;

  // For strings, structs, arrays and references the value is a page number, and the type text is
  // completed from that page. With -1 there is no page to look at, so the dimensions show as a
  // question mark. Page numbers are padded to seven places between the brackets, and any bool
  // other than 0 reads true.
  const struct {
    int code;
    int32_t value;
    std::string type, text;
  } values[] = {{10, -5, "int", "-5"},
                {11, debugger_test::CFakeMachine::Bits(1.5f), "float", "1.50000"},
                {12, f.text, "string", "\"hello\""},
                {13, 12, "struct", "<     12>"},
                {13, f.point, "Point", "<      1>"},
                {14, f.numbers, "array@int", "<      2>"},
                {14, -1, "array@int@?", "<     -1>"},
                {22, grid, "ref array@int@2", ""},
                {17, points, "array@Point", ""},
                {25, -1, "ref array@struct@?", ""},
                {21, f.point, "ref Point", ""},
                {47, 2, "bool", "true"},
                {47, 0, "bool", "false"},
                {52, f.numbers, "ref array@bool", ""},
                {67, 0, "ref delegate", ""},
                {99, 0, "???", "<      0>"}};
  for (const auto& c : values) {
    EXPECT_EQ(f.doc.TypeName(c.code, c.value), c.type) << c.code;
    // An empty text in the table means that the value text is not compared for that row.
    if (!c.text.empty()) {
      EXPECT_EQ(f.doc.ValueText(c.code, c.value), c.text) << c.code;
    }
  }
  EXPECT_EQ(f.doc.ElementType(f.numbers), 10);
  EXPECT_EQ(f.doc.ElementType(grid), 14);
  EXPECT_EQ(f.doc.ElementType(odd), std::nullopt);
  std::string entry;
  ASSERT_TRUE(f.doc.DelegateEntryText(delegate, 0, entry));
  EXPECT_EQ(entry, "     1 <Point@run> (7)");
  EXPECT_FALSE(f.doc.DelegateEntryText(delegate, 1, entry));
}

TEST(VariableDocument, FrameNames)
{
  // After the at sign, 0, 1 and 2 are replaced by the class name, plain or with "~" or "!" in
  // front. Another name is kept and joined with two colons, and an at sign with nothing after it
  // leaves the text as it is.
  const struct {
    const char* raw;
    const char* shown;
  } names[] = {{"A@0", "A::A"},     {"A@1", "A::~A"},   {"A@2", "A::!A"},
               {"A@run", "A::run"}, {"plain", "plain"}, {"A@", "A@"}};
  for (const auto& c : names) EXPECT_EQ(CVarDocument::FormatFunctionName(c.raw), c.shown) << c.raw;
  // "ソ@0": the at sign after a double-byte character still splits.
  const std::string wide = common::SJIS("ソ");
  EXPECT_EQ(CVarDocument::FormatFunctionName(wide + "@0"), wide + "::" + wide);

  SViewerFixture f;
  ASSERT_EQ(f.doc.RowsOfStack(), 2);  // the machine's bottom entry has no row
  std::string name;
  ASSERT_TRUE(f.doc.FrameName(0, name));
  EXPECT_EQ(name, "main");
  ASSERT_TRUE(f.doc.FrameName(1, name));
  EXPECT_EQ(name, "Point::run");
  // Rows run from the outermost call to the innermost, so row 1 is the current frame.
  EXPECT_EQ(f.doc.FramePage(1), f.frameInner);
  EXPECT_GT(f.doc.TotalPageBytes(), 0);
}

TEST(VariableDocument, PageRecountReportsDifferences)
{
  SViewerFixture f;
  auto& vm = f.vm;
  // A second global holds the same struct; the struct's own string is walked once.
  vm.structMembers[0] = {{"name", 12}, {"n", 10}, {"next", 13}};
  vm.globals = {{"a", 13}, {"b", 13}};
  const int name = vm.AddString("n");
  // Stored with a count of 1, while the global page below holds it twice, so the recount of 2 has
  // to be reported.
  const int shared = vm.AddPage(4, {name, 1, -1}, 0);
  vm.globalPage = vm.AddPage(0, {shared, shared});
  // Clears the frames so that their locals add nothing to the counts.
  vm.frames.clear();
  // Every page the walk does not reach counts 0.
  std::string report;
  EXPECT_FALSE(f.doc.CheckPageReferences(report));
  char expected[64];
  std::snprintf(expected, sizeof expected, "Page %d : Ref 1 != 2\r\n", shared);
  EXPECT_NE(report.find(expected), std::string::npos) << report;
  // The string is held once, by the shared struct. Its counts agree, and a page whose counts agree
  // gets no line.
  std::snprintf(expected, sizeof expected, "Page %d : Ref 1 != 1\r\n", name);
  EXPECT_EQ(report.find(expected), std::string::npos) << report;
  std::snprintf(expected, sizeof expected, "Page %d : Ref 1 != 0\r\n", f.text);
  EXPECT_NE(report.find(expected), std::string::npos) << report;
}

TEST(VariableDocument, PageRecountFailures)
{
  SViewerFixture f;
  std::string report;
  // Without a global page the walk has no start, so the report is a message and not a list of
  // pages.
  f.vm.globalPage = -1;
  EXPECT_FALSE(f.doc.CheckPageReferences(report));
  EXPECT_EQ(report, common::SJIS("ページカウントに失敗しました"));

  // Each failure gets a fresh fixture, so that damage done for one cannot cause the message of
  // another.
  SViewerFixture g;
  // Eight bytes are two slots of 4. The number of slots has to equal the number of the function's
  // locals.
  g.vm.Page(g.frameOuter).memory.bytes.resize(8);  // two slots for one local
  report.clear();
  EXPECT_FALSE(g.doc.CheckPageReferences(report));
  EXPECT_EQ(report, common::SJIS("関数スタックのカウントに失敗しました"));

  SViewerFixture h;
  // The same rule for structs: a page with one slot does not fit a struct of three members.
  h.vm.structStack = {h.vm.AddPage(4, {1}, 0)};  // Point has three members
  report.clear();
  EXPECT_FALSE(h.doc.CheckPageReferences(report));
  EXPECT_EQ(report, common::SJIS("構造体ページスタックのカウントに失敗しました"));
}

TEST(VariableDocument, PageRecountWalksALongChainWithoutRecursion)
{
  SViewerFixture f;
  auto& vm = f.vm;
  vm.structMembers[0] = {{"next", 13}};
  vm.globals = {{"head", 13}};
  vm.frames.clear();
  // Deep enough that one nested call per page would be likely to exhaust the stack.
  constexpr int kChain = 200000;
  // New pages are numbered from the current count upwards, so page first + i can name first + i +
  // 1 before that page exists. The last one holds -1 and ends the chain. Adding another page
  // inside the loop would break the links.
  const int first = vm.GetPageCount();
  for (int i = 0; i < kChain; ++i) vm.AddPage(4, {i + 1 < kChain ? first + i + 1 : -1}, 0);
  vm.globalPage = vm.AddPage(0, {first});
  // The fixture's own pages are no longer reachable from the new global page and recount to 0, so
  // their stored counts are set to match.
  for (int p = 0; p < first; ++p) vm.Page(p).refCount = 0;
  // The global page counts as held once, although no variable refers to it.
  vm.Page(vm.globalPage).refCount = 1;
  std::string report;
  // True with an empty report means that every stored count matched, including those of the whole
  // chain.
  EXPECT_TRUE(f.doc.CheckPageReferences(report)) << report.substr(0, 200);
  EXPECT_EQ(report, "");
}

}  // namespace
