// Binary definition files: every value type read back, and each fault with its messages.
#include <gtest/gtest.h>

#include <cstring>

#include "datafiles/definitions/binary_analyser.h"
#include "datafiles/definitions/binary_format.h"
#include "datafiles/definitions/define_data.h"
#include "datafiles/definitions/error_log.h"
#include "datafiles/definitions/reader.h"
#include "foundation/common/sjis.h"
#include "foundation/common/string_wrapper.h"
#include "tests/datafiles/definitions/parsed_records.h"
#include "testsupport/definitions/definition_writer.h"

using namespace testsupport::definitions;
using exfile::CDebugOutputWrapper;
using exfile::CDefineDataFactory;
using exfile::CEXBinaryAnalyser;

namespace {

// Seven records that together cover ints, floats, texts, a table, an array and a tree. The last
// name carries NUL padding inside its field, and one name and its value are Shift-JIS. The counts
// checked further down rest on this list.
std::vector<Record> EveryType()
{
  Node scene{"scene",
             std::nullopt,
             {Node{"bg", std::nullopt, {Node{"x", Int(10), {}}, Node{"name", Str("room"), {}}}},
              Node{"bgm", Int(3), {}}, Node{"empty", std::nullopt, {}, 2}}};
  // The first number is the column's type, in the codes GetType returns: 1 for int, 2 for float, 3
  // for text. The flag marks the key column, the one row lookups search.
  Column id{1, "id", true};
  Column label{3, "label", false, Str("none")};
  Column weight{2, "weight"};
  return {
      {"count", Int(42)},
      {"rate", Float(2.9f)},
      {common::SJIS("題名"), Str(common::SJIS("タイトル"))},
      {"items",
       Table({id, label, weight}, {{Int(10), Str("ten"), Float(1.5f)}, {Int(20), Str("twenty"), Float(2.5f)}})},
      {"list", Array({Int(1), Str("two"), Float(3.5f), Array({Int(9)})})},
      {"scene", Tree(scene)},
      {std::string("abc\0\0\0\0\0", 8), Int(-1)},
  };
}

using Parsed = definitions_test::ParsedRecords;
using definitions_test::ParseBytes;

// The expected messages are converted to Shift-JIS because the log is compared byte for byte in
// that encoding.
std::string DataMessage() { return common::SJIS("外部定義ファイル\nデータの読み込みに失敗しました。\n"); }
std::string HeaderMessage() { return common::SJIS("外部定義ファイル\nヘッダの読み込みに失敗しました。\n"); }
std::string RecordMessage(const std::string& name) { return definitions_test::ReadFailureText(name); }

}  // namespace

// Going there and back over all 256 values proves that no two bytes scramble to the same one.
// Rotation keeps the number of set bits, so the amount to turn back can be found from the
// scrambled byte alone.
TEST(BinaryDefinitions, RotationTableIsAPermutationOfEachBitCount)
{
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<uint8_t>(b);
    EXPECT_EQ(exfile::binary::UnscrambleByte(exfile::binary::ScrambleByte(byte)), byte);
  }
  EXPECT_EQ(exfile::binary::UnscrambleByte(0x03), 0x0C);  // two set bits: rotated right by 6
}

