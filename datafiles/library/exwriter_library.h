#pragma once
// The "EXWriter" library of the program: one current definition set (CEXWriter) that the
// program creates or loads, edits by dotted path and saves as definition text. Every
// function but Create, Load, Release and LoadText answers false without a current writer.
// The functions take plain values so that the machine's library binding can call them
// through one table row each; kEXWriterFunctions gives each function's index and name.
#include <string>

class IString;

namespace exfile {
class CEXWriterSlot;
}

namespace exfile::exwriter {

// The slot of the current writer the library's calls work on (borrowed; null: none, and
// Create and the loads make nothing). Its owner binds it before programs run and binds
// null before it goes: the binder's calls carry no context.
void BindWriterSlot(CEXWriterSlot* slot);

void Create();
bool Load(const std::string& path);
bool Save(const std::string& path);
void Release();
bool LoadText(const std::string& text);
bool GetText(IString* out);
bool Remove(const std::string& path);
bool Move(const std::string& from, const std::string& to);
bool SetAttribute(const std::string& name, bool value);
bool SetInt(const std::string& path, int value);
bool SetFloat(const std::string& path, float value);
bool SetString(const std::string& path, const std::string& value);
bool AddArrayInt(const std::string& path, int value);
bool AddArrayFloat(const std::string& path, float value);
bool AddArrayString(const std::string& path, const std::string& value);
bool AddIntColumn(const std::string& path, const std::string& column, bool key);
bool AddFloatColumn(const std::string& path, const std::string& column);
bool AddStringColumn(const std::string& path, const std::string& column, bool key);
bool AddCellInt(const std::string& path, int value);
bool AddCellFloat(const std::string& path, float value);
bool AddCellString(const std::string& path, const std::string& value);

// Function index -> name, in the library's order (0 "Create" ... 20 "AddCellString").
inline constexpr const char* kEXWriterFunctions[] = {
    "Create",      "Load",          "Save",           "Release",      "LoadText",       "GetText",
    "Remove",      "Move",          "SetAttribute",   "SetInt",       "SetFloat",       "SetString",
    "AddArrayInt", "AddArrayFloat", "AddArrayString", "AddIntColumn", "AddFloatColumn", "AddStringColumn",
    "AddCellInt",  "AddCellFloat",  "AddCellString",
};

}  // namespace exfile::exwriter
