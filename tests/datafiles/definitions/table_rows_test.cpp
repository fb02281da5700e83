// Binary tables whose cells are numbers and texts are checked and keyed at load and made into
// rows on first use: the same answers as cells read at once, the same failures at load, and
// one making of the rows when several threads ask first.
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
#include "foundation/common/string_wrapper.h"
#include "tests/datafiles/definitions/parsed_records.h"
#include "testsupport/definitions/definition_writer.h"

using namespace testsupport::definitions;
using exfile::CDefineDataFactory;

namespace {

using definitions_test::ParsedRecords;
using definitions_test::ParseRecords;
using definitions_test::ReadFailureText;

// A cell given as its raw type and bytes.
Value Raw(int32_t type, const std::string& bytes) { return Value{type, bytes}; }

std::string Text(exfile::CDefineDataTable& table, int row, int column)
{
  common::CStringWrapper out;
  table.GetString(&out, row, column, "?");
  return out.Str();
}

std::string Text(exfile::CDefineDataArray& array, int index)
{
  common::CStringWrapper out;
  array.GetString(&out, index, "?");
  return out.Str();
}

}  // namespace

// Each table is written twice: as a table, and as an array of rows, whose elements are read
// at load. Every cell of the first answers as the element of the second, over tables of
// every key kind, texts of many lengths (some with bytes after a NUL) and cells whose type
// is not their column's.
TEST(TableRows, CellsMadeOnFirstUseEqualCellsReadAtLoad)
{
  std::mt19937 rng(88);
  std::vector<Record> records;
  struct Made {
    std::string name;
    int keyType;  // 0: no key column
    std::vector<int32_t> intKeys;
    std::vector<std::string> textKeys;
  };
  std::vector<Made> made;
  auto text = [&rng](size_t length) {
    std::string s;
    for (size_t i = 0; i < length; ++i) s += static_cast<char>('!' + rng() % 90);
    return s;
  };
  auto cell = [&](int type) -> Value {
    switch (type) {
    case 1: return Int(static_cast<int32_t>(rng()));
    case 2: return Float(static_cast<float>(static_cast<int32_t>(rng() % 200001) - 100000) / 7.0f);
    default: {
      const std::string s = text(rng() % 41);
      if (rng() % 3 == 0) return PaddedStr(s + std::string(1, '\0') + "after", static_cast<int32_t>(s.size() + 6));
      return rng() % 2 ? Str(s) : PaddedStr(s, static_cast<int32_t>(s.size() + rng() % 9));
    }
    }
  };
  for (int t = 0; t < 12; ++t) {
    Made m{"table" + std::to_string(t), t % 3 == 0 ? 0 : (t % 3 == 1 ? 1 : 3), {}, {}};
    const int columns = 1 + static_cast<int>(rng() % 5);
    const int rows = t == 0 ? 1 : static_cast<int>(rng() % 400);
    const int keyColumn = m.keyType ? static_cast<int>(rng() % static_cast<unsigned>(columns)) : -1;
    std::vector<Column> formats;
    std::vector<int> types;
    for (int c = 0; c < columns; ++c) {
      types.push_back(c == keyColumn ? m.keyType : 1 + static_cast<int>(rng() % 3));
      formats.emplace_back(types.back(), "c" + std::to_string(c), c == keyColumn);
    }
    std::vector<std::vector<Value>> cells;
    for (int r = 0; r < rows; ++r) {
      std::vector<Value> row;
      for (int c = 0; c < columns; ++c) {
        if (c == keyColumn && m.keyType == 1) {
          m.intKeys.push_back(r * 7919 - 1000000);
          row.push_back(Int(m.intKeys.back()));
        } else if (c == keyColumn) {
          m.textKeys.push_back(common::SJIS("鍵") + text(r % 13) + std::to_string(r));
          row.push_back(r % 2 ? Str(m.textKeys.back()) : PaddedStr(m.textKeys.back(), 64));
        } else {
          // One cell in five takes a type other than its column's.
          row.push_back(cell(rng() % 5 == 0 ? 1 + static_cast<int>(rng() % 3) : types[static_cast<size_t>(c)]));
        }
      }
      cells.push_back(std::move(row));
    }
    std::vector<Value> asArrays;
    for (const auto& row : cells) asArrays.push_back(Array(row));
    records.emplace_back(m.name, Table(formats, cells, columns));
    records.emplace_back(m.name + "_rows", Array(asArrays));
    made.push_back(std::move(m));
  }
  ParsedRecords loaded;
  ParseRecords(records, loaded);
  ASSERT_TRUE(loaded.ok) << loaded.log;

  for (const Made& m : made) {
    SCOPED_TRACE(m.name);
    exfile::CDefineDataTable& table = loaded.factory.FindDefine(m.name)->Table();
    exfile::CDefineDataArray& rows = loaded.factory.FindDefine(m.name + "_rows")->Array();
    // Keys and counts answer before any row is made.
    ASSERT_EQ(table.GetRowCount(), rows.GetSize());
    for (size_t r = 0; r < m.intKeys.size(); ++r) EXPECT_EQ(table.FindRowByInt(m.intKeys[r]), static_cast<int>(r));
    for (size_t r = 0; r < m.textKeys.size(); ++r)
      EXPECT_EQ(table.FindRowByString(m.textKeys[r].c_str()), static_cast<int>(r));
    EXPECT_EQ(table.FindRowByInt(1), -1);
    EXPECT_EQ(table.FindRowByString("absent"), -1);
    for (int r = 0; r < rows.GetSize(); ++r) {
      exfile::CDefineDataArray& row = rows.Element(r)->Array();
      for (int c = 0; c <= table.GetColumnCount(); ++c) {
        ASSERT_EQ(table.GetType(r, c), row.GetType(c)) << r << "," << c;
        EXPECT_EQ(table.Exists(r, c), row.Exists(c));
        EXPECT_EQ(table.GetInt(r, c, -7), row.GetInt(c, -7));
        EXPECT_EQ(std::bit_cast<uint32_t>(table.GetFloat(r, c, -7.0f)),
                  std::bit_cast<uint32_t>(row.GetFloat(c, -7.0f)));
        EXPECT_EQ(Text(table, r, c), Text(row, c));
      }
    }
    EXPECT_EQ(table.GetRowCount(), rows.GetSize());
  }
}

