#include "datafiles/library/main_ex_library.h"

#include "datafiles/definitions/reader.h"
#include "datafiles/mainex/main_ex_file.h"
#include "foundation/common/string_wrapper.h"

namespace mainex {

namespace {

IEXReader* ReaderOf(int id) { return MainEXFile_GetReader(id); }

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
  if (IEXReaderList* list = MainEXFile_GetMainList()) list->Reload();
  return true;
}

int OpenFile(const std::string& path) { return MainEXFile_OpenFile(path); }

void CloseFile(int id) { MainEXFile_Close(id); }

bool AddTextFile(const std::string& path)
{
  IEXReaderList* list = MainEXFile_GetMainList();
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
  return reader && reader->GetNodeNames(names, path.c_str());
}

bool GetDefineNames(const std::string& path, IVMArray* names, int id)
{
  IEXReader* reader = ReaderOf(id);
  return reader && reader->GetDefineNames(names, path.c_str());
}

// ---- table-driven calls

namespace {

using Args = std::vector<Argument>;

// Each entry states its function index, checked against its position at compile time.
struct Entry {
  int index;
  FunctionInfo info;
  void (*call)(const Args& a, Result& r);
};

void SetBool(Result& r, bool v) { r.kind = 'b', r.b = v; }
void SetInt(Result& r, int v) { r.kind = 'i', r.i = v; }
void SetFloat(Result& r, float v) { r.kind = 'f', r.f = v; }
void SetString(Result& r, std::string v) { r.kind = 's', r.s = std::move(v); }

constexpr Entry kEntries[kFunctionCount] = {
    {0, {"Reload", "", 'b'}, [](const Args&, Result& r) { SetBool(r, Reload()); }},
    {1, {"OpenFile", "s", 'i'}, [](const Args& a, Result& r) { SetInt(r, OpenFile(a[0].s)); }},
    {2,
     {"CloseFile", "i", 'v'},
     [](const Args& a, Result& r) {
       CloseFile(a[0].i);
       r.kind = 'v';
     }},
    {3, {"AddTextFile", "s", 'b'}, [](const Args& a, Result& r) { SetBool(r, AddTextFile(a[0].s)); }},
    {4, {"GetTableRowCount", "si", 'i'}, [](const Args& a, Result& r) { SetInt(r, GetTableRowCount(a[0].s, a[1].i)); }},
    {5, {"GetArraySize", "si", 'i'}, [](const Args& a, Result& r) { SetInt(r, GetArraySize(a[0].s, a[1].i)); }},
    {6, {"GetType", "si", 'i'}, [](const Args& a, Result& r) { SetInt(r, GetType(a[0].s, a[1].i)); }},
    {7,
     {"GetArrayType", "sii", 'i'},
     [](const Args& a, Result& r) { SetInt(r, GetArrayType(a[0].s, a[1].i, a[2].i)); }},
    {8,
     {"GetTableType", "siii", 'i'},
     [](const Args& a, Result& r) { SetInt(r, GetTableType(a[0].s, a[1].i, a[2].i, a[3].i)); }},
    {9, {"Exists", "si", 'b'}, [](const Args& a, Result& r) { SetBool(r, Exists(a[0].s, a[1].i)); }},
    {10,
     {"ExistsInArray", "sii", 'b'},
     [](const Args& a, Result& r) { SetBool(r, ExistsInArray(a[0].s, a[1].i, a[2].i)); }},
    {11,
     {"ExistsInTable", "siii", 'b'},
     [](const Args& a, Result& r) { SetBool(r, ExistsInTable(a[0].s, a[1].i, a[2].i, a[3].i)); }},
    {12, {"GetInt", "sii", 'i'}, [](const Args& a, Result& r) { SetInt(r, GetInt(a[0].s, a[1].i, a[2].i)); }},
    {13, {"GetFloat", "sfi", 'f'}, [](const Args& a, Result& r) { SetFloat(r, GetFloat(a[0].s, a[1].f, a[2].i)); }},
    {14, {"GetString", "ssi", 's'}, [](const Args& a, Result& r) { SetString(r, GetString(a[0].s, a[1].s, a[2].i)); }},
    {15,
     {"GetArrayInt", "siii", 'i'},
     [](const Args& a, Result& r) { SetInt(r, GetArrayInt(a[0].s, a[1].i, a[2].i, a[3].i)); }},
    {16,
     {"GetArrayFloat", "sifi", 'f'},
     [](const Args& a, Result& r) { SetFloat(r, GetArrayFloat(a[0].s, a[1].i, a[2].f, a[3].i)); }},
    {17,
     {"GetArrayString", "sisi", 's'},
     [](const Args& a, Result& r) { SetString(r, GetArrayString(a[0].s, a[1].i, a[2].s, a[3].i)); }},
    {18,
     {"GetTableInt", "siiii", 'i'},
     [](const Args& a, Result& r) { SetInt(r, GetTableInt(a[0].s, a[1].i, a[2].i, a[3].i, a[4].i)); }},
    {19,
     {"GetTableFloat", "siifi", 'f'},
     [](const Args& a, Result& r) { SetFloat(r, GetTableFloat(a[0].s, a[1].i, a[2].i, a[3].f, a[4].i)); }},
    {20,
     {"GetTableString", "siisi", 's'},
     [](const Args& a, Result& r) { SetString(r, GetTableString(a[0].s, a[1].i, a[2].i, a[3].s, a[4].i)); }},
    {21,
     {"FindTableRowByInt", "sii", 'i'},
     [](const Args& a, Result& r) { SetInt(r, FindTableRowByInt(a[0].s, a[1].i, a[2].i)); }},
    {22,
     {"FindTableRowByString", "ssi", 'i'},
     [](const Args& a, Result& r) { SetInt(r, FindTableRowByString(a[0].s, a[1].s, a[2].i)); }},
    {23,
     {"FindTableColumn", "ssi", 'i'},
     [](const Args& a, Result& r) { SetInt(r, FindTableColumn(a[0].s, a[1].s, a[2].i)); }},
    {24, {"GetNodeCount", "si", 'i'}, [](const Args& a, Result& r) { SetInt(r, GetNodeCount(a[0].s, a[1].i)); }},
    {25, {"GetDefineCount", "si", 'i'}, [](const Args& a, Result& r) { SetInt(r, GetDefineCount(a[0].s, a[1].i)); }},
    {26,
     {"GetNodeName", "siSi", 'b'},
     [](const Args& a, Result& r) { SetBool(r, GetNodeName(a[0].s, a[1].i, a[2].stringRef, a[3].i)); }},
    {27,
     {"GetDefineName", "siSi", 'b'},
     [](const Args& a, Result& r) { SetBool(r, GetDefineName(a[0].s, a[1].i, a[2].stringRef, a[3].i)); }},
    {28,
     {"GetNodeNames", "sAi", 'b'},
     [](const Args& a, Result& r) { SetBool(r, GetNodeNames(a[0].s, a[1].arrayRef, a[2].i)); }},
    {29,
     {"GetDefineNames", "sAi", 'b'},
     [](const Args& a, Result& r) { SetBool(r, GetDefineNames(a[0].s, a[1].arrayRef, a[2].i)); }},
};

constexpr bool EntriesInPlace()
{
  for (int i = 0; i < kFunctionCount; ++i) {
    if (kEntries[i].index != i) return false;
  }
  return true;
}
static_assert(EntriesInPlace());

}  // namespace

const FunctionInfo* GetFunctionInfo(int index)
{
  if (index < 0 || index >= kFunctionCount) return nullptr;
  return &kEntries[index].info;
}

bool Call(int index, const std::vector<Argument>& arguments, Result& result)
{
  const FunctionInfo* info = GetFunctionInfo(index);
  if (!info || arguments.size() < std::char_traits<char>::length(info->arguments)) return false;
  kEntries[index].call(arguments, result);
  return true;
}

}  // namespace mainex