TEST(BinaryDefinitions, ReadsEveryType)
{
  const std::vector<uint8_t> bytes = BuildDefinitionFile(EveryType());
  IEXReader* reader = exfile::CreateEXReaderFromBinaryMemory(bytes.data(), bytes.size());
  // Stops the test here on a failed load, since the lines below use the pointer unchecked.
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader->GetInt("count", 0), 42);
  // The float 2.9 is cut to 2 when read as an int, not rounded to 3.
  EXPECT_EQ(reader->GetInt("rate", 0), 2);
  EXPECT_FLOAT_EQ(reader->GetFloat("rate", 0), 2.9f);
  EXPECT_EQ(reader->GetInt("abc", 0), -1);  // name cut at its first NUL
  common::CStringWrapper text;
  reader->GetString(&text, common::SJIS("題名"), "");
  EXPECT_EQ(text.Str(), common::SJIS("タイトル"));
  // A text query on an int gives the caller's default; the number is not turned into "42".
  reader->GetString(&text, "count", "dflt");
  EXPECT_EQ(text.Str(), "dflt");

  // Type 0 means that the name or path leads nowhere. A tree node without a value answers 7, while
  // one with a value answers with that value's type, so "scene.bg.x" is 1.
  const std::pair<const char*, int> types[] = {{"count", 1},       {"rate", 2},     {"items", 4},      {"list", 5},
                                               {"scene", 6},       {"scene.bg", 7}, {"scene.bg.x", 1}, {"scene.bgm", 1},
                                               {"scene.empty", 7}, {"nothing", 0},  {"scene.bg.zz", 0}};
  for (auto [name, type] : types) EXPECT_EQ(reader->GetType(name), type) << name;
  EXPECT_EQ(reader->GetInt("scene.bg.x", 0), 10);
  reader->GetString(&text, "scene.bg.name", "");
  EXPECT_EQ(text.Str(), "room");

  IEXTableReader* items = reader->GetTable("items");
  ASSERT_NE(items, nullptr);
  EXPECT_EQ(items->GetRowCount(), 2);
  EXPECT_EQ(items->GetColumnCount(), 3);
  // The search goes through the key column and gives a row index counted from 0, so the key 20 in
  // the second row yields 1.
  EXPECT_EQ(items->FindRowByInt(20), 1);
  EXPECT_EQ(items->FindColumn("weight"), 2);
  EXPECT_FLOAT_EQ(items->GetFloat(1, 2, 0), 2.5f);
  items->GetString(&text, 0, 1, "");
  EXPECT_EQ(text.Str(), "ten");

  IEXArrayReader* list = reader->GetArray("list");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetSize(), 4);
  EXPECT_EQ(list->GetType(3), 5);
  list->GetString(&text, 1, "");
  EXPECT_EQ(text.Str(), "two");
  // Asking for an array under a table's name gives null and no conversion.
  EXPECT_EQ(reader->GetArray("items"), nullptr);

  // Of the seven records only the tree counts as a node; the other six, tables and arrays
  // included, count as defines.
  EXPECT_EQ(reader->GetNodeCount(), 1);
  EXPECT_EQ(reader->GetDefineCount(), 6);
  EXPECT_TRUE(reader->GetNodeName(&text, 0));
  EXPECT_EQ(text.Str(), "scene");
  IEXTreeReader* scene = reader->GetTree("scene");
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->GetNodeCount(), 2);    // bg, empty
  EXPECT_EQ(scene->GetDefineCount(), 1);  // bgm
  EXPECT_EQ(reader->GetTree(""), nullptr);
  // The table, array and tree readers came from this reader and are not released on their own;
  // none of them is used after this line.
  reader->Release();
}

TEST(BinaryDefinitions, EmptyAndOverlongFilesAreValid)
{
  // A negative record count is taken like zero: the file is valid and its records are left unread.
  for (int32_t count : {0, -5}) {
    Parsed p;
    FileOptions o;
    o.count = count;
    ParseBytes(BuildDefinitionFile(EveryType(), o), p);
    EXPECT_TRUE(p.ok);
    EXPECT_EQ(p.factory.Count(), 0);
  }
  Parsed p;
  FileOptions o;
  // Bytes after the packed data are ignored, so all seven records are still read.
  o.trailing = std::string(100, '\x55');
  ParseBytes(BuildDefinitionFile(EveryType(), o), p);
  EXPECT_TRUE(p.ok);
  EXPECT_EQ(p.factory.Count(), 7);
}

