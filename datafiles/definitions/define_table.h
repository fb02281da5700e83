#pragma once
// Arrays (ordered lists of whole definitions) and tables (rows of cells under named, typed
// columns, one of which may be the key column that rows are found by).
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "contracts/definitions/exreader.h"
#include "datafiles/definitions/define_arena.h"
#include "datafiles/definitions/row_keys.h"

namespace exfile {

class CDefineData;
class CDebugOutputWrapper;

// Elements are owned definitions with empty names, made in the array's memory; a table row
// is an array too.
class CDefineDataArray : public IEXArrayReader {
public:
  explicit CDefineDataArray(std::pmr::memory_resource* memory = nullptr);
  virtual ~CDefineDataArray();
  CDefineDataArray(const CDefineDataArray&) = delete;
  CDefineDataArray& operator=(const CDefineDataArray&) = delete;

  int GetType(int index) override;
  bool Exists(int index) override;
  int GetSize() override;
  int GetInt(int index, int defaultValue) override;
  float GetFloat(int index, float defaultValue) override;
  void GetString(IString* out, int index, const char* defaultValue) override;

  // Appends an empty definition (no name, type 0) for the caller to fill.
  CDefineData* AddElement();
  // The same, made through the arena when it is the array's memory. Inline (in define_data.h,
  // where a definition is a complete type) for the reader, which adds every cell of a file.
  inline CDefineData* AddElement(CDefineArena& arena);
  // Room for a count the reader has already checked against the bytes left.
  void Reserve(size_t count) { m_elements.reserve(count); }
  // Null outside 0..size-1.
  CDefineData* Element(int index) const;
  void Clear();
  void Swap(CDefineDataArray& other) { SwapAcross(m_elements, other.m_elements); }
  std::pmr::memory_resource* Memory() const { return m_elements.get_allocator().resource(); }

private:
  std::pmr::vector<OwnPtr<CDefineData>> m_elements;
};

// One column: its type, scrambled name, key flag and optional scrambled default (which the
// reads never substitute for a missing cell).
class CFormatData {
public:
  virtual ~CFormatData() = default;

  std::string GetName() const;
  void SetName(std::string_view plain);

  bool hasDefault = false;
  bool key = false;
  int type = 0;
  int32_t defaultInt = 0;     // scrambled
  float defaultFloat = 0.0f;  // scrambled
  std::string defaultString;  // scrambled

private:
  std::string m_name;  // scrambled
};

// Column formats in order; names compared exactly as plain text.
class CFormatDataList {
public:
  virtual ~CFormatDataList() = default;

  CFormatData* GetOrAdd(std::string_view name);
  bool Has(std::string_view name) const { return IndexOf(name) >= 0; }
  bool HasKeyColumn() const;
  int IndexOf(std::string_view name) const;
  CFormatData* Get(int index) const;
  int Count() const { return static_cast<int>(m_formats.size()); }
  void Clear() { m_formats.clear(); }
  void Swap(CFormatDataList& other) { m_formats.swap(other.m_formats); }

private:
  std::vector<std::unique_ptr<CFormatData>> m_formats;
};

class CDefineDataTable : public IEXTableReader {
public:
  explicit CDefineDataTable(std::pmr::memory_resource* memory = nullptr);
  virtual ~CDefineDataTable();
  CDefineDataTable(const CDefineDataTable&) = delete;
  CDefineDataTable& operator=(const CDefineDataTable&) = delete;

  int GetType(int row, int column) override;
  bool Exists(int row, int column) override;
  int GetRowCount() override;
  int GetColumnCount() override;
  int GetInt(int row, int column, int defaultValue) override;
  float GetFloat(int row, int column, float defaultValue) override;
  void GetString(IString* out, int row, int column, const char* defaultValue) override;
  int FindRowByString(const char* key) override;
  int FindRowByInt(int key) override;
  int FindColumn(const char* name) override;

  CFormatDataList& Formats() { return m_formats; }
  CDefineDataArray* AddRow();
  // The same, made through the arena when it is the table's memory.
  CDefineDataArray* AddRow(CDefineArena& arena);
  void ReserveRows(size_t count)
  {
    EnsureRows();
    m_rows.reserve(count);
  }
  CDefineDataArray* Row(int index) const;
  // Keeps rows as the stored bytes of their cells, to be made into rows on first use (under
  // the arena's BuildLock). Each cell is a type word and its value: an int, a float, or
  // a length word and that many bytes of text; the caller has checked them all, and fills
  // the key maps itself. The bytes must be ones the arena keeps, and the arena must be the
  // table's memory.
  void DeferRows(std::span<uint8_t> cells, int32_t rows, int32_t cellsPerRow, CDefineArena& arena);
  // The first key column, or -1.
  int KeyColumn() const;
  // The key maps, for a reader that fills them from the stored bytes; scrambled keys.
  CRowKeys& IntKeys() { return m_intKeys; }
  CRowKeys& StringKeys() { return m_stringKeys; }
  // Builds the key maps from the rows as they stand; false on an unusable key column or on
  // repeated keys, which are reported to the log (first row of a key wins either way).
  bool BuildKeyMap(CDebugOutputWrapper* log);
  void Clear();
  void Swap(CDefineDataTable& other);
  std::pmr::memory_resource* Memory() const { return m_rows.get_allocator().resource(); }

private:
  void EnsureRows() const
  {
    if (m_deferred.Pending()) const_cast<CDefineDataTable*>(this)->BuildDeferredRows();
  }
  void BuildDeferredRows();
  void MakeRows(CDefineArena& arena);
  CDefineData* Cell(int row, int column) const;
  bool BuildIntKeys(int keyColumn, CDebugOutputWrapper* log);
  bool BuildStringKeys(int keyColumn, CDebugOutputWrapper* log);

  CFormatDataList m_formats;
  std::pmr::vector<OwnPtr<CDefineDataArray>> m_rows;
  CRowKeys m_intKeys;     // scrambled key -> row
  CRowKeys m_stringKeys;  // scrambled key -> row
  // Rows not made yet (DeferRows), in the table's memory, which is an arena then.
  struct Pending {
    uint8_t* bytes = nullptr;
    int32_t rows = 0;
    int32_t cells = 0;
  };
  Pending m_pending;
  CFirstUse m_deferred;
};

}  // namespace exfile
