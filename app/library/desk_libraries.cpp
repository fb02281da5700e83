#include "app/library/desk_libraries.h"

#include <string>

#include "contracts/folders/folder_interfaces.h"
#include "contracts/startup/ini_interfaces.h"
#include "foundation/common/path_text.h"
#include "foundation/fileoperation/file_operation.h"
#include "shell/desklibs/clipboard_library.h"
#include "shell/desklibs/file_dialog_library.h"
#include "shell/desklibs/http_downloader.h"
#include "shell/desklibs/text_file.h"
#include "shell/mainsystem/interface_registry.h"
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
  result.SetString(desklibs::clipboard::GetClipboardText());  // type -1 when no page can be made
  return true;
}

constexpr TableRow kClipboard[] = {
    Row<&desklibs::clipboard::SetText>(0, "SetText"),
    Row(1, "GetText", &ClipboardGetText),
};
static_assert(RowsInPlace(kClipboard));

// --- TextFile

bool TextFileRead(const std::string& path, IString* out)
{
  std::string text;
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

// An out int: written only into an int reference.
void SetOut(const CHLLValue& v, int value)
{
  if (v.type != korv43vm::kTypeRefInt) return;
  if (int32_t* cell = v.GetRefInt()) *cell = value;
}

// A listing into a script string array: exactly as many elements as names.
bool WriteList(IVMArray* array, bool listed, const std::vector<std::string>& names)
{
  if (!array || !listed) return false;
  int count = int(names.size());
  if (count == 0) return array->Free();
  if (!array->Alloc(&count, 1)) return false;
  for (int i = 0; i < count; ++i) {
    if (!array->SetString(i, names[size_t(i)].c_str())) return false;
  }
  return true;
}

template <platform::fs::FileTimeKind Kind>
bool GetFileTimeRow(CHLLNativeValue& result, const CHLLArgs& args)
{
  if (args.size() < 8) return false;
  platform::fs::LocalTime t;
  bool ok = fileoperation::GetFileTime(args[0].GetString(), Kind, t);
  const int fields[] = {t.year, t.month, t.day, t.dayOfWeek, t.hour, t.minute, t.second};
  for (size_t i = 0; i < 7; ++i) SetOut(args[i + 1], fields[i]);
  result.SetBool(ok);
  return true;
}

bool GetFileSizeRow(CHLLNativeValue& result, const CHLLArgs& args)
{
  if (args.size() < 2) return false;
  int size = 0;
  bool ok = fileoperation::GetFileSize(args[0].GetString(), size);
  SetOut(args[1], size);
  result.SetBool(ok);
  return true;
}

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
    Row(3, "GetCreationTime", &GetFileTimeRow<FileTimeKind::Creation>),
    Row(4, "GetLastAccessTime", &GetFileTimeRow<FileTimeKind::LastAccess>),
    Row(5, "GetLastWriteTime", &GetFileTimeRow<FileTimeKind::LastWrite>),
    Row(6, "GetFileSize", &GetFileSizeRow),
    Row<&fileoperation::ExistFolder>(7, "ExistFolder"),
    Row<&fileoperation::CreateFolder>(8, "CreateFolder"),
    Row<&fileoperation::DeleteFolder>(9, "DeleteFolder"),
    Row<&ListInto<&fileoperation::GetFileList>>(10, "GetFileList"),
    Row<&ListInto<&fileoperation::GetFileListRecursive>>(11, "GetFileListRecursive"),
    Row<&ListInto<&fileoperation::GetFolderList>>(12, "GetFolderList"),
};
static_assert(RowsInPlace(kFileOperation));

CHLLNativeValue* FileOperation_Dispatch(CHLLNativeValue* result, int index, CHLLArgs* args)
{
  return DispatchTable(kFileOperation, result, index, args);
}

// --- FileDialog

// The texts of a script string array; false when it is missing or an element has no view.
bool ReadTexts(IVMArray* array, std::vector<std::string>& out)
{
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

template <DialogFn Dialog>
bool RunDialog(IString* file, std::string title, std::string folder, IVMArray* names, IVMArray* patterns)
{
  std::vector<std::string> nameTexts;
  std::vector<std::string> patternTexts;
  if (!file || !names || !patterns || names->GetNumof() != patterns->GetNumof()) return false;
  if (!ReadTexts(names, nameTexts) || !ReadTexts(patterns, patternTexts)) return false;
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

CHLLNativeValue* FileDialog_Dispatch(CHLLNativeValue* result, int index, CHLLArgs* args)
{
  return DispatchTable(kFileDialog, result, index, args);
}

// --- HTTPDownloader

namespace http = desklibs::httpdownloader;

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
  std::string data;
  return out && http::Instance() && http::Instance()->GetData(data) && SetText(out, data);
}

// A function that rewrites the text of a reference string in place.
template <bool (*Convert)(std::string&)>
bool InPlace(IString* text)
{
  if (!text) return false;
  std::string s = text->Get();
  return Convert(s) && SetText(text, s);
}

bool Encode(std::string& s)
{
  s = http::EncodeAlpha(s);
  return true;
}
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

CHLLNativeValue* HTTPDownloader_Dispatch(CHLLNativeValue* result, int index, CHLLArgs* args)
{
  return DispatchTable(kHTTPDownloader, result, index, args);
}

CHLLNativeValue* Clipboard_Dispatch(CHLLNativeValue* result, int index, CHLLArgs* args)
{
  return DispatchTable(kClipboard, result, index, args);
}

CHLLNativeValue* TextFile_Dispatch(CHLLNativeValue* result, int index, CHLLArgs* args)
{
  return DispatchTable(kTextFile, result, index, args);
}

constexpr korv43vm::hll::LibraryRow kLibraries[] = {
    {"Clipboard", &Clipboard_Dispatch},           {"TextFile", &TextFile_Dispatch},
    {"FileOperation", &FileOperation_Dispatch},   {"FileDialog", &FileDialog_Dispatch},
    {"HTTPDownloader", &HTTPDownloader_Dispatch},
};

// The game, start, user and save folders of the running main system.
std::vector<std::string> GameFolders()
{
  std::vector<std::string> out;
  IMainSystem* main = korv40::mainsystem::GetMainSystem();
  if (!main) return out;
  std::string user;
  if (auto* path = static_cast<IKorv4xPath*>(main->GetInterface(&IID_IKorv4xPath))) {
    user = path->GetUserFolder();
    out = {path->GetGameFolder(), path->GetStartFolder(), user};
  }
  if (auto* ini = static_cast<IKorv40Ini2*>(main->GetInterface(&IID_IKorv40Ini2))) {
    std::string save = ini->GetSaveFolder();
    out.push_back(save);  // as given, and below the user folder when it is a bare name
    if (!save.empty() && !user.empty()) out.push_back(common::AddPathSeparator(user) + save);
  }
  return out;
}

}  // namespace

void RegisterScriptLibraries()
{
  fileoperation::SetFolderGuard(&GameFolders);
  korv43vm::hll::RegisterLibraries(kLibraries);
}

}  // namespace desklibs