TEST(BinaryDefinitions, FaultsGiveTheirMessages)
{
  const std::vector<Record> one = {{"v", Int(1)}};
  // Applies one change to default options, so a case names only the field it bends.
  auto with = [](auto change) {
    FileOptions o;
    change(o);
    return o;
  };
  // Encodes the records itself, for cases that pass the builder an empty record list. The count
  // must then be set here, or the file would not announce the records it holds.
  auto rawRecords = [&with](const std::vector<Record>& records) {
    return with([&](FileOptions& o) {
      o.rawRecords = EncodeRecords(records);
      o.count = static_cast<int32_t>(records.size());
    });
  };
  Column key{1, "k", true};
  // Type 4 is a table, and a column of that type cannot have a default value.
  Column badDefault{4, "t", false, Int(0)};
  Value deep = Int(0);
  // Each round wraps the value in one more array, giving 200 levels, more than the parser accepts.
  for (int i = 0; i < 200; ++i) deep = Array({deep});
  // The payload is only the element count, 0x7FFFFFFF with the low byte first, and no elements
  // follow it.
  Value hugeArray{5, std::string("\xFF\xFF\xFF\x7F", 4)};
  // The second of the three words is the row count, 0x7FFFFFFF. Without columns the rows take no
  // bytes, so the size of the data alone would not limit them.
  Value emptyRows{4, std::string("\0\0\0\0\xFF\xFF\xFF\x7F\0\0\0\0", 12)};

  struct Case {
    const char* what;
    std::vector<Record> records;
    FileOptions options;
    // The whole expected log; an empty text means that the file is refused without a message.
    // Inner faults are logged before the record that holds them, so "leaf" comes before "tr". The
    // repeated key 5 is reported for rows 1 and 3, counted from 1.
    std::string log;
  } cases[] = {
      {"four bytes", one, with([](FileOptions& o) { o.truncateTo = 4; }), HeaderMessage()},
      {"header length past the end", one, with([](FileOptions& o) { o.headerLength = 1000; }), HeaderMessage()},
      {"wrong signature", one, with([](FileOptions& o) { o.signature = "EXTG"; }), ""},
      {"version 2", one, with([](FileOptions& o) { o.version = 2; }), ""},
      {"header body without count", one, with([](FileOptions& o) { o.headerLength = 8; }), ""},
      {"no data chunk", one, with([](FileOptions& o) { o.truncateTo = 20; }), DataMessage()},
      {"no unpacked size", one, with([](FileOptions& o) { o.truncateTo = 28; }), ""},
      {"packed size past the end", one, with([](FileOptions& o) { o.packedSizeWord = 5000; }), DataMessage()},
      {"truncated packed data", one, with([](FileOptions& o) { o.truncateTo = 35; }), DataMessage()},
      {"absurd unpacked size", one, with([](FileOptions& o) { o.unpackedSizeWord = 0xFFFFFFF0u; }), DataMessage()},
      {"more records than data", one, with([](FileOptions& o) { o.count = 2; }), DataMessage()},
      {"unrotated chunk", one, with([](FileOptions& o) { o.skipRotation = true; }), ""},
      {"record size 0", {}, rawRecords({{"v", Int(1), 0u}}), ""},
      {"record size past the end", {}, rawRecords({{"v", Int(1), 500u}}), DataMessage()},
      {"repeated name", {{"v", Int(1)}, {"v", Int(2)}}, {}, common::SJIS("定義名が重複しています") + std::string("\n")},
      {"unknown type", {{"bad", Value{9, std::string(4, '\0')}}}, {}, RecordMessage("bad")},
      {"default for a table column", {{"t", Table({badDefault}, {})}}, {}, RecordMessage("t")},
      {"repeated key",
       {{"t", Table({key}, {{Int(5)}, {Int(6)}, {Int(5)}})}},
       {},
       common::SJIS("テーブルのキー値が重複しています【値：5】【行：1 ,3 ,】\n") + RecordMessage("t")},
      {"second key column", {{"t", Table({key, Column{3, "k2", true}}, {})}}, {}, RecordMessage("t")},
      {"value in a tree node fails",
       {{"tr", Tree(Node{"tr", std::nullopt, {Node{"leaf", Value{8, ""}, {}}}})}},
       {},
       RecordMessage("leaf") + RecordMessage("tr")},
      {"nesting too deep", {{"deep", deep}}, {}, RecordMessage("deep")},
      {"array count beyond the data", {{"a", hugeArray}}, {}, RecordMessage("a")},
      {"too many empty rows", {{"t", emptyRows}}, {}, RecordMessage("t")},
  };
  for (const Case& c : cases) {
    Parsed p;
    ParseBytes(BuildDefinitionFile(c.records, c.options), p);
    EXPECT_FALSE(p.ok) << c.what;
    // The log is compared whole, so a missing, extra or reordered message fails the case too.
    EXPECT_EQ(p.log, c.log) << c.what;
  }

  Parsed empty;
  // A file of zero bytes is refused silently, while one cut to four bytes logs the header message.
  ParseBytes({}, empty);
  EXPECT_FALSE(empty.ok);
  EXPECT_EQ(empty.log, "");
}

