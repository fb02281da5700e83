// The in-memory definition model: scrambling, dotted paths, trees, merges, tables and arrays.
#include <gtest/gtest.h>

#include <algorithm>
#include <unordered_map>

#include "datafiles/definitions/define_data.h"
#include "datafiles/definitions/define_path.h"
#include "datafiles/definitions/error_log.h"
#include "foundation/common/sjis.h"
#include "foundation/common/string_wrapper.h"

using namespace exfile;

// A name's hash taken while its field is searched for a NUL is the hash of the text before
// the NUL, for every field size around the word and every place of the NUL (or none).
TEST(DefinitionScramble, HashUpToNulIsTheHashOfTheTextBeforeIt)
{
  for (size_t n = 0; n <= 25; ++n) {
    for (size_t nul = 0; nul <= n; ++nul) {
      std::string field;
      for (size_t i = 0; i < n; ++i) field += static_cast<char>(i == nul ? '\0' : 'A' + (i * 5 + n) % 50);
      size_t size = 99;
      const size_t hash = HashPlainUpToNul(field.data(), n, size);
      ASSERT_EQ(size, nul) << n;
      EXPECT_EQ(hash, HashPlain(std::string_view(field.data(), nul))) << n << " " << nul;
    }
  }
}

TEST(DefinitionScramble, StringsKeepTheirTailAndRoundTrip)
{
  const std::string plain = "abcde";
  const std::string scrambled = ScrambleString(plain);
  ASSERT_EQ(scrambled.size(), 5u);
  EXPECT_NE(scrambled.substr(0, 4), plain.substr(0, 4));
  EXPECT_EQ(scrambled[4], 'e');
  EXPECT_EQ(ScrambleString(scrambled), plain);
  EXPECT_EQ(ScrambleFloat(ScrambleFloat(-2.5f)), -2.5f);
  EXPECT_EQ(ScrambleInt(ScrambleInt(-7)), -7);

  // The stored fields really are scrambled, and reads undo it.
  CDefineData d("name");
  EXPECT_EQ(d.ScrambledName(), ScrambleString("name"));
  EXPECT_EQ(d.GetName(), "name");

  // Stored names match only their own plain form, whatever the length and wherever a byte
  // differs, scrambled part or tail.
  for (size_t size = 1; size <= 20; ++size) {
    std::string name;
    for (size_t i = 0; i < size; ++i) name += static_cast<char>('a' + i);
    const std::string stored = ScrambleString(name);
    EXPECT_TRUE(SameName(stored, name)) << size;
    EXPECT_FALSE(SameName(stored, name + "x")) << size;
    EXPECT_EQ(SameName(name, name), size < 4) << size;  // shorter names are kept as they are
    for (size_t at = 0; at < size; ++at) {
      std::string other = name;
      other[at] = 'Z';
      EXPECT_FALSE(SameName(stored, other)) << size << " at " << at;
    }
  }
}

