/*
 * Edits one current set of definitions through free functions that reach it by a borrowed slot
 * pointer. BindWriterSlot has to come first; Create, Load and LoadText then put a new writer in
 * the slot, and the editing calls fetch the current writer anew, so no writer pointer is kept here
 * between calls. Setters find or create the definition at a path, set its type and then its value.
 */
#include "datafiles/library/exwriter_library.h"

#include "datafiles/deftext/exwriter.h"

namespace exfile::exwriter {

namespace {

using exfile::CDefineData;
using exfile::CEXWriter;

// constinit gives the null at compile time, so a bind made during static initialisation can't be
// overwritten later.
constinit exfile::CEXWriterSlot* boundWriterSlot = nullptr;

CEXWriter* Writer() { return boundWriterSlot ? boundWriterSlot->Get() : nullptr; }

// A new current writer; null without a slot.
CEXWriter* NewWriter() { return boundWriterSlot ? &boundWriterSlot->Create() : nullptr; }

// The definition at the path as an array with one more, still empty element.
CDefineData* NewArrayElement(const std::string& path)
{
  CEXWriter* writer = Writer();
  CDefineData* define = writer ? writer->GetOrCreateDefine(path) : nullptr;
  if (!define) return nullptr;
  // The type comes first, so that Array() is used on a definition already typed as an array.
  define->SetType(exfile::kTypeArray);
  return define->Array().AddElement();
}

CDefineData* Define(const std::string& path)
{
  CEXWriter* writer = Writer();
  return writer ? writer->GetOrCreateDefine(path) : nullptr;
}

}  // namespace

void BindWriterSlot(CEXWriterSlot* slot) { boundWriterSlot = slot; }

// Without a slot this does nothing and the caller isn't told.
void Create() { NewWriter(); }

bool Load(const std::string& path)
{
  // The new writer is current before the file is read, so a failed read doesn't bring the earlier
  // definitions back.
  CEXWriter* writer = NewWriter();
  return writer && writer->ReadTextFile(path);
}

bool Save(const std::string& path) { return boundWriterSlot && boundWriterSlot->SaveText(path); }

void Release()
{
  if (boundWriterSlot) boundWriterSlot->Release();
}

bool LoadText(const std::string& text)
{
  CEXWriter* writer = NewWriter();
  return writer && writer->ReadTextString(text);
}

bool GetText(IString* out) { return boundWriterSlot && boundWriterSlot->GetText(out); }

bool Remove(const std::string& path) { return Writer() && Writer()->RemoveDefine(path); }

bool Move(const std::string& from, const std::string& to) { return Writer() && Writer()->Move(from, to); }

bool SetAttribute(const std::string& name, bool value)
{
  // Attributes are set on top-level names only: "a" is accepted, "a.b" and "" are refused. A name
  // not yet defined is created by GetOrCreate.
  if (!Writer() || name.empty() || name.find('.') != std::string::npos) return false;
  Writer()->Definitions().GetOrCreate(name)->SetAttribute(value);
  return true;
}

bool SetInt(const std::string& path, int value)
{
  CDefineData* define = Define(path);
  if (!define) return false;
  // The type is set before the value, as in the other setters, so a definition of another type
  // becomes an int one.
  define->SetType(exfile::kTypeInt);
  define->SetInt(value);
  return true;
}

bool SetFloat(const std::string& path, float value)
{
  CDefineData* define = Define(path);
  if (!define) return false;
  define->SetType(exfile::kTypeFloat);
  define->SetFloat(value);
  return true;
}

bool SetString(const std::string& path, const std::string& value)
{
  CDefineData* define = Define(path);
  if (!define) return false;
  define->SetType(exfile::kTypeString);
  define->SetString(value);
  return true;
}

bool AddArrayInt(const std::string& path, int value)
{
  CDefineData* element = NewArrayElement(path);
  if (!element) return false;
  element->SetType(exfile::kTypeInt);
  element->SetInt(value);
  return true;
}

bool AddArrayFloat(const std::string& path, float value)
{
  CDefineData* element = NewArrayElement(path);
  if (!element) return false;
  element->SetType(exfile::kTypeFloat);
  element->SetFloat(value);
  return true;
}

bool AddArrayString(const std::string& path, const std::string& value)
{
  CDefineData* element = NewArrayElement(path);
  if (!element) return false;
  element->SetType(exfile::kTypeString);
  element->SetString(value);
  return true;
}

bool AddIntColumn(const std::string& path, const std::string& column, bool key)
{
  return Writer() && Writer()->AddColumn(path, column, exfile::kTypeInt, key);
}

bool AddFloatColumn(const std::string& path, const std::string& column)
{
  // A float column added here is never a key: the flag is fixed to false, while int and string
  // columns let the caller choose.
  return Writer() && Writer()->AddColumn(path, column, exfile::kTypeFloat, false);
}

bool AddStringColumn(const std::string& path, const std::string& column, bool key)
{
  return Writer() && Writer()->AddColumn(path, column, exfile::kTypeString, key);
}

// The value's C++ type tells AddCell what kind of cell to add, so these three calls pass no type
// constant.
bool AddCellInt(const std::string& path, int value) { return Writer() && Writer()->AddCell(path, value); }

bool AddCellFloat(const std::string& path, float value) { return Writer() && Writer()->AddCell(path, value); }

bool AddCellString(const std::string& path, const std::string& value)
{
  return Writer() && Writer()->AddCell(path, value);
}

}  // namespace exfile::exwriter
