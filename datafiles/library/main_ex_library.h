/*
 * Declares queries that take a reader's id as their last parameter, and a few calls that open,
 * close, add or reload files. They use plain values, apart from the IString and IVMArray pointers
 * that receive names. Declarations and kFunctionNames follow one order, in which the position is
 * the function index: GetInt is the thirteenth and has index 12. A new function therefore needs a
 * declaration, a name and a binding row at the same place.
 */
#pragma once
// The "MainEXFile" script library: 30 functions over the readers bound to ids, plain
// functions for a table-driven binding (one table row each, kFunctionNames in order).
#include <string>

#include "contracts/definitions/exreader.h"

namespace mainex {

bool Reload();
int OpenFile(const std::string& path);
void CloseFile(int id);
bool AddTextFile(const std::string& path);
int GetTableRowCount(const std::string& name, int id);
// Also answers for a table, with its column count, when no array has the name.
int GetArraySize(const std::string& name, int id);
int GetType(const std::string& name, int id);
int GetArrayType(const std::string& name, int index, int id);
int GetTableType(const std::string& name, int row, int column, int id);
bool Exists(const std::string& name, int id);
bool ExistsInArray(const std::string& name, int index, int id);
bool ExistsInTable(const std::string& name, int row, int column, int id);
// defaultValue comes back when id has no reader.
int GetInt(const std::string& name, int defaultValue, int id);
float GetFloat(const std::string& name, float defaultValue, int id);
std::string GetString(const std::string& name, const std::string& defaultValue, int id);
int GetArrayInt(const std::string& name, int index, int defaultValue, int id);
float GetArrayFloat(const std::string& name, int index, float defaultValue, int id);
std::string GetArrayString(const std::string& name, int index, const std::string& defaultValue, int id);
int GetTableInt(const std::string& name, int row, int column, int defaultValue, int id);
float GetTableFloat(const std::string& name, int row, int column, float defaultValue, int id);
std::string GetTableString(const std::string& name, int row, int column, const std::string& defaultValue, int id);
// The Find functions give -1 when the table can't be reached, since 0 can be a valid index.
int FindTableRowByInt(const std::string& name, int key, int id);
int FindTableRowByString(const std::string& name, const std::string& key, int id);
int FindTableColumn(const std::string& name, const std::string& column, int id);
int GetNodeCount(const std::string& path, int id);
int GetDefineCount(const std::string& path, int id);
bool GetNodeName(const std::string& path, int index, IString* name, int id);
bool GetDefineName(const std::string& path, int index, IString* name, int id);
// These two fill names with the whole list at once, where GetNodeName and GetDefineName give one
// name per index.
bool GetNodeNames(const std::string& path, IVMArray* names, int id);
bool GetDefineNames(const std::string& path, IVMArray* names, int id);

// Names by function index, in the library's order.
inline constexpr const char* kFunctionNames[] = {
    "Reload",
    "OpenFile",
    "CloseFile",
    "AddTextFile",
    "GetTableRowCount",
    "GetArraySize",
    "GetType",
    "GetArrayType",
    "GetTableType",
    "Exists",
    "ExistsInArray",
    "ExistsInTable",
    "GetInt",
    "GetFloat",
    "GetString",
    "GetArrayInt",
    "GetArrayFloat",
    "GetArrayString",
    "GetTableInt",
    "GetTableFloat",
    "GetTableString",
    "FindTableRowByInt",
    "FindTableRowByString",
    "FindTableColumn",
    "GetNodeCount",
    "GetDefineCount",
    "GetNodeName",
    "GetDefineName",
    "GetNodeNames",
    "GetDefineNames",
};
inline constexpr int kFunctionCount = sizeof(kFunctionNames) / sizeof(kFunctionNames[0]);
// Adding or removing a name has to change this number too, which catches an accidental edit of the
// list.
static_assert(kFunctionCount == 30);

}  // namespace mainex
