// System calls on files: existence of a path, the save folder, and the save-file
// operations (exists, delete, copy) of the machine's snapshot store in the save folder.
// File names the program hands in must stay inside the save folder: an absolute name or
// ".." steps that climb out are refused with the call's failure result.
#include <string>

#include "foundation/common/path_text.h"
#include "foundation/filesystem/file_functions.h"
#include "shell/folders/folder_interfaces.h"
#include "shell/startup/ini_interfaces.h"
#include "vm/ops/syscall_support.h"
#include "vm/save/group_calls.h"
#include "vm/save/resume_manager.h"

namespace korv43vm::ops::syscall {

namespace {

void CreateWhenMissing(const std::string& folder)
{
  if (!folder.empty() && !filesystem::IsFolderExist(folder)) filesystem::CreateFolderTree(folder);
}

// A memory slot of the snapshot store, or a file name that stays inside the save folder.
bool NameStaysInside(const std::string& folder, const std::string& name)
{
  if (CResumeManager::IsMemoryName(name)) return true;
  std::string ignored;
  return !folder.empty() && !name.empty() && filesystem::MakePathInside(folder, name, ignored);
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
  std::string name;
  if (!vm.PopString(name, "system.ExistSaveFile")) return;
  std::string folder = SaveFolder(vm);
  vm.Push(NameStaysInside(folder, name) && vm.ResumeStore().Exists(folder, name) ? 1 : 0);
}

void DeleteSaveFile(CHelvoVM& vm)
{
  std::string name;
  if (!vm.PopString(name, "system.DeleteSaveFile")) return;
  std::string folder = SaveFolder(vm);
  // A file that is not there is as good as deleted.
  vm.Push(NameStaysInside(folder, name) && vm.ResumeStore().Delete(folder, name) ? 1 : 0);
}

void CopySaveFile(CHelvoVM& vm)
{
  // The source is the second argument, so it is on top.
  std::string source, destination;
  if (!vm.PopString(source, "system.CopySaveFile")) return;
  if (!vm.PopString(destination, "system.CopySaveFile")) return;
  std::string folder = SaveFolder(vm);
  bool ok = NameStaysInside(folder, source) && NameStaysInside(folder, destination) &&
            vm.ResumeStore().Copy(folder, destination, source);
  vm.Push(ok ? 1 : 0);
}

void ResumeSave(CHelvoVM& vm) { vm.ReportNotImplemented("system.ResumeSave"); }
void ResumeLoad(CHelvoVM& vm) { vm.ReportNotImplemented("system.ResumeLoad"); }
void ResumeWriteComment(CHelvoVM& vm) { vm.ReportNotImplemented("system.ResumeWriteComment"); }
void ResumeReadComment(CHelvoVM& vm) { vm.ReportNotImplemented("system.ResumeReadComment"); }
void GroupSave(CHelvoVM& vm) { groupcalls::GroupSave(vm); }
void GroupLoad(CHelvoVM& vm) { groupcalls::GroupLoad(vm); }

}  // namespace korv43vm::ops::syscall
