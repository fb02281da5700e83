// The definition-file and archive libraries: "OPKFactory" and "EXWriter" through one
// table row per function, "MainEXFile" through its own kind table.
#include "datafiles/library/datafile_libraries.h"

#include <iterator>

#include "datafiles/definitions/reader.h"
#include "datafiles/library/exwriter_library.h"
#include "datafiles/library/main_ex_library.h"
#include "datafiles/library/opkfactory_library.h"
#include "vm/hll/libraries/table_dispatcher.h"

namespace datafiles::library {

namespace {

using namespace korv43vm::hll::binding;

namespace opk = opkfactory::library;

constexpr TableRow kOPKFactory[] = {
    Row<&opk::Exists>(0, "Exists"),
    Row<&opk::Open>(1, "Open"),
    Row<&opk::GetCount>(2, "GetCount"),
    Row<&opk::GetName>(3, "GetName"),
    Row<&opk::CollectContaining>(4, "CollectContaining"),
    Row<&opk::CollectPrefix>(5, "CollectPrefix"),
    Row<&opk::CollectSuffix>(6, "CollectSuffix"),
    Row<&opk::GetCollectedCount>(7, "GetCollectedCount"),
    Row<&opk::GetCollectedName>(8, "GetCollectedName"),
};
static_assert(RowsInPlace(kOPKFactory) && RowsNamed(kOPKFactory, opk::kFunctionNames));

constexpr TableRow kEXWriter[] = {
    Row<&exfile::exwriter::Create>(0, "Create"),
    Row<&exfile::exwriter::Load>(1, "Load"),
    Row<&exfile::exwriter::Save>(2, "Save"),
    Row<&exfile::exwriter::Release>(3, "Release"),
    Row<&exfile::exwriter::LoadText>(4, "LoadText"),
    Row<&exfile::exwriter::GetText>(5, "GetText"),
    Row<&exfile::exwriter::Remove>(6, "Remove"),
    Row<&exfile::exwriter::Move>(7, "Move"),
    Row<&exfile::exwriter::SetAttribute>(8, "SetAttribute"),
    Row<&exfile::exwriter::SetInt>(9, "SetInt"),
    Row<&exfile::exwriter::SetFloat>(10, "SetFloat"),
    Row<&exfile::exwriter::SetString>(11, "SetString"),
    Row<&exfile::exwriter::AddArrayInt>(12, "AddArrayInt"),
    Row<&exfile::exwriter::AddArrayFloat>(13, "AddArrayFloat"),
    Row<&exfile::exwriter::AddArrayString>(14, "AddArrayString"),
    Row<&exfile::exwriter::AddIntColumn>(15, "AddIntColumn"),
    Row<&exfile::exwriter::AddFloatColumn>(16, "AddFloatColumn"),
    Row<&exfile::exwriter::AddStringColumn>(17, "AddStringColumn"),
    Row<&exfile::exwriter::AddCellInt>(18, "AddCellInt"),
    Row<&exfile::exwriter::AddCellFloat>(19, "AddCellFloat"),
    Row<&exfile::exwriter::AddCellString>(20, "AddCellString"),
};
static_assert(RowsInPlace(kEXWriter) && RowsNamed(kEXWriter, exfile::exwriter::kEXWriterFunctions));

// Names into a script string array: resized to the count, then element by element.
bool WriteNames(IVMArray* array, const std::vector<std::string>& names)
{
  int count = int(names.size());
  if (!array || !array->Realloc(&count, 1)) return false;
  for (int i = 0; i < count; ++i) {
    if (!array->SetString(i, names[size_t(i)].c_str())) return false;
  }
  return true;
}

CHLLNativeValue* MainEXFile_Dispatch(CHLLNativeValue* result, int index, CHLLArgs* args)
{
  result->SetInvalid();
  const mainex::FunctionInfo* info = mainex::GetFunctionInfo(index);
  if (!info || !args) return result;
  size_t n = std::char_traits<char>::length(info->arguments);
  if (args->size() < n) return result;
  std::vector<mainex::Argument> converted(n);
  for (size_t i = 0; i < n; ++i) {
    const CHLLValue& v = (*args)[i];
    mainex::Argument& a = converted[i];
    switch (info->arguments[i]) {
    case 'i': a.i = v.GetInt(); break;
    case 'f': a.f = v.GetFloat(); break;
    case 's': a.s = v.GetString(); break;
    case 'S': a.stringRef = v.GetIString(); break;
    case 'A': a.arrayRef = v.GetIVMArray(); break;
    default: return result;
    }
  }
  mainex::Result r;
  if (!mainex::Call(index, converted, r)) return result;
  switch (r.kind) {
  case 'b': result->SetBool(r.b); break;
  case 'i': result->SetInt(r.i); break;
  case 'f': result->SetFloat(r.f); break;
  case 's': result->SetString(r.s); break;
  default: result->SetVoid(); break;
  }
  return result;
}

constexpr LibraryRow kLibraries[] = {
    TableLibrary<kOPKFactory>("OPKFactory"),
    {"MainEXFile", &MainEXFile_Dispatch},
    TableLibrary<kEXWriter>("EXWriter"),
};

}  // namespace

void RegisterScriptLibraries()
{
  exfile::SetScriptArrayWriter(&WriteNames);
  korv43vm::hll::RegisterLibraries(kLibraries);
}

}  // namespace datafiles::library
