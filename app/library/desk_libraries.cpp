/*
 * Binds five script libraries to the native functions behind them: clipboard, text files, file
 * operations, file dialogs and HTTP downloads. Each library is a table of numbered rows; where a
 * native function's signature does not suit a script call, a small adapter here converts arrays,
 * reference strings and output integers. The adapters work on local copies and pass results back
 * through the script's views afterwards. RegisterScriptLibraries also gives the file operations a
 * function that lists the game's own folders.
 */
#include "app/library/desk_libraries.h"

#include <string>

#include "contracts/folders/folder_interfaces.h"
#include "contracts/startup/ini_interfaces.h"
#include "foundation/common/path_text.h"
#include "foundation/fileoperation/file_operation.h"
#include "services/registry/interface_registry.h"
#include "shell/desklibs/clipboard_library.h"
#include "shell/desklibs/file_dialog_library.h"
#include "shell/desklibs/http_downloader.h"
#include "shell/desklibs/text_file.h"
#include "vm/hll/libraries/table_dispatcher.h"

namespace desklibs {
namespace {

using namespace korv43vm::hll::binding;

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
  result.SetString(desklibs::clipboard::GetClipboardText());  // type -1 when no page can be made
  return true;
}

// Row numbers follow the order of the table, so a row put in the middle renumbers those after it
// and the assertion below has to hold again.
constexpr TableRow kClipboard[] = {
    Row<&desklibs::clipboard::SetText>(0, "SetText"),
    Row(1, "GetText", &ClipboardGetText),
};
static_assert(RowsInPlace(kClipboard));

// --- TextFile

bool TextFileRead(const std::string& path, IString* out)
{
  std::string text;
  // The checks run left to right: no variable means no read, and a failed read means the variable
  // keeps its text.
  return out && desklibs::textfile::Read(path, text) && SetText(out, text);
}

constexpr TableRow kTextFile[] = {
    Row<&desklibs::textfile::Open>(0, "Open"),
    Row<&desklibs::textfile::Close>(1, "Close"),
    Row<&desklibs::textfile::Write>(2, "Write"),
    Row<&TextFileRead>(3, "Read"),
};
static_assert(RowsInPlace(kTextFile));

// --- FileOperation

// A listing into a script string array: exactly as many elements as names.
bool WriteList(IVMArray* array, bool listed, const std::vector<std::string>& names)
{
  // A failed listing leaves the script's array untouched, while a successful but empty one frees
  // it below.
  if (!array || !listed) return false;
  int count = int(names.size());
  if (count == 0) return array->Free();
  // One dimension of count elements: three names make indexes 0 to 2.
  if (!array->Alloc(&count, 1)) return false;
  for (int i = 0; i < count; ++i) {
    // Stopping here leaves the elements before i already written.
    if (!array->SetString(i, names[size_t(i)].c_str())) return false;
  }
  return true;
}

// The outputs, into int variables only, are written whether or not the file was found.
template <platform::fs::FileTimeKind Kind>
bool GetFileTimeRow(std::string path, Ref<int> year, Ref<int> month, Ref<int> day, Ref<int> dayOfWeek, Ref<int> hour,
                    Ref<int> minute, Ref<int> second)
{
  platform::fs::LocalTime t;
  const bool ok = fileoperation::GetFileTime(path, Kind, t);
  // Both lists must keep the same order, since they are paired by index: place 3 is the day of the
  // week in each, between day and hour.
  const Ref<int> outputs[] = {year, month, day, dayOfWeek, hour, minute, second};
  const int fields[] = {t.year, t.month, t.day, t.dayOfWeek, t.hour, t.minute, t.second};
  for (size_t i = 0; i < 7; ++i) outputs[i].Set(fields[i]);
  return ok;
}

// The size is written even when the query fails; it is then 0 unless GetFileSize itself changed
// it.
bool GetFileSizeRow(std::string path, Ref<int> size)
{
  int bytes = 0;
  const bool ok = fileoperation::GetFileSize(path, bytes);
  size.Set(bytes);
  return ok;
}

// Turns a listing function into a row: the names are gathered natively, then copied into the
// script's array. The function is a template argument, so each listing gets its own plain function
// for the table.
template <bool (*List)(const std::string&, std::vector<std::string>&)>
bool ListInto(std::string folder, IVMArray* array)
{
  std::vector<std::string> names;
  bool listed = List(folder, names);
  return WriteList(array, listed, names);
}

using platform::fs::FileTimeKind;
constexpr TableRow kFileOperation[] = {
    Row<&fileoperation::ExistFile>(0, "ExistFile"),
    Row<&fileoperation::DeleteFile>(1, "DeleteFile"),
    Row<&fileoperation::CopyFile>(2, "CopyFile"),
    Row<&GetFileTimeRow<FileTimeKind::Creation>>(3, "GetCreationTime"),
    Row<&GetFileTimeRow<FileTimeKind::LastAccess>>(4, "GetLastAccessTime"),
    Row<&GetFileTimeRow<FileTimeKind::LastWrite>>(5, "GetLastWriteTime"),
    Row<&GetFileSizeRow>(6, "GetFileSize"),
    Row<&fileoperation::ExistFolder>(7, "ExistFolder"),
    Row<&fileoperation::CreateFolder>(8, "CreateFolder"),
    Row<&fileoperation::DeleteFolder>(9, "DeleteFolder"),
    Row<&ListInto<&fileoperation::GetFileList>>(10, "GetFileList"),
    Row<&ListInto<&fileoperation::GetFileListRecursive>>(11, "GetFileListRecursive"),
    Row<&ListInto<&fileoperation::GetFolderList>>(12, "GetFolderList"),
};
static_assert(RowsInPlace(kFileOperation));

// --- FileDialog

// The texts of a script string array; false when it is missing or an element has no view.
bool ReadTexts(IVMArray* array, std::vector<std::string>& out)
{
  // Texts read before a failing element stay in the output, so a caller should use it only after
  // true.
  if (!array) return false;
  for (int i = 0; i < array->GetNumof(); ++i) {
    IString* s = array->GetString(i);
    if (!s) return false;
    out.emplace_back(s->Get());
  }
  return true;
}

using DialogFn = bool (*)(std::string&, const std::string&, const std::string&, const std::vector<std::string>&,
                          const std::vector<std::string>&);

// Runs an open or save dialog for a script. The names and patterns are parallel arrays, one
// pattern per name, and the file variable serves as both input and output.
template <DialogFn Dialog>
bool RunDialog(IString* file, std::string title, std::string folder, IVMArray* names, IVMArray* patterns)
{
  std::vector<std::string> nameTexts;
  std::vector<std::string> patternTexts;
  // Arrays of different lengths are refused before a dialog is shown, as element i of one belongs
  // to element i of the other.
  if (!file || !names || !patterns || names->GetNumof() != patterns->GetNumof()) return false;
  if (!ReadTexts(names, nameTexts) || !ReadTexts(patterns, patternTexts)) return false;
  // The variable's present text goes into the dialog call as the starting value of path; when the
  // dialog answers false, the variable keeps that text.
  std::string path = file->Get();
  if (!Dialog(path, title, folder, nameTexts, patternTexts)) return false;
  file->Set(path.c_str());
  return true;
}

constexpr TableRow kFileDialog[] = {
    Row<&RunDialog<&desklibs::filedialog::OpenFile>>(0, "OpenFile"),
    Row<&RunDialog<&desklibs::filedialog::SaveFile>>(1, "SaveFile"),
};
static_assert(RowsInPlace(kFileDialog));

// --- HTTPDownloader

namespace http = desklibs::httpdownloader;

// The wrappers below test the downloader first, so scripts get false, 0 or no action while there
// is none.
bool HttpGet(std::string url) { return http::Instance() && http::Instance()->Get(url); }
bool HttpPost(std::string url, std::string data) { return http::Instance() && http::Instance()->Post(url, data); }
bool HttpIsBusy() { return http::Instance() && http::Instance()->IsBusy(); }
void HttpStop()
{
  if (http::Instance()) http::Instance()->Stop();
}
int HttpGetDataSize() { return http::Instance() ? http::Instance()->GetDataSize() : 0; }
bool HttpGetData(IString* out)
{
  // Data goes through a local string, so the script's variable changes only after GetData has
  // succeeded.
  std::string data;
  return out && http::Instance() && http::Instance()->GetData(data) && SetText(out, data);
}

// A function that rewrites the text of a reference string in place.
template <bool (*Convert)(std::string&)>
bool InPlace(IString* text)
{
  if (!text) return false;
  // Converted on a copy: when Convert fails, the script's text stays as it was.
  std::string s = text->Get();
  return Convert(s) && SetText(text, s);
}

// Gives EncodeAlpha, which returns its result, the in-place form that InPlace expects; it has no
// failure to report, hence the constant true.
bool Encode(std::string& s)
{
  s = http::EncodeAlpha(s);
  return true;
}
// The same string is passed as source and destination, and the answer of DecodeAlpha decides
// whether InPlace writes it back.
bool Decode(std::string& s) { return http::DecodeAlpha(s, s); }

constexpr TableRow kHTTPDownloader[] = {
    Row<&HttpGet>(0, "Get"),
    Row<&HttpPost>(1, "Post"),
    Row<&HttpIsBusy>(2, "IsBusy"),
    Row<&HttpStop>(3, "Stop"),
    Row<&HttpGetDataSize>(4, "GetDataSize"),
    Row<&HttpGetData>(5, "GetData"),
    Row<&InPlace<&http::UTF8ToSJIS>>(6, "UTF8ToSJIS"),
    Row<&InPlace<&http::SJISToUTF8>>(7, "SJISToUTF8"),
    Row<&InPlace<&Encode>>(8, "EncodeAlpha"),
    Row<&InPlace<&Decode>>(9, "DecodeAlpha"),
};
static_assert(RowsInPlace(kHTTPDownloader));

// These names are the ones the libraries are registered under, each tied to its table at compile
// time.
constexpr LibraryRow kLibraries[] = {
    TableLibrary<kClipboard>("Clipboard"),           TableLibrary<kTextFile>("TextFile"),
    TableLibrary<kFileOperation>("FileOperation"),   TableLibrary<kFileDialog>("FileDialog"),
    TableLibrary<kHTTPDownloader>("HTTPDownloader"),
};

// The game, start, user and save folders of the running main system.
std::vector<std::string> GameFolders()
{
  std::vector<std::string> out;
  IMainSystem* main = korv40::mainsystem::GetMainSystem();
  // Without a main system the list is empty.
  if (!main) return out;
  std::string user;
  // The user folder is kept aside for the save folder below; without this interface it stays empty
  // and the combined entry is left out.
  if (auto* path = static_cast<IKorv4xPath*>(main->GetInterface(&IID_IKorv4xPath))) {
    user = path->GetUserFolder();
    out = {path->GetGameFolder(), path->GetStartFolder(), user};
  }
  if (auto* ini = static_cast<IKorv40Ini2*>(main->GetInterface(&IID_IKorv40Ini2))) {
    std::string save = ini->GetSaveFolder();
    out.push_back(save);  // as given, and below the user folder when it is a bare name
    // With user folder "C:\User" and save folder "Save", this adds "C:\User\Save" beside the plain
    // "Save".
    if (!save.empty() && !user.empty()) out.push_back(common::AddPathSeparator(user) + save);
  }
  return out;
}

}  // namespace

void RegisterScriptLibraries()
{
  // The function is passed rather than its result, so the folders are looked up when the guard
  // asks for them and not at registration.
  fileoperation::SetFolderGuard(&GameFolders);
  korv43vm::hll::RegisterLibraries(kLibraries);
}

}  // namespace desklibs