// Rows without cells take no bytes: a file's tables together may hold as many of them as
// its record data has bytes (at least 4096), so a short file cannot ask for millions.
TEST(BinaryDefinitions, RowsWithoutCellsAreBoundedByTheFile)
{
  auto emptyRows = [](int32_t rows) {
    std::string bytes(12, '\0');
    // Puts the row count into the second word in the machine's own byte order; the zero words
    // around it leave the table without columns or other content.
    std::memcpy(bytes.data() + 4, &rows, 4);
    return Value{4, bytes};
  };
  Parsed one;
  // One table with 3000 rows stays below the floor of 4096, although the file itself is much
  // shorter.
  ParseBytes(BuildDefinitionFile({{"t1", emptyRows(3000)}}, {}), one);
  EXPECT_TRUE(one.ok) << one.log;
  Parsed two;
  // The limit is shared by all tables of the file. The first leaves 4096 - 3000 = 1096, so the
  // second 3000 no longer fit.
  ParseBytes(BuildDefinitionFile({{"t1", emptyRows(3000)}, {"t2", emptyRows(3000)}}, {}), two);
  EXPECT_FALSE(two.ok);
  // Only the second table is named, which shows that the first was still accepted.
  EXPECT_EQ(two.log, RecordMessage("t2"));
}

TEST(BinaryDefinitions, ByteFaultsNameTheirFieldAndOffset)
{
  const std::vector<Record> one = {{"v", Int(1)}};
  auto with = [](auto change) {
    FileOptions o;
    change(o);
    return o;
  };
  Value hugeArray{5, std::string("\xFF\xFF\xFF\x7F", 4)};
  struct Case {
    const char* what;
    std::vector<Record> records;
    FileOptions options;
    // The part of the file in which reading failed: "records" for the unpacked record data, empty
    // for the file's own bytes.
    std::string source;
    std::string field;
    // Four bytes hold just the signature, so the header length is missed at 4. An overlong header
    // is reported at 8, right after its length word. A repeated name is no byte fault, so its
    // source, field and offset stay empty.
    size_t offset;
  } cases[] = {
      {"four bytes", one, with([](FileOptions& o) { o.truncateTo = 4; }), "", "header length", 4},
      {"header length past the end", one, with([](FileOptions& o) { o.headerLength = 1000; }), "", "header", 8},
      {"more records than data", one, with([](FileOptions& o) { o.count = 2; }), "records", "record type", 0},
      {"array count beyond the data", {{"a", hugeArray}}, {}, "records", "element count", 0},
      {"repeated name", {{"v", Int(1)}, {"v", Int(2)}}, {}, "", "", 0},
  };
  for (const Case& c : cases) {
    CDebugOutputWrapper log;
    CDefineDataFactory factory;
    // The analyser is built here directly because ReadFailure is asked of it after Parse.
    CEXBinaryAnalyser analyser(&log);
    const std::vector<uint8_t> bytes = BuildDefinitionFile(c.records, c.options);
    EXPECT_FALSE(analyser.Parse(bytes.data(), bytes.size(), factory)) << c.what;
    EXPECT_EQ(analyser.ReadFailure().source, c.source) << c.what;
    EXPECT_EQ(analyser.ReadFailure().field, c.field) << c.what;
    // Offsets inside the records depend on the encoding; the file's own are fixed.
    if (c.source.empty()) {
      EXPECT_EQ(analyser.ReadFailure().offset, c.offset) << c.what;
    }
  }
}

