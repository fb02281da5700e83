// The definition-file and archive libraries: "OPKFactory" and "EXWriter" through one
// table row per function, "MainEXFile" through its own kind table.
#include "datafiles/archive/opkfactory_library.h"
#include "datafiles/definitions/reader.h"
#include "datafiles/deftext/exwriter_library.h"
#include "datafiles/mainex/main_ex_library.h"
#include "vm/hll/libraries/builtin_libraries.h"
#include "vm/hll/libraries/table_dispatcher.h"

namespace korv43vm::hll {

namespace {

namespace opk = opkfactory::library;

// A row holds no index or name, so its position alone ties it to a function: Open has to stay
// second to answer index 1.
constexpr TableCall kOPKFactory[] = {
    Row<&opk::Exists>(),           Row<&opk::Open>(),          Row<&opk::GetCount>(),
    Row<&opk::GetName>(),          Row<&opk::CollectContaining>(), Row<&opk::CollectPrefix>(),
    Row<&opk::CollectSuffix>(),    Row<&opk::GetCollectedCount>(), Row<&opk::GetCollectedName>(),
};
// Compares counts only: a forgotten row stops the build, but two swapped rows would still compile.
static_assert(std::size(kOPKFactory) == size_t(opk::kFunctionCount));

constexpr TableCall kEXWriter[] = {
    Row<&exwriter::Create>(),          Row<&exwriter::Load>(),          Row<&exwriter::Save>(),
    Row<&exwriter::Release>(),         Row<&exwriter::LoadText>(),      Row<&exwriter::GetText>(),
    Row<&exwriter::Remove>(),          Row<&exwriter::Move>(),          Row<&exwriter::SetAttribute>(),
    Row<&exwriter::SetInt>(),          Row<&exwriter::SetFloat>(),      Row<&exwriter::SetString>(),
    Row<&exwriter::AddArrayInt>(),     Row<&exwriter::AddArrayFloat>(), Row<&exwriter::AddArrayString>(),
    Row<&exwriter::AddIntColumn>(),    Row<&exwriter::AddFloatColumn>(), Row<&exwriter::AddStringColumn>(),
    Row<&exwriter::AddCellInt>(),      Row<&exwriter::AddCellFloat>(),  Row<&exwriter::AddCellString>(),
};
// The name list sets the length here, so a new name needs its row at the same position above.
static_assert(std::size(kEXWriter) == std::size(exwriter::kEXWriterFunctions));

// Names into a script string array: resized to the count, then element by element.
bool WriteNames(IVMArray* array, const std::vector<std::string>& names)
{
  int count = int(names.size());
  // A null array or a failed resize ends here with no element written; a later failing SetString
  // leaves the earlier names in place.
  if (!array || !array->Realloc(&count, 1)) return false;
  for (int i = 0; i < count; ++i) {
    if (!array->SetString(i, names[size_t(i)].c_str())) return false;
  }
  return true;
}

}  // namespace

void PrepareBuiltinLibraries() { exfile::SetScriptArrayWriter(&WriteNames); }

CHLLNativeValue* OPKFactoryDispatch(CHLLNativeValue* result, int index, CHLLArgs* args)
{
  return DispatchTable(kOPKFactory, std::size(kOPKFactory), result, index, args);
}

CHLLNativeValue* EXWriterDispatch(CHLLNativeValue* result, int index, CHLLArgs* args)
{
  return DispatchTable(kEXWriter, std::size(kEXWriter), result, index, args);
}

// Converts the script arguments by the letters of info->arguments, calls the function, then stores
// the answer by the letter in r.kind. With the letters "si", for example, two arguments are
// needed: the first fills converted[0].s and the second converted[1].i.
CHLLNativeValue* MainEXFileDispatch(CHLLNativeValue* result, int index, CHLLArgs* args)
{
  // Set first so that each early return below reports an invalid result.
  result->SetInvalid();
  const mainex::FunctionInfo* info = mainex::GetFunctionInfo(index);
  if (!info || !args) return result;
  size_t n = std::char_traits<char>::length(info->arguments);
  // Too few arguments are refused, since the loop indexes args up to n - 1; surplus ones are
  // ignored.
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
    // An unknown letter gives up before the call, so no function runs with a half-filled list.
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
  // Any other kind counts as a function without an answer: void, not invalid.
  default: result->SetVoid(); break;
  }
  return result;
}

}  // namespace korv43vm::hll
