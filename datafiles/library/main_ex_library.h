#pragma once
// The "MainEXFile" script library: 30 functions over the readers bound to ids. Each is a plain
// function; the table describes their arguments and results so that the virtual machine's
// binding can convert its argument records once, generically, and call by index.
#include <string>
#include <vector>

#include "contracts/definitions/exreader.h"

namespace mainex {

bool Reload();
int OpenFile(const std::string& path);
void CloseFile(int id);
bool AddTextFile(const std::string& path);
int GetTableRowCount(const std::string& name, int id);
int GetArraySize(const std::string& name, int id);
int GetType(const std::string& name, int id);
int GetArrayType(const std::string& name, int index, int id);
int GetTableType(const std::string& name, int row, int column, int id);
bool Exists(const std::string& name, int id);
bool ExistsInArray(const std::string& name, int index, int id);
bool ExistsInTable(const std::string& name, int row, int column, int id);
int GetInt(const std::string& name, int defaultValue, int id);
float GetFloat(const std::string& name, float defaultValue, int id);
std::string GetString(const std::string& name, const std::string& defaultValue, int id);
int GetArrayInt(const std::string& name, int index, int defaultValue, int id);
float GetArrayFloat(const std::string& name, int index, float defaultValue, int id);
std::string GetArrayString(const std::string& name, int index, const std::string& defaultValue, int id);
int GetTableInt(const std::string& name, int row, int column, int defaultValue, int id);
float GetTableFloat(const std::string& name, int row, int column, float defaultValue, int id);
std::string GetTableString(const std::string& name, int row, int column, const std::string& defaultValue, int id);
int FindTableRowByInt(const std::string& name, int key, int id);
int FindTableRowByString(const std::string& name, const std::string& key, int id);
int FindTableColumn(const std::string& name, const std::string& column, int id);
int GetNodeCount(const std::string& path, int id);
int GetDefineCount(const std::string& path, int id);
bool GetNodeName(const std::string& path, int index, IString* name, int id);
bool GetDefineName(const std::string& path, int index, IString* name, int id);
bool GetNodeNames(const std::string& path, IVMArray* names, int id);
bool GetDefineNames(const std::string& path, IVMArray* names, int id);

// Kinds of arguments and results. Arguments: 'i' int, 'f' float, 's' string, 'S' reference
// to a string (IString), 'A' reference to a string array (IVMArray). Results: 'b' bool,
// 'i' int, 'f' float, 's' string, 'v' none.
struct Argument {
  int i = 0;
  float f = 0.0f;
  std::string s;
  IString* stringRef = nullptr;
  IVMArray* arrayRef = nullptr;
};

struct Result {
  char kind = 'v';
  bool b = false;
  int i = 0;
  float f = 0.0f;
  std::string s;
};

struct FunctionInfo {
  const char* name;
  const char* arguments;
  char result;
};

constexpr int kFunctionCount = 30;
// Null outside 0..29.
const FunctionInfo* GetFunctionInfo(int index);
// Calls function `index` with arguments already converted to its kinds (in declaration
// order). False, with the result untouched, for an index outside 0..29 or too few arguments.
bool Call(int index, const std::vector<Argument>& arguments, Result& result);

}  // namespace mainex