TEST(BinaryDefinitions, TreeNodeDetails)
{
  // A repeated child name keeps both children; the index finds the first.
  Node root{"t", std::nullopt, {Node{"c", Int(1), {}}, Node{"c", Int(2), {}}}};
  Parsed p;
  ParseBytes(BuildDefinitionFile({{"t", Tree(root)}}), p);
  ASSERT_TRUE(p.ok) << p.log;
  EXPECT_EQ(p.factory.FindDefine("t.c")->GetInt(0), 1);
  // Both children are counted although the path "t.c" reaches only the first of them.
  EXPECT_EQ(p.factory.FindTree("t")->ChildCount(), 2);
  // The root node bears the definition's name, not the one stored in the tree.
  EXPECT_EQ(p.factory.FindTree("t")->GetName(), "t");
}

// Long texts read from a file (past what a definition holds inline, some cut at a NUL inside
// their field) stay whole after the factory that read them is gone, wherever Swap and Merge
// moved their definitions.
TEST(BinaryDefinitions, LongTextsOutliveTheFactoryThatReadThem)
{
  const std::string longText = "a text longer than the inline room of a definition";
  // The two table keys differ only in one added character at the end, so a lookup that compared a
  // shortened key would stop at row 0 instead of row 1.
  const std::string key = "a key of twenty-one b";
  Node tree{"t", std::nullopt, {Node{"n", std::nullopt, {Node{"leaf", Str(longText), {}}}}}};
  const std::vector<uint8_t> bytes = BuildDefinitionFile({
      {"long", PaddedStr(longText, 80)},
      {"items", Table({Column{3, "id", true}}, {{Str(key)}, {Str(key + "2")}})},
      {"t", Tree(tree)},
      {std::string("nine_byte\0\0", 11), Int(9)},
      {std::string("eight_by\0\0\0", 11), Int(8)},
  });
  // Declared outside the block below so that both outlive the factory whose contents they take
  // over.
  exfile::CDefineData holder;
  exfile::CDefineDataTree keeper("t");
  {
    Parsed parsed;
    ParseBytes(bytes, parsed);
    ASSERT_TRUE(parsed.ok) << parsed.log;
    CDefineDataFactory& f = parsed.factory;
    EXPECT_EQ(f.FindDefine("t.n.leaf")->GetString(""), longText);
    // The two names have nine and eight bytes in fields of eleven, one just past an eight-byte
    // word and one filling it exactly.
    EXPECT_EQ(f.FindDefine("nine_byte")->GetInt(0), 9);  // names cut at a NUL near their end
    EXPECT_EQ(f.FindDefine("eight_by")->GetInt(0), 8);
    EXPECT_EQ(f.FindDefine("items")->Table().FindRowByString((key + "2").c_str()), 1);
    // Exchanges the contents, so the long text now belongs to `holder` and no longer to the
    // factory's record.
    ASSERT_TRUE(holder.Swap(f.FindDefine("long")));
    std::string errors;
    // Moves the tree's nodes under `keeper`, whose own name is not part of the path; the leaf is
    // therefore read as "n.leaf" below.
    ASSERT_TRUE(keeper.Merge(f.FindDefine("t")->GetOrCreateTree(), errors)) << errors;
    // Clearing the factory and then leaving the block takes away its storage, so a text that still
    // pointed there would not survive to the checks below.
    f.Clear();
  }
  EXPECT_EQ(holder.GetString(""), longText);
  common::CStringWrapper text;
  keeper.GetString(&text, "n.leaf", "");
  EXPECT_EQ(text.Str(), longText);
}