TEST(DefinitionPath, SplitsAsTheTableSays)
{
  struct Case {
    std::string path;
    std::vector<std::string> parts;
  } cases[] = {
      {"a.b.c", {"a", "b", "c"}},
      {"a..b", {"a", "", "b"}},
      {".a", {"", "a"}},
      {"a.", {"a"}},
      {"", {}},
      {"a.\"b.c\"", {"a", "b.c"}},
      {"a.\"b\\\".c\"", {"a", "b\\\".c"}},  // escaped quote does not end the run
      {"a.\"b.c", {"a", "b.c"}},            // an open run takes the rest
      {"\x95\x2E"
       "x",
       {"\x95\x2E"
        "x"}},               // lead byte keeps its following byte
      {"a\x95", {"a\x95"}},  // lead byte at the end is plain
      // Longer paths are scanned a word at a time: marks before, on and after a word edge.
      {"abcdefg.hijklmnopq", {"abcdefg", "hijklmnopq"}},
      {"abcdefgh.ijklmnop.qrstuvwx", {"abcdefgh", "ijklmnop", "qrstuvwx"}},
      {"abcdefghijklmnopqrstuvwxyz", {"abcdefghijklmnopqrstuvwxyz"}},
      {"abcdefghijklmno\"p.q\"rs.t", {"abcdefghijklmnop.qrs", "t"}},
      {"abcdefg\xE0.bcdefghij.k", {"abcdefg\xE0.bcdefghij", "k"}},
      {"abcdefgh\x95\x2Eijklmnop.x", {"abcdefgh\x95\x2Eijklmnop", "x"}},
      {"abcdefgh\xA0.ijklmnop", {"abcdefgh\xA0", "ijklmnop"}},  // not a lead byte
      // Parts ending before, on and after a chunk edge; empty and trailing parts of a long
      // path; a quote after plain parts.
      {"abcdefg.abcdefgh.abcdefghi.x", {"abcdefg", "abcdefgh", "abcdefghi", "x"}},
      {"abcdefghijklmnop..abcdefghijklmnopq.", {"abcdefghijklmnop", "", "abcdefghijklmnopq"}},
      {"abcdefghij.klm.\"n.o\".p", {"abcdefghij", "klm", "n.o", "p"}},
      // Short paths read without a word past their end; marks on both sides of each
      // sixteen-byte edge; the longest path marked at once and one byte more.
      {"x.y", {"x", "y"}},
      {"abcd.ef", {"abcd", "ef"}},
      {"abcdefghijklmno.pqrstuvwxyzabcde.f", {"abcdefghijklmno", "pqrstuvwxyzabcde", "f"}},
      {"abcdefghijklmnop.q", {"abcdefghijklmnop", "q"}},
      {"ab.cdefghijklmnopqrstuvwxyz01\"2.3\".4", {"ab", "cdefghijklmnopqrstuvwxyz012.3", "4"}},
      {"abcdefghijklmnopqrstuvwxyz0123456789.abcdefghijklmnopqrstuvwxy.z",
       {"abcdefghijklmnopqrstuvwxyz0123456789", "abcdefghijklmnopqrstuvwxy", "z"}},
      {"abcdefghijklmnopqrstuvwxyz0123456789.abcdefghijklmnopqrstuvwxyz.z",
       {"abcdefghijklmnopqrstuvwxyz0123456789", "abcdefghijklmnopqrstuvwxyz", "z"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitDefinePath(c.path), c.parts) << c.path;

  // A look-up's walk gives the same parts as written, each plain one with the hash its
  // stored (scrambled) name has.
  for (const Case& c : cases) {
    std::vector<std::string> raw, walked;
    ForEachRawPathPart(c.path, [&raw](std::string_view part) {
      raw.emplace_back(part);
      return true;
    });
    ForEachPathPart(c.path, [&](const PathPart& part) {
      walked.emplace_back(part.raw);
      EXPECT_EQ(part.quoted, part.raw.find('"') != std::string_view::npos) << c.path;
      if (!part.quoted) {
        EXPECT_EQ(part.hash, HashPlain(part.raw)) << c.path << " / " << part.raw;
        EXPECT_EQ(part.hash, HashScrambled(ScrambleString(part.raw))) << c.path << " / " << part.raw;
      }
      return true;
    });
    EXPECT_EQ(walked, raw) << c.path;
  }
  EXPECT_EQ(UnquoteName("\"x\"\\\"y"), "x\\\"y");
}

namespace {

// tree "a": inner node b holding leaf c = 5 and float f = -2.9; leaf n = "text" under a.
CDefineDataFactory& SampleFactory(CDefineDataFactory& f)
{
  CDefineData* a = f.GetOrCreate("a");
  a->SetType(kTypeTree);
  CDefineDataTree* root = a->GetOrCreateTree();
  CDefineDataTree* b = root->AddChild("b");
  CDefineData* c = b->AddChild("c")->GetOrCreateDefine();
  c->SetType(kTypeInt);
  c->SetInt(5);
  CDefineData* fl = b->AddChild("f")->GetOrCreateDefine();
  fl->SetType(kTypeFloat);
  fl->SetFloat(-2.9f);
  CDefineData* n = root->AddChild("n")->GetOrCreateDefine();
  n->SetType(kTypeString);
  n->SetString("text");
  CDefineData* dotted = root->AddChild("x.y")->GetOrCreateDefine();
  dotted->SetType(kTypeInt);
  dotted->SetInt(77);
  return f;
}

}  // namespace

TEST(DefinitionData, ReadRulesConvertNumbersButNeverToText)
{
  CDefineData d;
  d.SetType(kTypeFloat);
  d.SetFloat(2.9f);
  EXPECT_EQ(d.GetInt(0), 2);
  d.SetFloat(-2.9f);
  EXPECT_EQ(d.GetInt(0), -2);
  d.SetFloat(1e20f);  // out of int range: clamped instead of undefined
  EXPECT_EQ(d.GetInt(0), INT32_MAX);
  d.SetType(kTypeInt);
  d.SetInt(3);
  EXPECT_EQ(d.GetFloat(0.0f), 3.0f);
  EXPECT_EQ(d.GetString("dflt"), "dflt");
  d.SetType(kTypeString);
  d.SetString("s");
  EXPECT_EQ(d.GetInt(9), 9);
  EXPECT_EQ(d.GetFloat(1.5f), 1.5f);
  EXPECT_EQ(d.GetString("dflt"), "s");
  // A text set from a view of the stored one (here its scrambled bytes, read as plain),
  // short texts being held in place and longer ones outside.
  for (const std::string text : {"", "abcdefgh", "abcdefghijkl", "abcdefghijklm", "abcdefghijklmnopqrstuvwxyz0123"}) {
    d.SetString(text);
    EXPECT_EQ(d.GetString("x"), text);
    d.SetString(d.ScrambledString());
    EXPECT_EQ(d.GetString(""), ScrambleString(text)) << text;
  }
}

TEST(DefinitionTree, NodeLookupsFollowPathsAndSingleNames)
{
  CDefineDataFactory f;
  SampleFactory(f);
  CDefineDataTree* a = f.FindTree("a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->GetType("b"), kTypeInnerNode);
  EXPECT_EQ(a->GetType("b.c"), kTypeInt);
  EXPECT_EQ(a->GetType("zz"), kTypeNone);
  EXPECT_EQ(a->GetInt("b.c", 0), 5);
  EXPECT_EQ(a->GetInt("b.f", 0), -2);
  EXPECT_EQ(a->GetInt("b", 4), 4);  // inner node holds no value
  EXPECT_EQ(a->GetInt("\"x.y\"", 0), 77);
  EXPECT_EQ(a->GetTree("b.c"), nullptr);  // single names only
  EXPECT_NE(a->GetTree("b"), nullptr);
  EXPECT_EQ(a->GetNodeCount(), 1);
  EXPECT_EQ(a->GetDefineCount(), 2);
  common::CStringWrapper out;
  EXPECT_TRUE(a->GetDefineName(&out, 1));
  EXPECT_EQ(out.Str(), "x.y");
  EXPECT_FALSE(a->GetDefineName(&out, 2));
  EXPECT_FALSE(a->GetNodeName(nullptr, 0));
  a->GetString(&out, "n", "d");
  EXPECT_EQ(out.Str(), "text");
  a->GetString(&out, "b.c", "d");
  EXPECT_EQ(out.Str(), "d");
}

TEST(DefinitionTree, ANameHoldingAQuoteFindsItsNodeUnlessItsUnquotedFormNamesOne)
{
  CDefineDataTree root;
  CDefineDataTree* literal = root.AddChild("a\"b");
  EXPECT_EQ(root.FindChild("a\"b"), literal);
  EXPECT_EQ(root.GetTree("a\"b"), literal);
  // A quoted name read as before: its unquoted form comes first.
  CDefineDataTree* plain = root.AddChild("ab");
  EXPECT_EQ(root.FindChild("a\"b"), plain);
  EXPECT_EQ(root.FindChild("\"ab\""), plain);
  EXPECT_EQ(root.FindChild("\"zz\""), nullptr);
}

TEST(DefinitionTree, FactoryRootLookups)
{
  CDefineDataFactory f;
  SampleFactory(f);
  EXPECT_EQ(f.FindDefine("a")->GetType(), kTypeTree);
  EXPECT_EQ(f.FindDefine("a.b.c")->GetInt(0), 5);
  EXPECT_EQ(f.FindDefine("a.b"), nullptr);
  EXPECT_TRUE(f.Exists("a.b"));
  EXPECT_TRUE(f.Exists("a.b."));
  EXPECT_FALSE(f.Exists("a..b"));
  EXPECT_NE(f.FindTree("a.\"x.y\""), nullptr);
  EXPECT_EQ(f.FindTree("a.x.y"), nullptr);

  // A top-level name holding '.' can never be reached.
  CDefineData* dotted = f.GetOrCreate("p.q");
  dotted->SetType(kTypeInt);
  EXPECT_FALSE(f.Exists("p.q"));
  EXPECT_EQ(f.FindDefine("p.q"), nullptr);
}

// The top-level index grows as names come in and is rebuilt on removal; every name must stay
// reachable through both, and a repeated name must never replace the first.
TEST(DefinitionFactory, TopLevelNamesSurviveGrowthAndRemoval)
{
  CDefineDataFactory f;
  auto name = [](int i) { return "name_" + std::to_string(i); };
  for (int i = 0; i < 1000; ++i) {
    CDefineData* d = f.AddNew(name(i));
    ASSERT_NE(d, nullptr) << i;
    d->SetType(kTypeInt);
    d->SetInt(i);
  }
  EXPECT_EQ(f.AddNew(name(500)), nullptr);
  EXPECT_EQ(f.GetOrCreate(name(500))->GetInt(-1), 500);
  for (int i = 0; i < 1000; i += 3) EXPECT_TRUE(f.Remove(name(i))) << i;
  EXPECT_FALSE(f.Remove(name(0)));
  for (int i = 0; i < 1000; ++i) {
    CDefineData* d = f.FindDefine(name(i));
    if (i % 3 == 0)
      EXPECT_EQ(d, nullptr) << i;
    else
      EXPECT_TRUE(d && d->GetInt(-1) == i) << i;
  }
  EXPECT_EQ(f.Count(), 666);
  EXPECT_EQ(f.GetOrCreate(name(0))->GetType(), kTypeNone);
  f.Clear();
  EXPECT_EQ(f.FindDefine(name(1)), nullptr);
  EXPECT_NE(f.AddNew(name(1)), nullptr);
}

// Look-ups walk the path in place; each written form must reach the node its unquoted
// parts name, and long names (past any short buffer) must match byte for byte.
TEST(DefinitionTree, PathFormsReachTheSameNodes)
{
  CDefineDataFactory f;
  SampleFactory(f);
  const std::string longName(100, 'L');
  std::string underB = "a.b.";  // appended: GCC 12 misreads "literal" + string at -O3
  underB += longName;
  CDefineData* deep = f.FindTree("a.b")->AddChild(longName)->GetOrCreateDefine();
  deep->SetType(kTypeInt);
  deep->SetInt(9);
  // Paths of 63 and 64 bytes, the longest a look-up marks in one go, and one byte more.
  const std::string name59(59, 'N'), name60(60, 'M');
  for (const auto& [name, value] : {std::pair{name59, 12}, std::pair{name60, 11}}) {
    CDefineData* d = f.FindTree("a.b")->AddChild(name)->GetOrCreateDefine();
    d->SetType(kTypeInt);
    d->SetInt(value);
  }
  std::string edge = "a.b.", short63 = "a.b.";
  edge += name60;
  short63 += name59;
  struct Case {
    std::string path;
    int value;  // -1: no definition there
  } cases[] = {
      {"a.b.c", 5},
      {"\"a\".\"b\".\"c\"", 5},  // every part quoted
      {"a.b.c.", 5},             // a trailing dot adds no part
      {"a.\"x.y\"", 77},
      {underB, 9},
      {underB + "X", -1},
      {underB.substr(0, underB.size() - 1), -1},
      {".a.b.c", -1},  // an empty first part names nothing
      {"a..b.c", -1},
      {"a.b.c.d", -1},
      {"", -1},
      {edge, 11},
      {short63, 12},
      {edge + ".", 11},
      {edge.substr(0, 63), -1},
  };
  for (const Case& c : cases) {
    CDefineData* found = f.FindDefine(c.path);
    EXPECT_EQ(found ? found->GetInt(0) : -1, c.value) << c.path;
    // The same walk below the tree, without its first part.
    if (c.path.rfind("a.", 0) == 0) {
      EXPECT_EQ(f.FindTree("a")->GetInt(c.path.substr(2).c_str(), -1), c.value) << c.path;
    }
  }
}

TEST(DefinitionTree, ListingOrders)
{
  CDefineDataFactory f;
  const std::vector<std::string> names = {"zeta", "alpha", "mid", "b", "Yy"};
  for (const std::string& n : names) f.GetOrCreate(n)->SetType(kTypeInt);
  std::vector<std::string> listed;
  f.GetNames(listed);
  std::vector<std::string> expected = names;
  std::sort(expected.begin(), expected.end(),
            [](const std::string& x, const std::string& y) { return ScrambleString(x) < ScrambleString(y); });
  EXPECT_EQ(listed, expected);

  CDefineDataTree root("r");
  for (const std::string& n : names) root.AddChild(n);
  std::vector<std::string> children;
  root.CollectNodeNames(children);
  EXPECT_EQ(children, names);  // insertion order

  // Two children of one name: the index finds the first, removing it reveals the second.
  root.AddChild("mid")->GetOrCreateDefine()->SetType(kTypeInt);
  EXPECT_EQ(root.FindChild("mid")->GetDefine(), nullptr);
  EXPECT_TRUE(root.RemoveChild("mid"));
  ASSERT_NE(root.FindChild("mid"), nullptr);
  EXPECT_NE(root.FindChild("mid")->GetDefine(), nullptr);
}

// Small nodes are scanned, larger ones indexed; either way the first child of a name is
// found, removing it reveals the next, and every other child stays reachable.
TEST(DefinitionTree, ChildLookupsAgreeForEveryNodeSize)
{
  // Children added one by one, and into room reserved ahead (as a load does, which makes a
  // long list's index before its children come).
  for (auto [count, reserved] :
       std::vector<std::pair<int, bool>>{{1, false}, {8, false}, {9, false}, {40, false}, {9, true}, {40, true}}) {
    SCOPED_TRACE(count);
    SCOPED_TRACE(reserved);
    CDefineDataTree root("r");
    if (reserved) root.ReserveChildren(static_cast<size_t>(count) + 1);
    auto name = [](int i) { return std::string(1, 'n') += std::to_string(i); };
    for (int i = 0; i < count; ++i) root.AddChild(name(i));
    CDefineDataTree* first = root.FindChild("n0");
    CDefineDataTree* second = root.AddChild("n0");
    EXPECT_EQ(root.FindChild("n0"), first);
    EXPECT_EQ(root.FindChild("\"n0\""), first);
    EXPECT_EQ(root.FindChild("n"), nullptr);
    EXPECT_TRUE(root.RemoveChild("n0"));
    EXPECT_EQ(root.FindChild("n0"), second);
    for (int i = 1; i < count; ++i) EXPECT_NE(root.FindChild(name(i)), nullptr) << i;
    EXPECT_EQ(root.ChildCount(), count);
  }
  // Lists of every short length in room of exactly their size (as a load makes them): each
  // child found, and a name of none, with the list scanned several hashes at a time.
  for (int count = 1; count <= 8; ++count) {
    SCOPED_TRACE(count);
    CDefineDataTree root("r");
    root.ReserveChildren(static_cast<size_t>(count));
    std::vector<CDefineDataTree*> children;
    for (int i = 0; i < count; ++i) children.push_back(root.AddChild("k" + std::to_string(i)));
    for (int i = 0; i < count; ++i) EXPECT_EQ(root.FindChild("k" + std::to_string(i)), children[size_t(i)]) << i;
    EXPECT_EQ(root.FindChild("k" + std::to_string(count)), nullptr);
  }
}

// A short list is scanned by the low four bytes of each name's hash: two names that share
// them must still each find only themselves, whichever came first, plain or quoted, and
// after the other is removed.
TEST(DefinitionTree, NamesSharingTheLowHashBytesFindOnlyThemselves)
{
  std::unordered_map<uint32_t, std::string> seen;
  std::string a, b;
  for (int i = 0; a.empty(); ++i) {
    std::string name = std::string(1, 'c') += std::to_string(i);
    auto [at, added] = seen.emplace(static_cast<uint32_t>(HashPlain(name)), name);
    if (!added) a = at->second, b = name;
  }
  ASSERT_NE(HashPlain(a), HashPlain(b));
  for (bool aFirst : {true, false}) {
    SCOPED_TRACE(aFirst);
    CDefineDataTree root("r");
    root.AddChild("x");
    CDefineDataTree* first = root.AddChild(aFirst ? a : b);
    root.AddChild("y");
    CDefineDataTree* second = root.AddChild(aFirst ? b : a);
    CDefineDataTree* nodeA = aFirst ? first : second;
    CDefineDataTree* nodeB = aFirst ? second : first;
    EXPECT_EQ(root.FindChild(a), nodeA);
    EXPECT_EQ(root.FindChild(b), nodeB);
    std::string quoted(1, '"');
    quoted += b;
    quoted += '"';
    EXPECT_EQ(root.FindChild(quoted), nodeB);
    EXPECT_EQ(root.FindPath(b), nodeB);
    ASSERT_TRUE(root.RemoveChild(a));
    EXPECT_EQ(root.FindChild(a), nullptr);
    EXPECT_EQ(root.FindChild(b), nodeB);
  }
}

// Plain names are matched against the stored scrambled bytes without a scrambled copy. Names
// that differ only in their unscrambled tail, names whose plain bytes equal another name's
// scrambled bytes, and every length around the four-byte groups must each find only
// themselves, plain or quoted, at the top level and in scanned and indexed nodes.
TEST(DefinitionTree, LookalikeNamesFindOnlyThemselves)
{
  std::vector<std::string> names = {"",
                                    "a",
                                    "ab",
                                    "abc",
                                    "abcd",
                                    "abcde",
                                    "abcdef",
                                    "abcdefg",
                                    "abcdefgh",
                                    "abcdefghi",
                                    "abcdefghijkl",
                                    "abcdefghijklm",
                                    "abcdefghijklmnopq"};
  names.push_back(ScrambleString("abcd"));      // plain bytes of one = scrambled bytes of another
  names.push_back(ScrambleString("abcdefgh"));  // same across a whole word
  names.push_back("abcdefgX");                  // differs in the tail only
  names.push_back("abcdefghijkX");              // differs in a scrambled byte of the second word
  for (int extra : {0, 20}) {                   // a short scanned node, then an indexed one
    SCOPED_TRACE(extra);
    CDefineDataFactory f;
    CDefineData* top = f.GetOrCreate("t");
    top->SetType(kTypeTree);
    CDefineDataTree* mid = top->GetOrCreateTree()->AddChild("m");
    for (int i = 0; i < extra; ++i) mid->AddChild("pad" + std::to_string(i));
    for (size_t i = 0; i < names.size(); ++i) {
      CDefineData* leaf = mid->AddChild(names[i])->GetOrCreateDefine();
      leaf->SetType(kTypeInt);
      leaf->SetInt(static_cast<int32_t>(i));
      if (!names[i].empty()) {
        f.GetOrCreate("x" + names[i])->SetType(kTypeInt);
        f.FindDefine("x" + names[i])->SetInt(static_cast<int32_t>(i));
      }
    }
    for (size_t i = 0; i < names.size(); ++i) {
      const std::string& n = names[i];
      const CDefineDataTree* child = mid->FindChild(n);  // "" as a path has no parts
      EXPECT_EQ(child ? child->GetDefine()->GetInt(-1) : -1, static_cast<int>(i)) << i;
      if (!n.empty()) {
        EXPECT_EQ(mid->GetInt(n.c_str(), -1), static_cast<int>(i)) << i;
      }
      std::string quoted = "t.m.\"";
      quoted += n;
      quoted += '"';
      EXPECT_EQ(f.FindDefine(quoted) ? f.FindDefine(quoted)->GetInt(-1) : -1, static_cast<int>(i)) << i;
      if (!n.empty()) {
        const CDefineData* topLevel = f.FindDefine("x" + n);
        EXPECT_EQ(topLevel ? topLevel->GetInt(-1) : -1, static_cast<int>(i)) << i;
      }
    }
    EXPECT_EQ(mid->FindChild("abcdefgY"), nullptr);
    EXPECT_EQ(f.FindDefine("xabcdefgY"), nullptr);
    // A missing middle level ends the walk, whatever follows it.
    EXPECT_EQ(f.FindDefine("t.nope.abcd"), nullptr);
    EXPECT_EQ(f.FindDefine("t.abcd.m"), nullptr);
    EXPECT_EQ(f.FindTree("t.nope"), nullptr);
    EXPECT_EQ(top->GetTree()->GetType("nope.abcd"), kTypeNone);
    EXPECT_EQ(top->GetTree()->GetInt("m.nope.abcd", -5), -5);
  }
}

TEST(DefinitionTree, MergeMovesNodesAndReportsConflicts)
{
  CDefineDataTree target("t");
  target.AddChild("keep")->GetOrCreateDefine()->SetType(kTypeInt);
  target.AddChild("inner");
  CDefineDataTree other("t");
  other.AddChild("inner")->AddChild("leaf")->GetOrCreateDefine()->SetType(kTypeString);
  other.AddChild("new")->GetOrCreateDefine()->SetType(kTypeFloat);
  std::string errors;
  ASSERT_TRUE(target.Merge(&other, errors)) << errors;
  EXPECT_EQ(target.GetType("inner.leaf"), kTypeString);
  EXPECT_EQ(target.GetType("new"), kTypeFloat);
  EXPECT_EQ(target.GetType("keep"), kTypeInt);
  EXPECT_EQ(target.FindChild("inner")->Parent(), &target);

  CDefineDataTree renamed("u");
  EXPECT_FALSE(target.Merge(&renamed, errors));
  EXPECT_EQ(errors, common::SJIS("ノード名が一致していません\n"));

  errors.clear();
  CDefineDataTree clash("t");
  clash.AddChild("keep")->GetOrCreateDefine()->SetType(kTypeInt);
  EXPECT_FALSE(target.Merge(&clash, errors));
  EXPECT_EQ(errors, common::SJIS("ツリー内に同名の定義名【keep】が存在します\n"));
}

TEST(DefinitionTree, SwapMovesChildrenAndParents)
{
  CDefineDataTree x("x"), y("y");
  x.AddChild("c");
  ASSERT_TRUE(x.Swap(&y));
  EXPECT_EQ(x.ChildCount(), 0);
  ASSERT_EQ(y.ChildCount(), 1);
  EXPECT_EQ(y.Child(0)->Parent(), &y);
  EXPECT_FALSE(x.Swap(nullptr));
}

// A factory's data lives in its own memory; whatever Swap and Merge move out of it, into
// objects made elsewhere (and the other way), must stay sound after the factory is cleared
// or gone, and a cleared factory must take new data.
TEST(DefinitionTree, DataMovedAcrossFactoriesOutlivesThem)
{
  const std::string longText(100, 'x');
  CDefineData holder;
  CDefineDataTree keeper("t");
  CDefineDataTree swapped("s");
  {
    CDefineDataFactory f;
    CDefineData* a = f.GetOrCreate("a");
    a->SetType(kTypeArray);
    a->Array().AddElement()->SetString(longText);
    a->Array().Element(0)->SetType(kTypeString);
    ASSERT_TRUE(holder.Swap(a));

    CDefineData* t = f.GetOrCreate("t");
    t->SetType(kTypeTree);
    CDefineData* leaf = t->GetOrCreateTree()->AddChild("n")->AddChild("m")->GetOrCreateDefine();
    leaf->SetType(kTypeInt);
    leaf->SetInt(7);
    std::string errors;
    ASSERT_TRUE(keeper.Merge(t->GetOrCreateTree(), errors)) << errors;

    CDefineData* s = f.GetOrCreate("s");
    s->SetType(kTypeTree);
    s->GetOrCreateTree()->AddChild(longText)->GetOrCreateDefine()->SetType(kTypeFloat);
    swapped.AddChild("mine");
    ASSERT_TRUE(swapped.Swap(s->GetOrCreateTree()));
    EXPECT_EQ(s->GetOrCreateTree()->GetType("mine"), kTypeInnerNode);

    f.Clear();
    CDefineData* again = f.GetOrCreate("b");
    again->SetType(kTypeString);
    again->SetString(longText);
    EXPECT_EQ(f.FindDefine("b")->GetString(""), longText);
  }
  EXPECT_EQ(holder.Array().GetSize(), 1);
  common::CStringWrapper text;
  holder.Array().GetString(&text, 0, "");
  EXPECT_EQ(std::string(text.Get()), longText);
  EXPECT_EQ(keeper.GetInt("n.m", 0), 7);
  EXPECT_EQ(swapped.GetType(longText.c_str()), kTypeFloat);
  EXPECT_EQ(swapped.FindChild(longText)->Parent(), &swapped);
}

namespace {

CDefineData* AddCell(CDefineDataArray* row, int type, int i = 0, const std::string& s = {})
{
  CDefineData* cell = row->AddElement();
  cell->SetType(type);
  if (type == kTypeInt) cell->SetInt(i);
  if (type == kTypeFloat) cell->SetFloat(static_cast<float>(i) + 0.7f);
  if (type == kTypeString) cell->SetString(s);
  return cell;
}

void KeyColumn(CDefineDataTable& t, int type)
{
  CFormatData* key = t.Formats().GetOrAdd("id");
  key->type = type;
  key->key = true;
}

}  // namespace

TEST(DefinitionTable, IntKeysFirstRowWinsAndRepeatsAreReported)
{
  CDefineDataTable t;
  KeyColumn(t, kTypeInt);
  for (int k : {7, 7, 3, 3}) AddCell(t.AddRow(), kTypeInt, k);
  CDebugOutputWrapper log;
  EXPECT_FALSE(t.BuildKeyMap(&log));
  EXPECT_EQ(log.Text(), std::string(common::SJIS("テーブルのキー値が重複しています【値：3】【行：3 ,4 ,】\n")) +
                            common::SJIS("テーブルのキー値が重複しています【値：7】【行：1 ,2 ,】\n"));
  EXPECT_EQ(t.FindRowByInt(7), 0);
  EXPECT_EQ(t.FindRowByInt(3), 2);
}

TEST(DefinitionTable, StringKeysAndCellConversions)
{
  CDefineDataTable t;
  KeyColumn(t, kTypeString);
  for (const char* k : {"a", "b", "a"}) AddCell(t.AddRow(), kTypeString, 0, k);
  CDebugOutputWrapper log;
  EXPECT_FALSE(t.BuildKeyMap(&log));
  EXPECT_EQ(log.Text(), std::string(common::SJIS("テーブルのキー値が重複しています【値：a】【行：1 ,3 ,】\n")));
  EXPECT_EQ(t.FindRowByString("b"), 1);

  // A float cell in an int key column is truncated, a string cell gives 0.
  CDefineDataTable u;
  KeyColumn(u, kTypeInt);
  AddCell(u.AddRow(), kTypeFloat, 4);
  AddCell(u.AddRow(), kTypeString, 0, "x");
  EXPECT_TRUE(u.BuildKeyMap(nullptr));
  EXPECT_EQ(u.FindRowByInt(4), 0);
  EXPECT_EQ(u.FindRowByInt(0), 1);
}

TEST(DefinitionTable, ManyKeysEachFindTheirRow)
{
  // Thousands of keys grow the index several times; negative ints, the empty text and texts
  // longer than a name kept in place all count.
  CDefineDataTable ints, texts;
  KeyColumn(ints, kTypeInt);
  KeyColumn(texts, kTypeString);
  constexpr int kRows = 3000;
  auto text = [](int r) { return r == 0 ? std::string() : "key-with-a-long-prefix-" + std::to_string(r); };
  for (int r = 0; r < kRows; ++r) {
    AddCell(ints.AddRow(), kTypeInt, (r - kRows / 2) * 7919);
    AddCell(texts.AddRow(), kTypeString, 0, text(r));
  }
  ASSERT_TRUE(ints.BuildKeyMap(nullptr));
  ASSERT_TRUE(texts.BuildKeyMap(nullptr));
  for (int r = 0; r < kRows; ++r) {
    EXPECT_EQ(ints.FindRowByInt((r - kRows / 2) * 7919), r);
    EXPECT_EQ(texts.FindRowByString(text(r).c_str()), r);
  }
  EXPECT_EQ(ints.FindRowByInt(1), -1);
  EXPECT_EQ(texts.FindRowByString("key-with-a-long-prefix-"), -1);
  EXPECT_EQ(texts.FindRowByInt(0), -1);  // a text-keyed table has no int keys

  CDefineDataTable moved;
  moved.Swap(texts);
  EXPECT_EQ(moved.FindRowByString(text(kRows - 1).c_str()), kRows - 1);
  EXPECT_EQ(texts.FindRowByString(text(kRows - 1).c_str()), -1);
}

TEST(DefinitionTable, KeyMapFailuresWithoutMessage)
{
  CDebugOutputWrapper log;
  CDefineDataTable floatKey;
  KeyColumn(floatKey, kTypeFloat);
  AddCell(floatKey.AddRow(), kTypeFloat, 1);
  EXPECT_FALSE(floatKey.BuildKeyMap(&log));

  CDefineDataTable missingCell;  // a row without a key cell, no repeated key
  KeyColumn(missingCell, kTypeInt);
  AddCell(missingCell.AddRow(), kTypeInt, 1);
  missingCell.AddRow();
  EXPECT_FALSE(missingCell.BuildKeyMap(&log));
  EXPECT_EQ(log.Text(), "");

  CDefineDataTable noKey;
  noKey.Formats().GetOrAdd("v")->type = kTypeInt;
  AddCell(noKey.AddRow(), kTypeInt, 1);
  EXPECT_TRUE(noKey.BuildKeyMap(&log));
  EXPECT_EQ(noKey.FindRowByInt(1), -1);
  EXPECT_EQ(noKey.FindRowByString(""), -1);
}

TEST(DefinitionTable, ReadsAndBounds)
{
  CDefineDataTable t;
  t.Formats().GetOrAdd("n")->type = kTypeInt;
  t.Formats().GetOrAdd("s")->type = kTypeInt;  // a cell's own type counts, not the column's
  CDefineDataArray* row = t.AddRow();
  AddCell(row, kTypeInt, 5);
  AddCell(row, kTypeString, 0, "str");
  EXPECT_EQ(t.GetColumnCount(), 2);
  EXPECT_EQ(t.GetType(0, 1), kTypeString);
  EXPECT_EQ(t.GetInt(0, 0, -1), 5);
  EXPECT_EQ(t.GetInt(0, 1, -1), -1);
  for (auto [r, c] : {std::pair{-1, 0}, {1, 0}, {0, 2}, {0, -1}}) {
    EXPECT_EQ(t.GetType(r, c), 0);
    EXPECT_FALSE(t.Exists(r, c));
    EXPECT_EQ(t.GetFloat(r, c, 8.5f), 8.5f);
  }
  common::CStringWrapper out;
  t.GetString(&out, 0, 1, "d");
  EXPECT_EQ(out.Str(), "str");
  t.GetString(&out, 3, 1, "d");
  EXPECT_EQ(out.Str(), "d");
  t.GetString(nullptr, 0, 1, "d");
  EXPECT_EQ(t.FindColumn("s"), 1);
  EXPECT_EQ(t.FindColumn("\"s\""), -1);  // exact names, no unquoting

  CDefineDataArray& a = *row;
  EXPECT_EQ(a.GetSize(), 2);
  EXPECT_EQ(a.GetInt(-1, 3), 3);
  EXPECT_EQ(a.GetInt(2, 3), 3);
  EXPECT_EQ(a.GetType(2), 0);
}
