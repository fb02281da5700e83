// The definition-file and archive libraries "OPKFactory", "MainEXFile" and "EXWriter",
// through one table row per function.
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

// Each row states its own index and name, which have to agree with its position and with
// opk::kFunctionNames. The function's address is a template argument, so its signature is known at
// compile time and needs no separate description.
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
// A row out of place or under a different name stops the build, so a change of order has to be
// made in the table and the name list together.
static_assert(RowsInPlace(kOPKFactory) && RowsNamed(kOPKFactory, opk::kFunctionNames));

// From index 9 on the rows come in threes, int, float, string: SetInt is 9, SetFloat 10 and
// SetString 11.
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
  // A null array or a failed resize gives false with nothing written. An empty list still asks for
  // a resize to 0 and then gives true without entering the loop.
  if (!array || !array->Realloc(&count, 1)) return false;
  for (int i = 0; i < count; ++i) {
    // Stops at the first element that can't be set; the ones before it stay written.
    if (!array->SetString(i, names[size_t(i)].c_str())) return false;
  }
  return true;
}

// The typed reads come in three groups of int, float and string: plain values at 12 to 14, array
// elements at 15 to 17, table cells at 18 to 20.
constexpr TableRow kMainEXFile[] = {
    Row<&mainex::Reload>(0, "Reload"),
    Row<&mainex::OpenFile>(1, "OpenFile"),
    Row<&mainex::CloseFile>(2, "CloseFile"),
    Row<&mainex::AddTextFile>(3, "AddTextFile"),
    Row<&mainex::GetTableRowCount>(4, "GetTableRowCount"),
    Row<&mainex::GetArraySize>(5, "GetArraySize"),
    Row<&mainex::GetType>(6, "GetType"),
    Row<&mainex::GetArrayType>(7, "GetArrayType"),
    Row<&mainex::GetTableType>(8, "GetTableType"),
    Row<&mainex::Exists>(9, "Exists"),
    Row<&mainex::ExistsInArray>(10, "ExistsInArray"),
    Row<&mainex::ExistsInTable>(11, "ExistsInTable"),
    Row<&mainex::GetInt>(12, "GetInt"),
    Row<&mainex::GetFloat>(13, "GetFloat"),
    Row<&mainex::GetString>(14, "GetString"),
    Row<&mainex::GetArrayInt>(15, "GetArrayInt"),
    Row<&mainex::GetArrayFloat>(16, "GetArrayFloat"),
    Row<&mainex::GetArrayString>(17, "GetArrayString"),
    Row<&mainex::GetTableInt>(18, "GetTableInt"),
    Row<&mainex::GetTableFloat>(19, "GetTableFloat"),
    Row<&mainex::GetTableString>(20, "GetTableString"),
    Row<&mainex::FindTableRowByInt>(21, "FindTableRowByInt"),
    Row<&mainex::FindTableRowByString>(22, "FindTableRowByString"),
    Row<&mainex::FindTableColumn>(23, "FindTableColumn"),
    Row<&mainex::GetNodeCount>(24, "GetNodeCount"),
    Row<&mainex::GetDefineCount>(25, "GetDefineCount"),
    Row<&mainex::GetNodeName>(26, "GetNodeName"),
    Row<&mainex::GetDefineName>(27, "GetDefineName"),
    Row<&mainex::GetNodeNames>(28, "GetNodeNames"),
    Row<&mainex::GetDefineNames>(29, "GetDefineNames"),
};
static_assert(RowsInPlace(kMainEXFile) && RowsNamed(kMainEXFile, mainex::kFunctionNames));

// The tables are template arguments here, which works because they are constexpr arrays with
// static storage; each entry adds only the library's script name.
constexpr LibraryRow kLibraries[] = {
    TableLibrary<kOPKFactory>("OPKFactory"),
    TableLibrary<kMainEXFile>("MainEXFile"),
    TableLibrary<kEXWriter>("EXWriter"),
};

}  // namespace

void RegisterScriptLibraries()
{
  // Set before the libraries are registered, so GetNodeNames and GetDefineNames have their array
  // writer by the time a program can call them.
  exfile::SetScriptArrayWriter(&WriteNames);
  // kLibraries has static storage, so the rows stay valid after this function returns.
  korv43vm::hll::RegisterLibraries(kLibraries);
}

}  // namespace datafiles::library
