// System calls on files: existence of a path, the save folder, and the plain save-file
// operations (exists, delete, copy) in the save folder. Names the program hands in are
// joined to the save folder so that they stay inside it: an absolute name or ".." steps
// that climb out are refused with the call's failure result.
#include <cstdint>
#include <vector>

#include "foundation/common/path_text.h"
#include "foundation/filesystem/file_functions.h"
#include "platform/fs/file.h"
#include "shell/folders/folder_interfaces.h"
#include "shell/startup/ini_interfaces.h"
#include "vm/ops/syscall_support.h"
#include "vm/save/group_calls.h"

namespace korv43vm::ops::syscall {

namespace {

// Snapshots kept in memory under these names belong to the resume store.
constexpr std::string_view kMemoryPrefix = "<memory>";

void CreateWhenMissing(const std::string& folder)
{
  if (!folder.empty() && !filesystem::IsFolderExist(folder)) filesystem::CreateFolderTree(folder);
}

// The path of a save file; false when the name is empty, a memory slot, or would leave
// the save folder.
bool SaveFilePath(CHelvoVM& vm, const std::string& name, std::string& out)
{
  if (name.empty() || name.rfind(kMemoryPrefix, 0) == 0) return false;
  std::string folder = SaveFolder(vm);
  if (folder.empty()) return false;
  return filesystem::MakePathInside(folder, name, out);
}

bool IsPlainFile(const std::string& path)
{
  return filesystem::IsFileExist(path) && !filesystem::IsFolderExist(path);
}

}  // namespace

std::string SaveFolder(CHelvoVM& vm)
{
  IKorv4xPath* path = vm.PathFace();
  IKorv40Ini2* ini = vm.IniFace();
  if (!path || !ini) return {};
  const char* user = path->GetUserFolder();
  const char* save = ini->GetSaveFolder();
  return std::string(user ? user : "") + (save ? save : "");
}

void ExistFile(CHelvoVM& vm)
{
  std::string path;
  if (!vm.PopString(path, "system.ExistFile")) return;
  vm.Push(IsPlainFile(path) ? 1 : 0);
}

void GetSaveFolderName(CHelvoVM& vm)
{
  std::string folder = SaveFolder(vm);
  CreateWhenMissing(folder);
  PushNewString(vm, folder, "文字列ページの生成に失敗：命令コード【 system.GetSaveFolderName 】");
}

void ExistSaveFile(CHelvoVM& vm)
{
  std::string name, path;
  if (!vm.PopString(name, "system.ExistSaveFile")) return;
  vm.Push(SaveFilePath(vm, name, path) && IsPlainFile(path) ? 1 : 0);
}

void DeleteSaveFile(CHelvoVM& vm)
{
  std::string name, path;
  if (!vm.PopString(name, "system.DeleteSaveFile")) return;
  bool ok = SaveFilePath(vm, name, path);
  // A file that is not there is as good as deleted.
  if (ok && IsPlainFile(path)) ok = platform::fs::RemoveFile(path);
  vm.Push(ok ? 1 : 0);
}

void CopySaveFile(CHelvoVM& vm)
{
  // The source is the second argument, so it is on top.
  std::string sourceName, destinationName, source, destination;
  if (!vm.PopString(sourceName, "system.CopySaveFile")) return;
  if (!vm.PopString(destinationName, "system.CopySaveFile")) return;
  bool ok = SaveFilePath(vm, sourceName, source) && SaveFilePath(vm, destinationName, destination) &&
            IsPlainFile(source);
  std::vector<uint8_t> bytes;
  ok = ok && filesystem::ReadWholeFile(source, bytes);
  ok = ok && (source == destination || filesystem::WriteWholeFile(destination, bytes));
  vm.Push(ok ? 1 : 0);
}

void ResumeSave(CHelvoVM& vm) { vm.ReportNotImplemented("system.ResumeSave"); }
void ResumeLoad(CHelvoVM& vm) { vm.ReportNotImplemented("system.ResumeLoad"); }
void ResumeWriteComment(CHelvoVM& vm) { vm.ReportNotImplemented("system.ResumeWriteComment"); }
void ResumeReadComment(CHelvoVM& vm) { vm.ReportNotImplemented("system.ResumeReadComment"); }
void GroupSave(CHelvoVM& vm) { groupcalls::GroupSave(vm); }
void GroupLoad(CHelvoVM& vm) { groupcalls::GroupLoad(vm); }

}  // namespace korv43vm::ops::syscall
