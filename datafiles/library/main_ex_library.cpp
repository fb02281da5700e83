/*
 * Answers script queries about definitions by turning an id into a reader and then, where needed,
 * a name into an array, table or tree of that reader. The lookup is repeated for each query, so no
 * reader pointer is kept here between calls. When a step finds nothing, the answer is a neutral
 * one: false, 0, -1 or the caller's default. Reload and AddTextFile work on the main list instead
 * of an id.
 */
#include "datafiles/library/main_ex_library.h"

#include "datafiles/definitions/reader.h"
#include "datafiles/mainex/main_ex_file.h"
#include "foundation/common/string_wrapper.h"

namespace mainex {

namespace {

IEXReader* ReaderOf(int id) { return MainEXFile_GetReader(id); }

// Two lookups can fail here, the id and the name, and both give null, so callers need a single
// check. The name passes as a C string and so ends at its first zero byte.
IEXTableReader* TableOf(const std::string& name, int id)
{
  IEXReader* reader = ReaderOf(id);
  return reader ? reader->GetTable(name.c_str()) : nullptr;
}

IEXArrayReader* ArrayOf(const std::string& name, int id)
{
  IEXReader* reader = ReaderOf(id);
  return reader ? reader->GetArray(name.c_str()) : nullptr;
}

IEXTreeReader* TreeOf(const std::string& path, int id)
{
  IEXReader* reader = ReaderOf(id);
  return reader ? reader->GetTree(path.c_str()) : nullptr;
}

}  // namespace

bool Reload()
{
  // A missing main list is skipped, and the answer is true either way, so it says nothing about
  // whether anything was reloaded.
  if (IEXReaderList* list = MainEXFile_GetMainList()) list->Reload();
  return true;
}

int OpenFile(const std::string& path) { return MainEXFile_OpenFile(path); }

void CloseFile(int id) { MainEXFile_Close(id); }

bool AddTextFile(const std::string& path)
{
  IEXReaderList* list = MainEXFile_GetMainList();
  // Checked before the reader is made, so no file is read when there is no list to hold the
  // result.
  if (!list) return false;
  IEXReader* reader = exfile::CreateEXReaderFromTextFile(path);
  return list->AddFirst(reader);
}

int GetTableRowCount(const std::string& name, int id)
{
  IEXTableReader* table = TableOf(name, id);
  return table ? table->GetRowCount() : 0;
}

int GetArraySize(const std::string& name, int id)
{
  // Arrays are tried first; a table of that name answers with its column count, not its rows. A
  // table of 10 rows and 3 columns gives 3 here and 10 from GetTableRowCount.
  if (IEXArrayReader* array = ArrayOf(name, id)) return array->GetSize();
  IEXTableReader* table = TableOf(name, id);
  return table ? table->GetColumnCount() : 0;
}

int GetType(const std::string& name, int id)
{
  IEXReader* reader = ReaderOf(id);
  return reader ? reader->GetType(name.c_str()) : 0;
}

int GetArrayType(const std::string& name, int index, int id)
{
  IEXArrayReader* array = ArrayOf(name, id);
  return array ? array->GetType(index) : 0;
}

int GetTableType(const std::string& name, int row, int column, int id)
{
  IEXTableReader* table = TableOf(name, id);
  return table ? table->GetType(row, column) : 0;
}

bool Exists(const std::string& name, int id)
{
  IEXReader* reader = ReaderOf(id);
  return reader && reader->Exists(name.c_str());
}

bool ExistsInArray(const std::string& name, int index, int id)
{
  IEXArrayReader* array = ArrayOf(name, id);
  return array && array->Exists(index);
}

bool ExistsInTable(const std::string& name, int row, int column, int id)
{
  IEXTableReader* table = TableOf(name, id);
  return table && table->Exists(row, column);
}

int GetInt(const std::string& name, int defaultValue, int id)
{
  IEXReader* reader = ReaderOf(id);
  // The default serves twice: returned directly without a reader, and otherwise handed on for the
  // reader to use.
  return reader ? reader->GetInt(name.c_str(), defaultValue) : defaultValue;
}

float GetFloat(const std::string& name, float defaultValue, int id)
{
  IEXReader* reader = ReaderOf(id);
  return reader ? reader->GetFloat(name.c_str(), defaultValue) : defaultValue;
}

std::string GetString(const std::string& name, const std::string& defaultValue, int id)
{
  return MainEXFile_GetString(name, defaultValue, id);
}

int GetArrayInt(const std::string& name, int index, int defaultValue, int id)
{
  IEXArrayReader* array = ArrayOf(name, id);
  return array ? array->GetInt(index, defaultValue) : defaultValue;
}

float GetArrayFloat(const std::string& name, int index, float defaultValue, int id)
{
  IEXArrayReader* array = ArrayOf(name, id);
  return array ? array->GetFloat(index, defaultValue) : defaultValue;
}

std::string GetArrayString(const std::string& name, int index, const std::string& defaultValue, int id)
{
  IEXArrayReader* array = ArrayOf(name, id);
  if (!array) return defaultValue;
  // The array writes its text into an IString, so a local wrapper receives it and Str() gives the
  // text to return. A missing array skips this and returns the default.
  common::CStringWrapper out;
  array->GetString(&out, index, defaultValue.c_str());
  return out.Str();
}

int GetTableInt(const std::string& name, int row, int column, int defaultValue, int id)
{
  IEXTableReader* table = TableOf(name, id);
  return table ? table->GetInt(row, column, defaultValue) : defaultValue;
}

float GetTableFloat(const std::string& name, int row, int column, float defaultValue, int id)
{
  IEXTableReader* table = TableOf(name, id);
  return table ? table->GetFloat(row, column, defaultValue) : defaultValue;
}

std::string GetTableString(const std::string& name, int row, int column, const std::string& defaultValue, int id)
{
  IEXTableReader* table = TableOf(name, id);
  if (!table) return defaultValue;
  common::CStringWrapper out;
  table->GetString(&out, row, column, defaultValue.c_str());
  return out.Str();
}

int FindTableRowByInt(const std::string& name, int key, int id)
{
  IEXTableReader* table = TableOf(name, id);
  // -1 rather than 0 marks a missing table, because 0 can be a real row.
  return table ? table->FindRowByInt(key) : -1;
}

int FindTableRowByString(const std::string& name, const std::string& key, int id)
{
  IEXTableReader* table = TableOf(name, id);
  return table ? table->FindRowByString(key.c_str()) : -1;
}

int FindTableColumn(const std::string& name, const std::string& column, int id)
{
  IEXTableReader* table = TableOf(name, id);
  return table ? table->FindColumn(column.c_str()) : -1;
}

int GetNodeCount(const std::string& path, int id)
{
  IEXTreeReader* tree = TreeOf(path, id);
  return tree ? tree->GetNodeCount() : 0;
}

int GetDefineCount(const std::string& path, int id)
{
  IEXTreeReader* tree = TreeOf(path, id);
  return tree ? tree->GetDefineCount() : 0;
}

bool GetNodeName(const std::string& path, int index, IString* name, int id)
{
  IEXTreeReader* tree = TreeOf(path, id);
  // The name goes straight into the caller's IString. Without a tree it is not touched, so the
  // caller should read it only after true.
  return tree && tree->GetNodeName(name, index);
}

bool GetDefineName(const std::string& path, int index, IString* name, int id)
{
  IEXTreeReader* tree = TreeOf(path, id);
  return tree && tree->GetDefineName(name, index);
}

bool GetNodeNames(const std::string& path, IVMArray* names, int id)
{
  IEXReader* reader = ReaderOf(id);
  // The reader fills the list itself from the path, with no TreeOf step; a missing reader gives
  // false and leaves the array as it was.
  return reader && reader->GetNodeNames(names, path.c_str());
}

bool GetDefineNames(const std::string& path, IVMArray* names, int id)
{
  IEXReader* reader = ReaderOf(id);
  return reader && reader->GetDefineNames(names, path.c_str());
}

}  // namespace mainex
