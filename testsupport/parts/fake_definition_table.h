/*
 * Backs the definition reader interfaces with containers that a test fills in directly. A caller
 * asks the tree reader for the node, gets the same object back, walks the tables by index to learn
 * their names and then fetches one by name. Cell reads in a table go through a single
 * bounds-checked lookup that decides between the stored number and the caller's default. Type
 * queries, string cells, row searches and arrays have fixed answers. Table and cell pointers point
 * into the containers, so the contents must stay put while a caller holds one.
 */
#pragma once
// Definition tables and a reader for tests: a table of named columns whose rows hold ints
// or floats (a missing cell reads as the default), and a reader whose node
// "Ｅ＿パーツモーション" holds named tables in order.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "contracts/definitions/exreader.h"
#include "foundation/common/sjis.h"

namespace testsupport::parts {

// A table of named columns; a cell missing from a row reads as the default.
class FakeTable final : public IEXTableReader {
public:
  using Cell = std::variant<int32_t, float>;
  using Row = std::map<std::string, Cell>;

  FakeTable(std::vector<std::string> columns, std::vector<Row> rows)
      : m_columns(std::move(columns)), m_rows(std::move(rows))
  {
  }
  int GetType(int, int) override { return 0; }
  bool Exists(int row, int column) override { return Find(row, column) != nullptr; }
  int GetRowCount() override { return static_cast<int>(m_rows.size()); }
  int GetColumnCount() override { return static_cast<int>(m_columns.size()); }
  int GetInt(int row, int column, int defaultValue) override
  {
    const Cell* c = Find(row, column);
    // The cell converts to the type asked for, whichever it holds: a float cell of 2.75 reads as 2
    // here, since the cast cuts toward zero.
    return c ? std::visit([](auto v) { return static_cast<int>(v); }, *c) : defaultValue;
  }
  float GetFloat(int row, int column, float defaultValue) override
  {
    const Cell* c = Find(row, column);
    return c ? std::visit([](auto v) { return static_cast<float>(v); }, *c) : defaultValue;
  }
  void GetString(IString* out, int, int, const char* defaultValue) override
  {
    // Cells hold numbers, so a string read yields the default even where the cell exists.
    if (out) out->Set(defaultValue);
  }
  int FindRowByString(const char*) override { return -1; }
  int FindRowByInt(int) override { return -1; }
  int FindColumn(const char* name) override
  {
    // The first match wins if two columns share a name.
    for (size_t i = 0; i < m_columns.size(); ++i)
      if (m_columns[i] == name) return static_cast<int>(i);
    return -1;
  }

private:
  const Cell* Find(int row, int column) const
  {
    // A bad index and a cell left out of its row both end as null, which is what lets the getters
    // fall back to the default.
    if (row < 0 || column < 0 || static_cast<size_t>(row) >= m_rows.size() ||
        static_cast<size_t>(column) >= m_columns.size())
      return nullptr;
    // Rows are keyed by column name, not by position, so a row entry whose name is not among the
    // columns cannot be reached.
    auto it = m_rows[static_cast<size_t>(row)].find(m_columns[static_cast<size_t>(column)]);
    return it == m_rows[static_cast<size_t>(row)].end() ? nullptr : &it->second;
  }

  std::vector<std::string> m_columns;
  std::vector<Row> m_rows;
};

// A reader whose node "Ｅ＿パーツモーション" holds the named tables in order.
class FakeMotionReader final : public IEXTreeReader {
public:
  std::vector<std::pair<std::string, FakeTable>> tables;
  // Clearing this makes GetTree miss the node, while the tables stay reachable through the other
  // methods.
  bool hasNode = true;

  int GetType(const char*) override { return 0; }
  bool Exists(const char*) override { return false; }
  int GetInt(const char*, int d) override { return d; }
  float GetFloat(const char*, float d) override { return d; }
  void GetString(IString*, const char*, const char*) override {}
  int GetNodeCount() override { return 0; }
  int GetDefineCount() override { return static_cast<int>(tables.size()); }
  bool GetNodeName(IString*, int) override { return false; }
  bool GetDefineName(IString* out, int index) override
  {
    if (!out || index < 0 || static_cast<size_t>(index) >= tables.size()) return false;
    out->Set(tables[static_cast<size_t>(index)].first.c_str());
    return true;
  }
  IEXTreeReader* GetTree(const char* name) override
  {
    // Returning this object lets the caller go on to the table list without a second reader.
    return hasNode && name == common::ToSjis("Ｅ＿パーツモーション") ? this : nullptr;
  }
  IEXTableReader* GetTable(const char* name) override
  {
    // With duplicate names the earliest table is returned; growing the vector afterwards can
    // invalidate the pointer.
    for (auto& [n, t] : tables)
      if (n == name) return &t;
    return nullptr;
  }
  IEXArrayReader* GetArray(const char*) override { return nullptr; }
};

}  // namespace testsupport::parts
