/*
 * Drives the text-definition writer through its script-level functions and compares the written
 * text, the definitions in memory and the saved files with exact expectations. The fixture binds a
 * slot of its own to the library. Create, Load or LoadText then puts a writer in that slot, the
 * setters change its definitions, and Text() serialises them. Defs() bypasses the functions and
 * looks at the same definitions directly, so it may be used only while the slot holds a writer.
 * The later tests cover replacing and releasing the writer, an unbound slot, and a save whose
 * writes fail.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "datafiles/deftext/exwriter.h"
#include "datafiles/deftext/text_writer.h"
#include "datafiles/library/exwriter_library.h"
#include "foundation/common/string_wrapper.h"
#include "test_support.h"
#include "tests/platform/fs/failing_writes.h"

using namespace exfile;
using deftext_test::ParseText;
using deftext_test::Sjis;

namespace {

// Each test starts without a current writer, in a slot of its own bound to the library.
class WriterTest : public ::testing::Test {
protected:
  // The library keeps a pointer to a member of this fixture, so TearDown has to unbind it before
  // the fixture is destroyed.
  void SetUp() override { exfile::exwriter::BindWriterSlot(&m_slot); }
  void TearDown() override { exfile::exwriter::BindWriterSlot(nullptr); }

  // EXPECT is used here because gtest's ASSERT macros return nothing and cannot stand in a
  // function with a result. After a failure the string is still returned and the caller's
  // comparison fails too.
  static std::string Text()
  {
    common::CStringWrapper out;
    EXPECT_TRUE(exfile::exwriter::GetText(&out));
    return out.Str();
  }
  // Asks the slot on every call because Create and Load change the current writer. Do not keep the
  // reference across either of them.
  CDefineDataFactory& Defs() { return m_slot.Get()->Definitions(); }

  CEXWriterSlot m_slot;
};

}  // namespace

TEST_F(WriterTest, WritesTheDocumentedExample)
{
  exfile::exwriter::Create();
  EXPECT_TRUE(exfile::exwriter::SetInt("A", 3));
  EXPECT_TRUE(exfile::exwriter::SetInt("R.a", 1));
  EXPECT_TRUE(exfile::exwriter::SetFloat("R.b.c", 2.5f));
  // A tree prints its name and then one "*\t" for each level: a and b are at level one, c at level
  // two. The inner node b has no value and so no "=". Floats get six decimals, and an empty line
  // ends each definition.
  EXPECT_EQ(Text(), "A = 3\r\n\r\nR\r\n*\ta = 1\r\n*\tb\r\n*\t*\tc = 2.500000\r\n\r\n");
}

TEST_F(WriterTest, GroupsByTypeQuotesNamesAndEscapesStrings)
{
  exfile::exwriter::Create();
  ASSERT_TRUE(exfile::exwriter::SetInt("R.x", 1));
  // The last argument marks the key column, which the table header shows as "key int id".
  ASSERT_TRUE(exfile::exwriter::AddIntColumn("T", "id", true));
  ASSERT_TRUE(exfile::exwriter::AddStringColumn("T", "name", false));
  ASSERT_TRUE(exfile::exwriter::AddCellInt("T", 7));
  // The cell holds q"b\s. Cells go into the columns in order, so 7 lands in id and this text in
  // name, and the written row has a backslash before both the quote and the backslash.
  ASSERT_TRUE(exfile::exwriter::AddCellString("T", "q\"b\\s"));
  ASSERT_TRUE(exfile::exwriter::SetAttribute("T", true));
  ASSERT_TRUE(exfile::exwriter::AddArrayInt("arr", 1));
  ASSERT_TRUE(exfile::exwriter::AddArrayFloat("arr", 0.5f));
  ASSERT_TRUE(exfile::exwriter::AddArrayString("arr", "x"));
  ASSERT_TRUE(exfile::exwriter::SetString("s", "a\nb"));
  // A leading digit forces quotes around the name, and so does the full-width space in the name
  // two lines below. Kanji, half-width kana, digits after the start and "_" do not.
  ASSERT_TRUE(exfile::exwriter::SetInt("9lives", -4));
  ASSERT_TRUE(exfile::exwriter::SetInt(Sjis("名前ｶﾅ_1"), 2));
  ASSERT_TRUE(exfile::exwriter::SetInt(Sjis("空　白"), 5));
  ASSERT_TRUE(exfile::exwriter::SetAttribute("v", true));  // "@" is written for tables and trees only
  ASSERT_TRUE(exfile::exwriter::SetInt("v", 0));
  // Converted so that the Japanese literals in this source can be searched for as they stand.
  std::string text = common::ToUtf8(Text());
  // Values come first (in the set's order of scrambled names), then arrays, tables, trees.
  const std::string values[] = {"\"9lives\" = -4\r\n\r\n", "s = \"a\\nb\"\r\n\r\n", "名前ｶﾅ_1 = 2\r\n\r\n",
                                "\"空　白\" = 5\r\n\r\n", "v = 0\r\n\r\n"};
  // The three positions are checked only after the loop. If the array were missing, arrays would
  // be npos, the largest size_t, and every "at < arrays" would hold, so the ASSERT_NE below is
  // what catches that case.
  size_t arrays = text.find("arr = [1, 0.500000, \"x\"]\r\n\r\n");
  size_t table = text.find("@T(key int id, string name)\r\n{\r\n\t7, \"q\\\"b\\\\s\";\r\n}\r\n\r\n");
  size_t tree = text.find("R\r\n*\tx = 1\r\n\r\n");
  for (const std::string& v : values) {
    size_t at = text.find(v);
    ASSERT_NE(at, std::string::npos) << v << "\n" << text;
    EXPECT_LT(at, arrays);
  }
  ASSERT_NE(arrays, std::string::npos) << text;
  ASSERT_NE(table, std::string::npos) << text;
  ASSERT_NE(tree, std::string::npos) << text;
  EXPECT_LT(arrays, table);
  EXPECT_LT(table, tree);
}

// Writes one definition of each kind, parses the text into a fresh factory and serialises it
// again. The values are chosen for their edges: the smallest int, quotes, backslashes and a line
// feed in a string, an empty array element, and a table inside a tree.
TEST_F(WriterTest, TextReadsBackToTheSameDefinitions)
{
  exfile::exwriter::Create();
  // Written as a subtraction because 2147483648 does not fit an int, so the smallest value cannot
  // be spelled as one negated int literal.
  exfile::exwriter::SetInt("i", -2147483647 - 1);
  exfile::exwriter::SetFloat("f", -1.25f);
  exfile::exwriter::SetString("s", Sjis("文字\\\"表\"\n"));
  exfile::exwriter::AddArrayString("a", "");
  exfile::exwriter::AddArrayInt("a", 3);
  exfile::exwriter::AddFloatColumn("R.t", "w");
  exfile::exwriter::AddStringColumn("R.t", "k", true);
  // The cells alternate between w and k, giving the rows (1.5, "one") and (2.0, "two"). The lookup
  // of "two" below therefore answers row 1, although the key is the second column.
  exfile::exwriter::AddCellFloat("R.t", 1.5f);
  exfile::exwriter::AddCellString("R.t", "one");
  exfile::exwriter::AddCellFloat("R.t", 2.0f);
  exfile::exwriter::AddCellString("R.t", "two");
  exfile::exwriter::SetInt("R.u.v.w", 1);
  exfile::exwriter::SetInt(Sjis("R.ノード.葉"), 2);
  exfile::exwriter::SetAttribute("R", true);
  std::string first = Text();

  CDefineDataFactory parsed;
  auto r = ParseText(common::ToUtf8(first), parsed);
  ASSERT_TRUE(r.ok) << r.log << "\n" << common::ToUtf8(first);
  // Equal text alone would also pass if both directions lost the same value, so the lookups after
  // it compare with the values given above.
  EXPECT_EQ(SerializeDefinitions(parsed), first);
  EXPECT_EQ(parsed.FindDefine("i")->GetInt(0), -2147483647 - 1);
  EXPECT_EQ(parsed.FindDefine("s")->GetString(""), Sjis("文字\\\"表\"\n"));
  EXPECT_EQ(parsed.FindDefine("R.t")->Table().FindRowByString("two"), 1);
  EXPECT_TRUE(parsed.FindDefine("R")->GetAttribute());
}

TEST_F(WriterTest, TreePathsReshapeTrees)
{
  exfile::exwriter::Create();
  ASSERT_TRUE(exfile::exwriter::SetInt("R.a.b", 1));
  EXPECT_EQ(Defs().FindDefine("R")->GetType(), kTypeTree);
  // The node R.a exists only to carry b, so the tree has it but it holds no definition.
  EXPECT_EQ(Defs().FindTree("R.a")->GetDefine(), nullptr);

  // A value at an inner node deletes its children.
  ASSERT_TRUE(exfile::exwriter::SetInt("R.a", 2));
  EXPECT_EQ(Defs().FindTree("R.a.b"), nullptr);
  EXPECT_EQ(Defs().FindDefine("R.a")->GetInt(0), 2);

  // A child below a leaf deletes the leaf's value.
  ASSERT_TRUE(exfile::exwriter::SetInt("R.a.c", 3));
  EXPECT_EQ(Defs().FindTree("R.a")->GetDefine(), nullptr);
  EXPECT_EQ(Defs().FindDefine("R.a.c")->GetInt(0), 3);

  // Paths with an empty part name nothing and change nothing.
  const char* malformed[] = {"R.a..c", "R.a.c.", ".x", "R..", ""};
  for (const char* path : malformed) EXPECT_FALSE(exfile::exwriter::SetInt(path, 9)) << path;
  EXPECT_EQ(Defs().FindDefine("R.a.c")->GetInt(0), 3);
  // The exact text also shows that the refused paths left no empty nodes behind.
  EXPECT_EQ(Text(), "R\r\n*\ta\r\n*\t*\tc = 3\r\n\r\n");

  // Removing the only leaf removes every node it leaves empty, up to the definition.
  ASSERT_TRUE(exfile::exwriter::Remove("R.a.c"));
  EXPECT_EQ(Defs().FindDefine("R"), nullptr);
  // The first Remove took the whole path away, so a second one finds nothing and answers false.
  EXPECT_FALSE(exfile::exwriter::Remove("R.a.c"));
  EXPECT_FALSE(exfile::exwriter::Remove("nothing"));
}

TEST_F(WriterTest, MoveRenamesValuesAndNodes)
{
  exfile::exwriter::Create();
  exfile::exwriter::SetInt("A", 1);
  exfile::exwriter::SetInt("B", 2);
  exfile::exwriter::SetInt("R.a.x", 3);
  exfile::exwriter::SetInt("R.b", 4);
  // The target is taken, so the move is refused. A still has 1 here, and B is found with its 2
  // further down.
  EXPECT_FALSE(exfile::exwriter::Move("A", "B"));
  EXPECT_EQ(Defs().FindDefine("A")->GetInt(0), 1);

  // The tree S does not exist yet; the move creates it on the way to S.c.
  EXPECT_TRUE(exfile::exwriter::Move("A", "S.c"));
  EXPECT_EQ(Defs().FindDefine("A"), nullptr);
  EXPECT_EQ(Defs().FindDefine("S.c")->GetInt(0), 1);

  // A node moves with everything below it, so R.a.x is found as Q.x. R.b stays, which keeps R
  // alive for the next move.
  EXPECT_TRUE(exfile::exwriter::Move("R.a", "Q"));
  EXPECT_EQ(Defs().FindDefine("Q.x")->GetInt(0), 3);
  EXPECT_EQ(Defs().FindTree("R.a"), nullptr);

  // The opposite direction: a whole definition becomes the node r below the new tree P.
  EXPECT_TRUE(exfile::exwriter::Move("R", "P.r"));
  EXPECT_EQ(Defs().FindDefine("P.r.b")->GetInt(0), 4);
  EXPECT_EQ(Defs().FindDefine("R"), nullptr);

  // A definition cannot be moved below itself.
  EXPECT_FALSE(exfile::exwriter::Move("B", "B.x"));
  EXPECT_FALSE(exfile::exwriter::Move("P", "P.r.b.z"));
  EXPECT_EQ(Defs().FindDefine("B")->GetInt(0), 2);
  EXPECT_EQ(Defs().FindDefine("P.r.b")->GetInt(0), 4);
  EXPECT_FALSE(exfile::exwriter::Move("missing", "M"));
}

TEST_F(WriterTest, ColumnsAndCellsFillRowsLeftToRight)
{
  exfile::exwriter::Create();
  for (const char* c : {"a", "b", "c"}) ASSERT_TRUE(exfile::exwriter::AddIntColumn("T", c, false));
  // Six cells over three columns make two rows: 1 to 3 fill row 0 and 4 to 6 fill row 1, so row 1,
  // column 2 holds 6.
  for (int v = 1; v <= 6; ++v) ASSERT_TRUE(exfile::exwriter::AddCellInt("T", v));
  CDefineDataTable& t = Defs().FindDefine("T")->Table();
  ASSERT_EQ(t.GetRowCount(), 2);
  EXPECT_EQ(t.GetInt(1, 2, 0), 6);

  ASSERT_TRUE(exfile::exwriter::AddIntColumn("K", "id", true));
  // A table takes one key column. The refused one is not added either, since the header expected
  // below lists id alone.
  EXPECT_FALSE(exfile::exwriter::AddStringColumn("K", "other", true));
  // A cell of the wrong type answers false but stays in the row.
  EXPECT_FALSE(exfile::exwriter::AddCellString("K", "s"));
  EXPECT_NE(Text().find("K(key int id)\r\n{\r\n\t\"s\";\r\n}\r\n"), std::string::npos);
  // A cell for a path that names nothing leaves an empty definition, which is not written.
  EXPECT_FALSE(exfile::exwriter::AddCellInt("none", 1));
  ASSERT_NE(Defs().FindDefine("none"), nullptr);
  EXPECT_EQ(Text().find("none"), std::string::npos);
}

TEST_F(WriterTest, LibraryLifecycle)
{
  // Without a writer nothing works and nothing is written.
  auto path = std::filesystem::temp_directory_path() / "deftext_writer_lifecycle";
  // The folder name is fixed, so anything left by an interrupted run has to go before the checks
  // for missing files mean something.
  std::filesystem::remove_all(path);
  std::filesystem::create_directories(path);
  std::string saved = (path / "out.txtex").string();
  EXPECT_FALSE(exfile::exwriter::Save(saved));
  EXPECT_FALSE(std::filesystem::exists(saved));
  EXPECT_FALSE(exfile::exwriter::SetInt("a", 1));
  // The same call answers true once a writer exists, so the result tells whether there is a writer
  // and not whether text was delivered.
  EXPECT_FALSE(exfile::exwriter::GetText(nullptr));

  exfile::exwriter::Create();
  EXPECT_EQ(Text(), "");
  EXPECT_TRUE(exfile::exwriter::GetText(nullptr));
  // A dotted path needs an existing node to take an attribute. A plain name does not: "v" in the
  // grouping test gets its attribute before it has a value.
  EXPECT_FALSE(exfile::exwriter::SetAttribute("a.b", true));
  EXPECT_FALSE(exfile::exwriter::SetAttribute("", true));
  ASSERT_TRUE(exfile::exwriter::SetInt("a", 1));
  ASSERT_TRUE(exfile::exwriter::Save(saved));
  // Opened in binary so that the "\r\n" pairs are compared exactly as they were written.
  std::ifstream in(saved, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "a = 1\r\n\r\n");

  // Load replaces the writer; a syntax error keeps what came before it.
  std::ofstream(path / "bad.txt", std::ios::binary) << "x = 1 y = ;";
  // x is complete before the fault and y has no value, so x alone survives in the new writer
  // although Load answers false.
  EXPECT_FALSE(exfile::exwriter::Load((path / "bad.txt").string()));
  EXPECT_EQ(Text(), "x = 1\r\n\r\n");
  EXPECT_NE(common::ToUtf8(m_slot.Get()->Log().Text()).find("の解析に失敗しました。"), std::string::npos);
  // No such file was written to the folder. Load still answers true and leaves an empty writer, so
  // true does not prove that anything was read.
  EXPECT_TRUE(exfile::exwriter::Load((path / "other.ini").string()));
  EXPECT_EQ(Text(), "");
  EXPECT_TRUE(exfile::exwriter::Load(saved));
  EXPECT_EQ(Text(), "a = 1\r\n\r\n");

  EXPECT_TRUE(exfile::exwriter::LoadText("b = 2"));
  EXPECT_EQ(Text(), "b = 2\r\n\r\n");
  // Text loaded from memory may not include other files.
  EXPECT_FALSE(exfile::exwriter::LoadText("#include \"x.txt\""));

  exfile::exwriter::Release();
  EXPECT_EQ(m_slot.Get(), nullptr);
  EXPECT_FALSE(exfile::exwriter::Remove("b"));
  // Without a slot nothing is made.
  exfile::exwriter::BindWriterSlot(nullptr);
  // With no slot bound, Create has nowhere to put a writer. The old slot must stay empty too,
  // which the check on m_slot shows.
  exfile::exwriter::Create();
  EXPECT_FALSE(exfile::exwriter::LoadText("c = 3"));
  EXPECT_FALSE(exfile::exwriter::GetText(nullptr));
  EXPECT_EQ(m_slot.Get(), nullptr);
  // Dispatch goes by index, so the order of this table matters to its callers; a function inserted
  // earlier in it would shift this entry.
  EXPECT_STREQ(exfile::exwriter::kEXWriterFunctions[20], "AddCellString");
  std::filesystem::remove_all(path);
}

TEST_F(WriterTest, AFailedSaveKeepsThePreviousFile)
{
  auto path = std::filesystem::temp_directory_path() / "deftext_writer_failed_save";
  std::filesystem::remove_all(path);
  std::filesystem::create_directories(path);
  const std::string saved = (path / "out.txtex").string();
  exfile::exwriter::Create();
  ASSERT_TRUE(exfile::exwriter::SetString("before", "a text long enough to be written in several chunks"));
  ASSERT_TRUE(exfile::exwriter::Save(saved));
  // Changed in memory only. If the failing save touched the file, the Load below would show this
  // value or a cut-off text.
  ASSERT_TRUE(exfile::exwriter::SetInt("after", 2));
  {
    // Writes fail only while this object lives. The inner scope ends it before Load uses the file
    // again.
    FailingWrites failing;
    EXPECT_FALSE(exfile::exwriter::Save(saved));
    EXPECT_EQ(failing.Failures(), 1);
  }
  ASSERT_TRUE(exfile::exwriter::Load(saved));
  EXPECT_EQ(Text(), "before = \"a text long enough to be written in several chunks\"\r\n\r\n");
  std::filesystem::remove_all(path);
}
