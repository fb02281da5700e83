/*
 * Offers clipboard and text file functions to scripts as two libraries. A call reaches a library's
 * dispatch function with a row index, and DispatchTable runs it against that library's table.
 * RegisterScriptLibraries hands both dispatch functions to the binder under their script names.
 */
#include "app/desklibs/desk_libraries.h"

#include <string>

#include "shell/desklibs/clipboard_library.h"
#include "shell/desklibs/text_file.h"
#include "vm/hll/hll_binder.h"
#include "vm/hll/libraries/table_dispatcher.h"

namespace desklibs {
namespace {

using korv43vm::CHLLArgs;
using korv43vm::CHLLNativeValue;
using korv43vm::CHLLValue;
using korv43vm::hll::DispatchTable;
using korv43vm::hll::Row;
using korv43vm::hll::RowsInPlace;
using korv43vm::hll::TableRow;

// A reference string argument: the text goes out through the variable's view; false when
// the argument has none.
bool SetText(IString* variable, const std::string& text)
{
  if (!variable) return false;
  variable->Set(text.c_str());
  return true;
}

// --- Clipboard

bool ClipboardGetText(CHLLNativeValue& result, const CHLLArgs&)
{
  result.SetString(clipboard::GetClipboardText());  // type -1 when no page can be made
  return true;
}

// The number in a row equals its place in the table, and the assertion below stops the build when
// the rows fail that check.
constexpr TableRow kClipboard[] = {
    Row<&clipboard::SetText>(0, "SetText"),
    Row(1, "GetText", &ClipboardGetText),
};
static_assert(RowsInPlace(kClipboard));

// --- TextFile

bool TextFileRead(const std::string& path, IString* out)
{
  std::string text;
  // The file is read into a local string first, so a failed read leaves the script's variable as
  // it was; without a variable the file is not read at all.
  return out && textfile::Read(path, text) && SetText(out, text);
}

constexpr TableRow kTextFile[] = {
    Row<&textfile::Open>(0, "Open"),
    Row<&textfile::Close>(1, "Close"),
    Row<&textfile::Write>(2, "Write"),
    Row<&TextFileRead>(3, "Read"),
};
static_assert(RowsInPlace(kTextFile));

CHLLNativeValue* Clipboard_Dispatch(CHLLNativeValue* result, int index, CHLLArgs* args)
{
  return DispatchTable(kClipboard, result, index, args);
}

CHLLNativeValue* TextFile_Dispatch(CHLLNativeValue* result, int index, CHLLArgs* args)
{
  return DispatchTable(kTextFile, result, index, args);
}

constexpr hllbinder::LibraryRow kLibraries[] = {
    {"Clipboard", &Clipboard_Dispatch},
    {"TextFile", &TextFile_Dispatch},
};

}  // namespace

void RegisterScriptLibraries() { hllbinder::RegisterLibraries(kLibraries); }

}  // namespace desklibs
