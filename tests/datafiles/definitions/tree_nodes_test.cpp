// Binary trees whose nodes hold numbers and texts are checked at load and their nodes below
// the root made on first use: the same trees as ones read at once, the same failures at load,
// and one making of the nodes when several threads ask first.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "datafiles/definitions/binary_analyser.h"
#include "datafiles/definitions/define_data.h"
#include "datafiles/definitions/error_log.h"
#include "foundation/common/sjis.h"
#include "tests/datafiles/definitions/parsed_records.h"
#include "testsupport/definitions/definition_writer.h"

using namespace testsupport::definitions;
using exfile::CDefineDataFactory;
using exfile::CDefineDataTree;

namespace {

using definitions_test::ParsedRecords;
using definitions_test::ParseRecords;
using definitions_test::ReadFailureText;

// A node's name, definition and children, depth first; a root goes without the names, which
// are its definition's. `skipLast` leaves out the root's last child.
std::string Describe(const CDefineDataTree& node, bool root = false, bool skipLast = false)
{
  std::string out = "(" + (root ? std::string() : node.GetName());
  if (const exfile::CDefineData* define = node.GetDefine()) {
    out += " " + (root ? std::string() : define->GetName()) + ":" + std::to_string(define->GetType()) + "=" +
           std::to_string(define->GetInt(-1)) + "/" + std::to_string(std::bit_cast<uint32_t>(define->GetFloat(-1.0f))) +
           "/" + define->GetString("-");
  }
  const int count = node.ChildCount() - (skipLast ? 1 : 0);
  for (int i = 0; i < count; ++i) out += Describe(*node.Child(i));
  return out + ")";
}

Node RandomNode(std::mt19937& rng, const std::string& name, int depth)
{
  Node node(name);
  switch (rng() % 5) {
  case 0: node.value = Int(static_cast<int32_t>(rng())); break;
  case 1: node.value = Float(static_cast<float>(static_cast<int32_t>(rng())) / 64.0f); break;
  case 2: node.value = Str("t" + std::to_string(rng() % 1000)); break;
  case 3: node.value = PaddedStr(std::string("p") + std::to_string(rng() % 10), 24); break;
  default: break;
  }
  // Up to twelve children: lists past eight keep an index; a few names repeat.
  const int children = depth >= 3 ? 0 : static_cast<int>(rng() % (depth == 0 ? 13 : 6));
  for (int i = 0; i < children; ++i)
    node.children.push_back(RandomNode(rng, "n" + std::to_string(rng() % 10), depth + 1));
  return node;
}

}  // namespace

// Each tree is stored twice: as it is, made on first use, and with one more child holding an
// array, which the reader reads at once. Both give the same nodes, definitions and paths.
TEST(TreeNodes, MadeOnFirstUseMatchTheSameTreeReadWhole)
{
  std::mt19937 rng(88);
  std::vector<Record> records;
  std::vector<Node> trees;
  for (int t = 0; t < 40; ++t) {
    Node root = RandomNode(rng, "root", 0);
    if (t == 0) root.children.clear();
    trees.push_back(root);
    records.emplace_back("lazy" + std::to_string(t), Tree(root));
    root.children.emplace_back("whole", Array({Int(5)}));
    records.emplace_back("whole" + std::to_string(t), Tree(root));
  }
  ParsedRecords loaded;
  ParseRecords(records, loaded);
  ASSERT_TRUE(loaded.ok) << loaded.log;

  for (size_t t = 0; t < trees.size(); ++t) {
    SCOPED_TRACE(t);
    const std::string n = std::to_string(t);
    ASSERT_EQ(loaded.factory.FindDefine("lazy" + n)->GetType(), exfile::kTypeTree);
    // Dotted look-ups first, which make the nodes on their way.
    for (const Node& child : trees[t].children) {
      exfile::CDefineData* lazy = loaded.factory.FindDefine("lazy" + n + "." + child.name);
      exfile::CDefineData* whole = loaded.factory.FindDefine("whole" + n + "." + child.name);
      ASSERT_EQ(lazy != nullptr, whole != nullptr) << child.name;
      if (lazy) {
        EXPECT_EQ(lazy->GetInt(-1), whole->GetInt(-1));
      }
      for (const Node& grandchild : child.children) {
        const std::string path = child.name + "." + grandchild.name;
        // A name repeated among the children finds its first child, which may lack this one.
        const CDefineDataTree* lazyNode = loaded.factory.FindTree("lazy" + n + "." + path);
        const CDefineDataTree* wholeNode = loaded.factory.FindTree("whole" + n + "." + path);
        ASSERT_EQ(lazyNode != nullptr, wholeNode != nullptr) << path;
        if (lazyNode) {
          EXPECT_EQ(Describe(*lazyNode), Describe(*wholeNode));
        }
      }
    }
    EXPECT_EQ(loaded.factory.FindDefine("lazy" + n + ".absent"), nullptr);
    const CDefineDataTree* lazyRoot = loaded.factory.FindDefine("lazy" + n)->GetTree();
    const CDefineDataTree* wholeRoot = loaded.factory.FindDefine("whole" + n)->GetTree();
    ASSERT_NE(lazyRoot, nullptr);
    EXPECT_EQ(lazyRoot->ChildCount() + 1, wholeRoot->ChildCount());
    EXPECT_EQ(Describe(*lazyRoot, true), Describe(*wholeRoot, true, true));
  }
}