// A table that does not read, or whose keys do not hold, fails at load with the messages and
// field of a failed read; cells that are odd but readable load, read at once where needed.
TEST(TableRows, FaultsInCellsFailAtLoad)
{
  Column intKey{1, "k", true};
  Column textKey{3, "k", true};
  Column floatKey{2, "k", true};
  Column plain{1, "v"};
  Column text{3, "w"};
  const std::string duplicate = common::SJIS("テーブルのキー値が重複しています【値：b】【行：1 ,3 ,】\n");
  struct Case {
    const char* what;
    Value table;
    bool ok;
    std::string log;
    std::string field;
  } cases[] = {
      {"text past the data", Table({plain, text}, {{Int(1), Raw(3, std::string("\x40\0\0\0ab", 6))}}), false,
       ReadFailureText("t"), "string value"},
      {"negative text length", Table({plain, text}, {{Int(1), Raw(3, std::string("\xFF\xFF\xFF\xFF", 4))}}), false,
       ReadFailureText("t"), "string value"},
      {"unknown cell type", Table({plain, text}, {{Int(1), Str("a")}, {Int(3), Raw(9, std::string(4, '\0'))}}), false,
       ReadFailureText("t"), ""},
      {"repeated text key", Table({textKey}, {{Str("b")}, {Str("c")}, {Str("b")}}), false,
       duplicate + ReadFailureText("t"), ""},
      {"float key column", Table({floatKey}, {{Float(1.0f)}}), false, ReadFailureText("t"), ""},
      {"key column past the cells", Table({plain, intKey}, {{Int(1)}, {Int(2)}}, 1), false, ReadFailureText("t"), ""},
      {"float cell in an int key column", Table({intKey, plain}, {{Int(1), Int(0)}, {Float(2.7f), Int(0)}}), true, "",
       ""},
      {"nested array cell", Table({intKey, plain}, {{Int(1), Array({Int(5), Str("x")})}}), true, "", ""},
  };
  for (const Case& c : cases) {
    ParsedRecords loaded;
    ParseRecords({{"before", Int(1)}, {"t", c.table}}, loaded);
    EXPECT_EQ(loaded.ok, c.ok) << c.what;
    EXPECT_EQ(loaded.log, c.log) << c.what;
    EXPECT_EQ(loaded.failedField, c.field) << c.what;
  }

  ParsedRecords floatKeyed;
  ParseRecords({{"t", cases[6].table}}, floatKeyed);
  exfile::CDefineDataTable& keyed = floatKeyed.factory.FindDefine("t")->Table();
  EXPECT_EQ(keyed.FindRowByInt(2), 1);
  EXPECT_EQ(keyed.GetFloat(1, 0, 0.0f), 2.7f);
  ParsedRecords nested;
  ParseRecords({{"t", cases[7].table}}, nested);
  exfile::CDefineDataTable& withArray = nested.factory.FindDefine("t")->Table();
  EXPECT_EQ(withArray.GetType(0, 1), exfile::kTypeArray);
  EXPECT_EQ(withArray.FindRowByInt(1), 0);
}

// Threads that read a table first at the same time see the same cells, made once.
TEST(TableRows, SeveralThreadsReadingFirstSeeTheSameRows)
{
  std::vector<std::vector<Value>> cells;
  for (int r = 0; r < 3000; ++r)
    cells.push_back({Int(r), Str("row" + std::to_string(r)), Float(static_cast<float>(r) / 2)});
  const std::vector<Column> formats{Column{1, "id", true}, Column{3, "name"}, Column{2, "half"}};
  ParsedRecords loaded;
  ParseRecords({{"t1", Table(formats, cells)}, {"t2", Table(formats, cells)}}, loaded);
  ASSERT_TRUE(loaded.ok) << loaded.log;
  exfile::CDefineDataTable* tables[] = {&loaded.factory.FindDefine("t1")->Table(),
                                        &loaded.factory.FindDefine("t2")->Table()};
  constexpr int kThreads = 4;
  std::vector<std::string> seen(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&, i] {
      exfile::CDefineDataTable& table = *tables[i % 2];
      std::string& out = seen[static_cast<size_t>(i)];
      for (int r = table.GetRowCount() - 1; r >= 0; --r)
        out += std::to_string(table.GetInt(r, 0, -1)) + Text(table, r, 1) + std::to_string(table.GetFloat(r, 2, -1.0f));
    });
  for (std::thread& t : threads) t.join();
  for (int i = 1; i < kThreads; ++i) EXPECT_EQ(seen[static_cast<size_t>(i)], seen[0]) << i;
  EXPECT_EQ(Text(*tables[1], 2999, 1), "row2999");
  EXPECT_EQ(tables[1]->Row(2999)->GetSize(), 3);
}
