/*
 * Tests the workspace model's file, function and method trees, its signature text and its node
 * order. The fixture puts four sources into the debugger's source table, and the fill methods
 * build trees from that table and from a fake symbol file. Dump flattens a tree into text lines,
 * so one comparison covers order, nesting, kind and hidden state. The table is shared through
 * DebuggerState(), so it is filled before each fixture test and reset after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devtools/debugger/app_window.h"
#include "devtools/debugger/debugger_state.h"
#include "devtools/debugger_windows/workspace_model.h"
#include "fake_symbol_file.h"

using namespace debugger_windows;
using namespace windows_test;

namespace {

// The tree as indented lines: two spaces per level, "text [kind]" and "-" for hidden.
void Dump(const STreeNode& node, int depth, std::vector<std::string>& out)
{
  // A parent's line comes before its subtree and the order of the children is kept, so comparing
  // the vectors also checks the sorting.
  for (const auto& child : node.children) {
    out.push_back(std::string(size_t(depth) * 2, ' ') + child->text + " [" + std::to_string(child->kind) + "]" +
                  (child->hidden ? "-" : ""));
    Dump(*child, depth + 1, out);
  }
}

// The root itself gets no line; its direct children start at depth 0 without indentation.
std::vector<std::string> Dump(const STreeNode& root)
{
  std::vector<std::string> out;
  Dump(root, 0, out);
  return out;
}

class Workspace : public ::testing::Test {
protected:
  // The order of the names fixes the source indices used below: main.txt is 0, b.txt 1, c.txt 2
  // and d.txt 3.
  void SetUp() override
  {
    for (const char* name : {"main.txt", "a\\x\\b.txt", "a\\c.txt", "x\\d.txt"}) file.AddSource(name, "text\n");
    debugger::FillSourceTable(&file);
  }
  // The table is not part of the fixture, so without this reset it would still be filled after the
  // test.
  void TearDown() override { debugger::DebuggerState().ResetSourceTable(0); }

  CSymbolFile file;
  CWorkspaceModel model;
};

TEST_F(Workspace, FileTreeKeepsSourceOrderAndLooksFoldersUpAmongDirectChildren)
{
  // Source 2 is a\c.txt. Its flag is cleared before the fill, so the item is built hidden and
  // dumped with a trailing "-".
  debugger::DebuggerState().sourceFlags[2] = 0;
  model.FillFileTree();
  // "x" below "a" and "x" at the top stay two folders; the file tree is not sorted.
  EXPECT_EQ(Dump(model.Files()), (std::vector<std::string>{"main.txt [5]", "a [0]", "  x [0]", "    b.txt [5]",
                                                           "  c.txt [5]-", "x [0]", "  d.txt [5]"}));
  // Both start values differ from the expected 3 and 1, so the checks prove that Target wrote
  // them.
  int source = -1, line = 0;
  ASSERT_TRUE(CWorkspaceModel::Target(*model.FileItem(3), source, line));
  EXPECT_EQ(source, 3);
  EXPECT_EQ(line, 1);
  // Hiding mirrors the source flag, and showing again restores it.
  debugger::DebuggerState().sourceFlags[3] = 0;
  model.SyncHidden(3);
  EXPECT_TRUE(model.FileItem(3)->hidden);
  debugger::DebuggerState().sourceFlags[3] = 1;
  model.SyncHidden(3);
  EXPECT_FALSE(model.FileItem(3)->hidden);
  // A file item is reachable only below expanded folders.
  EXPECT_TRUE(model.FileItemReachable(0));
  // b.txt lies below "a" and "a\x", and both start collapsed. main.txt has no folder above it, so
  // it needs nothing expanded.
  EXPECT_FALSE(model.FileItemReachable(1));
  model.Files().children[1]->expanded = true;
  model.Files().children[1]->children[0]->expanded = true;
  EXPECT_TRUE(model.FileItemReachable(1));
  // Only indices 0 to 3 have an item; an index past them gives null.
  EXPECT_EQ(model.FileItem(9), nullptr);
}

TEST(WorkspaceSignature, ArgumentsTypesAndRanks)
{
  // The arguments are type code, struct name, array rank and name. Rank 1 adds nothing after the
  // element type while rank 2 adds "@2", and a struct without a name is written as "struct".
  struct Case {
    std::vector<SSignatureArg> args;
    std::string text;
  } cases[] = {
      {{}, "f()"},
      {{{2, "", 0, "a"}, {4, "", 0, "s"}}, "f(int a, string s)"},
      {{{14, "", 1, "v"}}, "f(array@int v)"},
      {{{14, "", 2, "m"}}, "f(array@int@2 m)"},
      {{{13, "Foo", 0, "o"}, {13, "", 0, "p"}}, "f(Foo o, struct p)"},
      {{{10, "", 3, "n"}}, "f(int n)"},  // a rank on a non-array is not shown
  };
  for (const Case& c : cases) EXPECT_EQ(BuildSignature("f", c.args), c.text);
}

TEST(WorkspaceSort, KindFirstThenUnsignedBytesWithPrefixFirst)
{
  auto node = [](int kind, std::string name) {
    STreeNode n;
    n.kind = kind;
    n.name = std::move(name);
    return n;
  };
  // Kind decides before the name is looked at: "z" of kind 0 precedes "a" of kind 4.
  EXPECT_TRUE(NodeLess(node(0, "z"), node(4, "a")));
  EXPECT_TRUE(NodeLess(node(4, "ab"), node(4, "abc")));
  EXPECT_FALSE(NodeLess(node(4, "abc"), node(4, "ab")));
  // Upper and lower case are not folded: 'Z' is 0x5A and 'a' is 0x61.
  EXPECT_TRUE(NodeLess(node(4, "Z"), node(4, "a")));
  EXPECT_TRUE(NodeLess(node(4, "z"), node(4, "\x82\xA0")));  // bytes compare unsigned
  // Equal nodes must not be less than each other, as std::sort requires of its comparison.
  EXPECT_FALSE(NodeLess(node(4, "a"), node(4, "a")));
}

TEST_F(Workspace, FunctionAndMethodTreesAreFilteredClassifiedAndSorted)
{
  // Added out of order on purpose, zeta before beta. The entries named "NULL", "0" and "Foo@Bar"
  // must not show up in the tree, and the leading "root" gives no folder.
  file.functions.push_back(
      std::make_unique<CFakeFunction>("zeta", "root\\lib\\m.txt", 4, std::vector<SFakeArg>{{2, "", "n"}}));
  file.functions.push_back(std::make_unique<CFakeFunction>("alpha", "root\\main.txt", 9));
  file.functions.push_back(std::make_unique<CFakeFunction>("NULL", "root\\main.txt", 1));
  file.functions.push_back(std::make_unique<CFakeFunction>("0", "root\\main.txt", 1));
  file.functions.push_back(std::make_unique<CFakeFunction>("Foo@Bar", "root\\main.txt", 1));
  file.functions.push_back(std::make_unique<CFakeFunction>("beta", "root\\lib\\m.txt", 2));
  ASSERT_TRUE(model.FillFunctionTree(&file));
  EXPECT_EQ(Dump(model.Functions()),
            (std::vector<std::string>{"lib [0]", "  beta() [4]", "  zeta(int n) [4]", "alpha() [4]"}));

  auto foo = std::make_unique<CFakeStruct>();
  foo->name = "Foo";
  foo->source = "root\\main.txt";
  foo->line = 3;
  // FooMore only begins with the struct's name, yet it gets kind 2 like Foo. Sorting by kind
  // therefore puts it ahead of ~Foo with kind 3 and run with kind 4.
  foo->members.push_back(std::make_unique<CFakeFunction>("run", "root\\main.txt", 7));
  foo->members.push_back(std::make_unique<CFakeFunction>("~Foo", "root\\main.txt", 6));
  foo->members.push_back(std::make_unique<CFakeFunction>("Foo", "root\\main.txt", 5));
  foo->members.push_back(std::make_unique<CFakeFunction>("FooMore", "root\\main.txt", 8));
  file.structs.push_back(std::move(foo));
  model.FillMethodTree(&file);
  EXPECT_EQ(Dump(model.Methods()),
            (std::vector<std::string>{"Foo [1]", "  Foo() [2]", "  FooMore() [2]", "  ~Foo() [3]", "  run() [4]"}));
  // A function item leads to its source without the first path element.
  int source = -1, line = 0;
  // The folder "lib" has the lower kind and takes place 0, so child 1 is alpha. Its
  // "root\main.txt" becomes main.txt, which is source 0.
  ASSERT_TRUE(CWorkspaceModel::Target(*model.Functions().children[1], source, line));
  EXPECT_EQ(source, 0);
  EXPECT_EQ(line, 9);
  ASSERT_FALSE(
      CWorkspaceModel::Target(*model.Functions().children[0]->children[0], source, line));  // lib\m.txt unknown

  // A missing function record fails the fill.
  file.functions.push_back(nullptr);
  model.Reset();
  EXPECT_FALSE(model.FillFunctionTree(&file));
}

}  // namespace