// A tree that does not read fails at load with the messages and field of a failed read;
// trees that are odd but readable load, read at once where needed.
TEST(TreeNodes, FaultsInNodesFailAtLoad)
{
  const auto deep = [](int levels, Value bottom) {
    Node node("leaf", bottom);
    for (int i = 0; i < levels; ++i) node = Node("d", std::nullopt, {node});
    return node;
  };
  struct Case {
    const char* what;
    Node root;
    bool ok;
    std::string log;
    std::string field;
  } cases[] = {
      {"text past the data",
       Node("r", std::nullopt, {Node("a", Int(1)), Node("b", Value{3, std::string("\x40\0\0\0ab", 6)})}), false,
       ReadFailureText("b") + ReadFailureText("t"), "string value"},
      {"negative text length", Node("r", std::nullopt, {Node("a", Value{3, std::string("\xFF\xFF\xFF\xFF", 4)})}),
       false, ReadFailureText("a") + ReadFailureText("t"), "string value"},
      {"unknown value type",
       Node("r", std::nullopt, {Node("a", std::nullopt, {Node("b", Value{9, std::string(4, '\0')})})}), false,
       ReadFailureText("b") + ReadFailureText("t"), ""},
      {"deeper than the cap", deep(130, Int(1)), false, ReadFailureText("t"), ""},
      {"just within the cap", deep(120, Int(7)), true, "", ""},
      {"array in a node", Node("r", std::nullopt, {Node("a", Int(2)), Node("b", Array({Int(5)}))}), true, "", ""},
      {"numbers and texts", Node("r", Str("x"), {Node("a", Int(2)), Node("b", Float(0.5f))}), true, "", ""},
  };
  for (const Case& c : cases) {
    ParsedRecords loaded;
    ParseRecords({{"before", Int(1)}, {"t", Tree(c.root)}, {"after", Int(2)}}, loaded);
    EXPECT_EQ(loaded.ok, c.ok) << c.what;
    EXPECT_EQ(loaded.log, c.log) << c.what;
    EXPECT_EQ(loaded.failedField, c.field) << c.what;
    if (!c.ok) continue;
    EXPECT_EQ(loaded.factory.FindDefine("after")->GetInt(0), 2) << c.what;
  }

  ParsedRecords deepest;
  ParseRecords({{"t", Tree(cases[4].root)}}, deepest);
  std::string path = "t";
  for (int i = 1; i < 120; ++i) path += ".d";
  EXPECT_EQ(deepest.factory.FindDefine(path + ".leaf")->GetInt(0), 7);
  ParsedRecords plain;
  ParseRecords({{"t", Tree(cases[6].root)}}, plain);
  EXPECT_EQ(plain.factory.FindDefine("t")->GetTree()->GetDefine()->GetString(""), "x");
  EXPECT_EQ(plain.factory.FindDefine("t.b")->GetFloat(0.0f), 0.5f);
}

// Threads that walk a tree first at the same time see the same nodes, made once.
TEST(TreeNodes, SeveralThreadsReadingFirstSeeTheSameNodes)
{
  Node root("root");
  for (int i = 0; i < 40; ++i) {
    Node child("c" + std::to_string(i), Int(i));
    for (int j = 0; j < 20; ++j) child.children.emplace_back("g" + std::to_string(j), Str(std::to_string(i * 100 + j)));
    root.children.push_back(child);
  }
  ParsedRecords loaded;
  ParseRecords({{"t1", Tree(root)}, {"t2", Tree(root)}}, loaded);
  ASSERT_TRUE(loaded.ok) << loaded.log;
  constexpr int kThreads = 4;
  std::vector<std::string> seen(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&, i] {
      const std::string tree = i % 2 ? "t2" : "t1";
      std::string& out = seen[static_cast<size_t>(i)];
      for (int c = 39; c >= 0; --c)
        for (int g = 0; g < 20; ++g) {
          const exfile::CDefineData* define =
              loaded.factory.FindDefine(tree + ".c" + std::to_string(c) + ".g" + std::to_string(g));
          out += define ? define->GetString("?") + "," : "missing,";
        }
    });
  for (std::thread& t : threads) t.join();
  for (int i = 1; i < kThreads; ++i) EXPECT_EQ(seen[static_cast<size_t>(i)], seen[0]) << i;
  EXPECT_EQ(loaded.factory.FindDefine("t1")->GetTree()->ChildCount(), 40);
  EXPECT_EQ(loaded.factory.FindDefine("t2.c39.g19")->GetString(""), "3919");
}
