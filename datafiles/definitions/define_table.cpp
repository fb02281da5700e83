/*
 * Keeps a table as rows of typed cells under a list of column formats, and finds rows by the value
 * of a key column. Rows are added one by one, or handed over as checked bytes by DeferRows and
 * turned into cells by MakeRows when first needed. Reads by position go through Cell, Row and
 * Element, which answer null for a bad index, and the typed getters then give the default.
 * BuildKeyMap has to run once the rows are in, since adding rows leaves the key maps behind
 * FindRowByInt and FindRowByString as they were.
 */
#include "datafiles/definitions/define_table.h"

#include <bit>
#include <cassert>
#include <map>

#include "datafiles/definitions/define_data.h"
#include "datafiles/definitions/error_log.h"
#include "datafiles/definitions/scramble.h"
#include "foundation/common/sjis.h"
#include "foundation/fileimage/byte_reader.h"

namespace exfile {

// ---- CDefineDataArray

CDefineDataArray::CDefineDataArray(std::pmr::memory_resource* memory) : m_elements(OrDefault(memory)) {}
CDefineDataArray::~CDefineDataArray() = default;

CDefineData* CDefineDataArray::AddElement()
{
  // The new cell has kTypeNone, so until the caller sets a type its getters answer with their
  // defaults. The vector holds owning pointers, so the returned address survives later growth.
  m_elements.push_back(MakeOwned<CDefineData>(Memory(), kScrambledName, std::string_view()));
  return m_elements.back().get();
}

CDefineData* CDefineDataArray::Element(int index) const
{
  if (index < 0 || index >= static_cast<int>(m_elements.size())) return nullptr;
  return m_elements[static_cast<size_t>(index)].get();
}

void CDefineDataArray::Clear() { m_elements.clear(); }

// kTypeNone stands both for a missing element and for one whose type was not set; Exists tells
// them apart.
int CDefineDataArray::GetType(int index)
{
  CDefineData* e = Element(index);
  return e ? e->GetType() : kTypeNone;
}

bool CDefineDataArray::Exists(int index) { return Element(index) != nullptr; }

int CDefineDataArray::GetSize() { return static_cast<int>(m_elements.size()); }

int CDefineDataArray::GetInt(int index, int defaultValue)
{
  CDefineData* e = Element(index);
  return e ? e->GetInt(defaultValue) : defaultValue;
}

float CDefineDataArray::GetFloat(int index, float defaultValue)
{
  CDefineData* e = Element(index);
  return e ? e->GetFloat(defaultValue) : defaultValue;
}

void CDefineDataArray::GetString(IString* out, int index, const char* defaultValue)
{
  if (!out) return;
  const char* fallback = defaultValue ? defaultValue : "";
  CDefineData* e = Element(index);
  // The temporary string lives to the end of this statement, so its c_str() holds through the Set
  // call.
  out->Set(e ? e->GetString(fallback).c_str() : fallback);
}

// ---- column formats

std::string CFormatData::GetName() const { return ScrambleString(m_name); }
// Scrambling is its own inverse: GetName runs the same function to get the plain name back.
void CFormatData::SetName(std::string_view plain) { m_name = ScrambleString(plain); }

CFormatData* CFormatDataList::GetOrAdd(std::string_view name)
{
  // An unknown name gives index -1, which Get turns into null. A repeated name gets the existing
  // column back, so names stay unique here.
  if (CFormatData* found = Get(IndexOf(name))) return found;
  m_formats.push_back(std::make_unique<CFormatData>());
  m_formats.back()->SetName(name);
  return m_formats.back().get();
}

bool CFormatDataList::HasKeyColumn() const
{
  for (const auto& f : m_formats)
    if (f && f->key) return true;
  return false;
}

int CFormatDataList::IndexOf(std::string_view name) const
{
  // A linear search that unscrambles each name it compares; look a column up once rather than for
  // every row.
  for (size_t i = 0; i < m_formats.size(); ++i)
    if (m_formats[i] && m_formats[i]->GetName() == name) return static_cast<int>(i);
  return -1;
}

CFormatData* CFormatDataList::Get(int index) const
{
  if (index < 0 || index >= Count()) return nullptr;
  return m_formats[static_cast<size_t>(index)].get();
}

// ---- CDefineDataTable

CDefineDataTable::CDefineDataTable(std::pmr::memory_resource* memory)
    : m_rows(OrDefault(memory)), m_intKeys(OrDefault(memory)), m_stringKeys(OrDefault(memory))
{
}
CDefineDataTable::~CDefineDataTable() = default;

CDefineDataArray* CDefineDataTable::AddRow()
{
  // Waiting rows are made first so that they keep their places: with 3 waiting, the new row gets
  // index 3.
  EnsureRows();
  m_rows.push_back(MakeOwned<CDefineDataArray>(Memory()));
  return m_rows.back().get();
}

CDefineDataArray* CDefineDataTable::AddRow(CDefineArena& arena)
{
  // A row belongs in the table's own memory, so any other arena is passed over.
  if (Memory() != &arena) return AddRow();
  EnsureRows();
  m_rows.push_back(MakeOwnedIn<CDefineDataArray>(arena));
  return m_rows.back().get();
}

CDefineDataArray* CDefineDataTable::Row(int index) const
{
  EnsureRows();
  if (index < 0 || index >= static_cast<int>(m_rows.size())) return nullptr;
  return m_rows[static_cast<size_t>(index)].get();
}

CDefineData* CDefineDataTable::Cell(int row, int column) const
{
  CDefineDataArray* r = Row(row);
  return r ? r->Element(column) : nullptr;
}

void CDefineDataTable::Clear()
{
  // The waiting rows are dropped before the rest, or a later read would fill the cleared table
  // from the old bytes.
  m_deferred.Drop();
  m_pending = {};
  m_formats.Clear();
  m_rows.clear();
  m_intKeys.Clear();
  m_stringKeys.Clear();
}

void CDefineDataTable::Swap(CDefineDataTable& other)
{
  // The waiting state is not exchanged below, so both tables make their rows first; otherwise
  // bytes of one would later turn into rows of the other.
  EnsureRows();
  other.EnsureRows();
  m_formats.Swap(other.m_formats);
  SwapAcross(m_rows, other.m_rows);
  m_intKeys.Swap(other.m_intKeys);
  m_stringKeys.Swap(other.m_stringKeys);
}

int CDefineDataTable::GetType(int row, int column)
{
  CDefineData* c = Cell(row, column);
  return c ? c->GetType() : kTypeNone;
}

bool CDefineDataTable::Exists(int row, int column) { return Cell(row, column) != nullptr; }

int CDefineDataTable::GetRowCount()
{
  // Rows not made yet are counted without making them.
  return m_deferred.Pending() ? m_pending.rows : static_cast<int>(m_rows.size());
}

// Takes rows * cellsPerRow cells, laid end to end. The bytes must stay alive and writable as long
// as the table uses them: texts are scrambled in place and the cells point at them.
void CDefineDataTable::DeferRows(std::span<uint8_t> cells, int32_t rows, int32_t cellsPerRow, CDefineArena& arena)
{
  EnsureRows();
  if (rows <= 0) return;
  assert(Memory() == &arena);
  m_pending = {cells.data(), rows, cellsPerRow};
  // Set last, because whoever sees the rows pending goes on to read m_pending.
  m_deferred.Set();
}

void CDefineDataTable::BuildDeferredRows()
{
  // The cast holds because DeferRows demands that the table's memory be the arena it was given.
  CDefineArena& arena = *static_cast<CDefineArena*>(Memory());
  m_deferred.Make(arena, [&] { MakeRows(arena); });
  // m_pending stays: a reader that saw the rows still pending may read their count.
}

void CDefineDataTable::MakeRows(CDefineArena& arena)
{
  using fileimage::byte_order::LoadLE;
  // The cursor moves by each cell's own size: a number takes 8 bytes (type, value), a text 8 plus
  // its length, so a text of 5 bytes takes 13.
  uint8_t* at = m_pending.bytes;
  m_rows.reserve(m_rows.size() + static_cast<size_t>(m_pending.rows));
  for (int32_t r = 0; r < m_pending.rows; ++r) {
    m_rows.push_back(MakeOwnedIn<CDefineDataArray>(arena));
    CDefineDataArray& row = *m_rows.back();
    row.Reserve(static_cast<size_t>(m_pending.cells));
    for (int32_t c = 0; c < m_pending.cells; ++c) {
      // The reader checked every cell: the words and texts below lie inside the bytes.
      const int32_t type = LoadLE<int32_t>(at);
      CDefineData& cell = *row.AddElement(arena);
      if (type == kTypeString) {
        const auto size = static_cast<size_t>(LoadLE<int32_t>(at + 4));
        char* text = reinterpret_cast<char*>(at + 8);
        // The returned length bounds the view, while the cursor still moves by the full stored
        // size. This must run once per text, as scrambling again would undo it.
        cell.BorrowScrambledString({text, ScrambleUpToNul(at + 8, size)});
        at += 8 + size;
      } else if (type == kTypeInt) {
        cell.SetInt(LoadLE<int32_t>(at + 4));
        at += 8;
      } else {
        // The word is taken as the float's bit pattern, not converted as a number.
        cell.SetFloat(std::bit_cast<float>(LoadLE<uint32_t>(at + 4)));
        at += 8;
      }
      // The setters above leave the type alone; without this the cell would read as having no
      // value.
      cell.SetType(type);
    }
  }
}

int CDefineDataTable::GetColumnCount() { return m_formats.Count(); }

// A float cell is truncated, so 3.7 reads as 3; a string cell gives the default.
int CDefineDataTable::GetInt(int row, int column, int defaultValue)
{
  CDefineData* c = Cell(row, column);
  return c ? c->GetInt(defaultValue) : defaultValue;
}

float CDefineDataTable::GetFloat(int row, int column, float defaultValue)
{
  CDefineData* c = Cell(row, column);
  return c ? c->GetFloat(defaultValue) : defaultValue;
}

void CDefineDataTable::GetString(IString* out, int row, int column, const char* defaultValue)
{
  if (!out) return;
  const char* fallback = defaultValue ? defaultValue : "";
  CDefineData* c = Cell(row, column);
  out->Set(c ? c->GetString(fallback).c_str() : fallback);
}

int CDefineDataTable::FindRowByString(const char* key)
{
  // The map holds scrambled keys, so the searched text is scrambled too. A null key searches for
  // the empty text.
  const std::string scrambled = ScrambleString(key ? key : "");
  return m_stringKeys.FindString(scrambled);
}

int CDefineDataTable::FindRowByInt(int key) { return m_intKeys.FindInt(ScrambleInt(key)); }

int CDefineDataTable::FindColumn(const char* name) { return m_formats.IndexOf(name ? name : ""); }

namespace {

// "【行：1 ,3 ,】" style row list, rows counted from 1.
std::string DuplicateMessage(const std::string& keyText, const std::vector<int>& rows)
{
  std::string message = FormatWithString(common::SJIS("テーブルのキー値が重複しています【値：%s】"), keyText);
  message += common::SJIS("【行：");
  for (int row : rows) message += FormatWithInt("%d ,", row + 1);
  message += common::SJIS("】");
  return message;
}

}  // namespace

int CDefineDataTable::KeyColumn() const
{
  // The first column marked as key wins; later ones are ignored.
  for (int i = 0; i < m_formats.Count(); ++i) {
    CFormatData* f = m_formats.Get(i);
    if (f && f->key) return i;
  }
  return -1;
}

bool CDefineDataTable::BuildKeyMap(CDebugOutputWrapper* log)
{
  const int keyColumn = KeyColumn();
  // A table without a key column is no failure.
  if (keyColumn < 0) return true;
  // Both maps are emptied, so that keys of the other type from an earlier build are not found any
  // more.
  m_intKeys.Clear();
  m_stringKeys.Clear();
  switch (m_formats.Get(keyColumn)->type) {
  case kTypeInt: return BuildIntKeys(keyColumn, log);
  case kTypeString: return BuildStringKeys(keyColumn, log);
  default: return false;
  }
}

bool CDefineDataTable::BuildIntKeys(int keyColumn, CDebugOutputWrapper* log)
{
  // One pass builds the map; rows are gathered per key only to report a failure.
  int unique = 0;
  m_intKeys.Reserve(m_rows.size());
  for (int r = 0; r < GetRowCount(); ++r) {
    CDefineData* cell = Cell(r, keyColumn);
    // AddInt reports whether the key was new. Keys 5, 7, 5 give 2 for 3 rows and lead to the
    // second pass. A float cell counts truncated, so 2.9 clashes with 2.
    if (cell && m_intKeys.AddInt(ScrambleInt(cell->GetInt(0)), r)) ++unique;
  }
  if (unique == GetRowCount()) return true;
  m_intKeys.Clear();
  std::map<int32_t, std::vector<int>> seen;
  for (int r = 0; r < GetRowCount(); ++r) {
    CDefineData* cell = Cell(r, keyColumn);
    // A row lacking its key cell makes the build return false, but gets no message of its own.
    if (!cell) continue;
    const int32_t key = cell->GetInt(0);
    seen[key].push_back(r);
    // The map is filled again even though the build may fail, so look-ups still work after a false
    // result.
    m_intKeys.AddInt(ScrambleInt(key), r);
  }
  if (static_cast<size_t>(GetRowCount()) == seen.size()) return true;
  // Messages come in ascending key order, one per repeated key: 5, 7, 5 gives one, for key 5 with
  // rows 1 and 3.
  for (const auto& [key, rows] : seen)
    if (rows.size() > 1) AppendError(log, DuplicateMessage(std::to_string(key), rows));
  return false;
}

bool CDefineDataTable::BuildStringKeys(int keyColumn, CDebugOutputWrapper* log)
{
  int unique = 0;
  m_stringKeys.Reserve(m_rows.size());
  for (int r = 0; r < GetRowCount(); ++r) {
    CDefineData* cell = Cell(r, keyColumn);
    // The stored text is already scrambled: it is the key as it stands.
    if (cell && m_stringKeys.AddString(cell->ScrambledString(), r)) ++unique;
  }
  if (unique == GetRowCount()) return true;
  m_stringKeys.Clear();
  std::map<std::string, std::vector<int>> seen;
  for (int r = 0; r < GetRowCount(); ++r) {
    CDefineData* cell = Cell(r, keyColumn);
    if (!cell) continue;
    std::string key = cell->GetString("");
    // This comes before the next line, which moves the key's text away.
    m_stringKeys.AddString(ScrambleString(key), r);
    seen[std::move(key)].push_back(r);
  }
  if (static_cast<size_t>(GetRowCount()) == seen.size()) return true;
  // The gathered keys are plain text, so the log shows them readable.
  for (const auto& [key, rows] : seen)
    if (rows.size() > 1) AppendError(log, DuplicateMessage(key, rows));
  return false;
}

}  // namespace exfile