namespace {

// Makes short, distinct record names, such as "s12" from 's' and 12.
std::string Numbered(char prefix, size_t n)
{
  std::string name(1, prefix);
  name += std::to_string(n);
  return name;
}

}  // namespace

// String values of every length around the word and block sizes, in fields of exactly their
// size, padded with NULs, or with other bytes after a NUL, read back whole: the text ends at
// the first NUL of its field.
TEST(BinaryDefinitions, StringValuesOfEveryLengthReadBack)
{
  std::vector<Record> records;
  std::vector<std::string> texts;
  for (int length = 0; length <= 40; ++length) {
    std::string text;
    // Neighbouring letters differ and the pattern repeats only after 26 places, so a shifted or
    // cut text is noticed. The length moves the starting letter: length 3 gives "dkr".
    for (int i = 0; i < length; ++i) text += static_cast<char>('a' + (i * 7 + length) % 26);
    for (int pad : {0, 1, 3, 4, 9, 17}) {
      // The name takes the record's index, read before the list grows. `records` and `texts` must
      // grow together, because the check pairs them by index.
      records.emplace_back(Numbered('s', records.size()), PaddedStr(text, length + pad));
      texts.push_back(text);
    }
    // The NUL is added as a string of its own, since a plain literal would end at it. The expected
    // text is still `text`, without the bytes behind the NUL.
    const std::string trailing = text + std::string(1, '\0') + "bytes after the end";
    records.emplace_back(Numbered('s', records.size()), PaddedStr(trailing, static_cast<int32_t>(trailing.size())));
    texts.push_back(text);
  }
  Parsed p;
  ParseBytes(BuildDefinitionFile(records), p);
  ASSERT_TRUE(p.ok) << p.log;
  // Each length gives six padded records and one with trailing bytes, so 41 lengths make 287
  // records to look up.
  for (size_t i = 0; i < texts.size(); ++i) {
    const exfile::CDefineData* define = p.factory.FindDefine(records[i].name);
    ASSERT_NE(define, nullptr) << i;
    // The default "?" tells a text that is truly empty, as for length 0, from a record that does
    // not answer as text.
    EXPECT_EQ(define->GetString("?"), texts[i]) << i;
  }
}

// Record size words are not used to find the next record, even when they lie (short, or
// past where the next record starts): every name is found where it stands.
TEST(BinaryDefinitions, LyingRecordSizesLeaveEveryNameFound)
{
  // 18 points one record further on, at a name of the same length.
  for (const int32_t lie : {-9, -3, 5, 12, 18}) {
    std::vector<Record> records;
    // The names "n0" to "n5" all have two bytes, so a reader that followed a wrong size could land
    // on another well-formed name.
    for (int i = 0; i < 6; ++i) records.emplace_back(Numbered('n', static_cast<size_t>(i)), Int(i));
    // name length word, two name bytes, int value
    const uint32_t honest = 4 + 2 + 4;
    // The sum is made in signed numbers because some lies are negative. With an honest size of 10
    // the words become 1, 7, 15, 22 and 28; none is 0, which would be refused as a fault of its
    // own.
    records[0].sizeWord = static_cast<uint32_t>(static_cast<int32_t>(honest) + lie);
    // The third record lies as well, with honest records on both sides, so finding the next name
    // is tested in the middle of the file and not only at its start.
    records[2].sizeWord = static_cast<uint32_t>(static_cast<int32_t>(honest) + lie);
    Parsed p;
    ParseBytes(BuildDefinitionFile(records), p);
    ASSERT_TRUE(p.ok) << lie << p.log;
    for (int i = 0; i < 6; ++i) {
      const exfile::CDefineData* define = p.factory.FindDefine(records[static_cast<size_t>(i)].name);
      ASSERT_NE(define, nullptr) << lie << " " << i;
      // The default -1 is none of the stored values 0 to 5, so a value that was not read cannot
      // pass for a stored one.
      EXPECT_EQ(define->GetInt(-1), i);
    }
  }
}
