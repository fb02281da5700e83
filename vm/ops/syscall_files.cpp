// System calls on files: existence of a path, the save folder, and the save-file
// operations (exists, delete, copy) of the machine's snapshot store in the save folder.
// File names the program hands in must stay inside the save folder: an absolute name or
// ".." steps that climb out are refused with the call's failure result.
#include <string>
#include <vector>

#include "contracts/folders/folder_interfaces.h"
#include "contracts/startup/ini_interfaces.h"
#include "foundation/common/path_text.h"
#include "foundation/common/sjis.h"
#include "foundation/filesystem/file_functions.h"
#include "vm/machine/text.h"
#include "vm/ops/op_support.h"
#include "vm/ops/syscall_support.h"
#include "vm/save/group_calls.h"
#include "vm/save/resume.h"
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

// A save file as messages name it: its real path; a save kept in memory by its name.
std::string ShownSaveName(const std::string& folder, const std::string& name)
{
  std::string path;
  if (CResumeManager::IsMemoryName(name) || !filesystem::MakePathInside(folder, name, path)) return name;
  return filesystem::ShownPath(path);
}

bool IsPlainFile(const std::string& path) { return filesystem::IsFileExist(path) && !filesystem::IsFolderExist(path); }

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

void ResumeSave(CHelvoVM& vm)
{
  constexpr const char* kName = "system.ResumeSave";
  int32_t ref[2];  // page, slot
  if (!PopN(vm, ref, kName)) return;
  std::string name, key;
  if (!vm.PopString(name, kName) || !vm.PopString(key, kName)) return;
  std::string folder = SaveFolder(vm);
  bool written = false;
  if (NameStaysInside(folder, name)) {
    CreateWhenMissing(folder);
    // The snapshot is taken before the ref is written: a load of it continues after this
    // call with the ref as it was and 0 in place of the 1 pushed here.
    CResume resume;
    written = resume.Save(folder, name, vm, key, vm.ResumeStore());
  }
  if (!vm.SetPageSlot(ref[0], ref[1], written ? 1 : 0)) return;
  vm.Push(1);
}

void ResumeLoad(CHelvoVM& vm)
{
  constexpr const char* kName = "system.ResumeLoad";
  std::string name, key;
  if (!vm.PopString(name, kName) || !vm.PopString(key, kName)) return;
  std::string folder = SaveFolder(vm);
  CResume resume;
  const bool inside = NameStaysInside(folder, name);
  if (inside && resume.Load(folder, name, vm, key, vm.ResumeStore())) {
    vm.Push(0);  // on the restored stack: the resumed ResumeSave's result
    return;
  }
  const std::string shown = inside ? ShownSaveName(folder, name) : name;
  if (resume.ErrorKind() == 1) {
    // The machine is untouched: the program may go on after this call.
    vm.AskContinue(
        vm.DebugMode()
            ? FormatText("セーブファイル【 %s 】\nの【 %s 】関数CRCが一致していないのでロードできません", shown.c_str(),
                         resume.ErrorText().c_str())
            : FormatText("セーブファイル【 %s 】\nの関数CRCが一致していないのでロードできません", shown.c_str()));
    return;
  }
  vm.ReportError(FormatText("セーブファイル【 %s 】のロードに失敗しました\nプログラムを停止します", shown.c_str()));
}

namespace {

// The array argument of the comment calls: null (reported) when it names no array page.
CPage* ArrayArgument(CHelvoVM& vm, int32_t number, const char* name)
{
  CPage* page = vm.Pages().GetPage(number);
  if (!page || page->Kind() != kPageArray) {
    vm.ReportOpcodeError(name, common::SJIS("配列ページの取得に失敗しました"));
    return nullptr;
  }
  return page;
}

}  // namespace

void ResumeWriteComment(CHelvoVM& vm)
{
  constexpr const char* kName = "system.ResumeWriteComment";
  int32_t array;
  std::string name, key;
  if (!vm.Pop(array, kName) || !vm.PopString(name, kName) || !vm.PopString(key, kName)) return;
  CPage* page = ArrayArgument(vm, array, kName);
  if (!page) return;
  std::vector<std::string> lines;
  for (int32_t i = 0; i < page->GetElementCount(); ++i) {
    int32_t element;
    if (!page->GetSlot(i, element)) {
      vm.ReportOpcodeError(kName, common::SJIS("ページ番号の取得に失敗しました"));
      return;
    }
    const CPage* text = vm.Pages().GetPage(element);
    if (!text) {
      vm.ReportOpcodeError(kName, common::SJIS("文字列ページの取得に失敗しました"));
      return;
    }
    lines.emplace_back(text->GetString());
  }
  std::string folder = SaveFolder(vm);
  bool ok = NameStaysInside(folder, name);
  if (ok) CreateWhenMissing(folder);
  ok = ok && WriteResumeComments(vm.ResumeStore(), folder, name, key, lines);
  vm.Push(ok ? 1 : 0);
}

void ResumeReadComment(CHelvoVM& vm)
{
  constexpr const char* kName = "system.ResumeReadComment";
  int32_t array;
  std::string name, key;
  if (!vm.Pop(array, kName) || !vm.PopString(name, kName) || !vm.PopString(key, kName)) return;
  CPage* page = ArrayArgument(vm, array, kName);
  if (!page) return;
  std::string folder = SaveFolder(vm);
  bool ok = NameStaysInside(folder, name);
  if (ok) CreateWhenMissing(folder);
  if (!page->FreeArray()) {
    vm.ReportOpcodeError(kName, common::SJIS("配列ページの解放に失敗しました"));
    return;
  }
  std::vector<std::string> lines;
  ok = ok && ReadResumeComments(vm.ResumeStore(), folder, name, key, lines);
  if (ok && !lines.empty()) {
    int32_t count = int32_t(lines.size());
    if (!page->AllocArray(1, &count, false)) {
      vm.ReportOpcodeError(kName, common::SJIS("配列ページの確保に失敗しました"));
      return;
    }
    for (int32_t i = 0; i < count; ++i) {
      int32_t element;
      if (!page->GetSlot(i, element)) {
        vm.ReportOpcodeError(kName, common::SJIS("文字列ページ番号の取得に失敗しました"));
        return;
      }
      CPage* text = vm.Pages().GetPage(element);
      if (!text || !text->SetString(lines[size_t(i)].c_str())) {
        vm.ReportOpcodeError(kName, common::SJIS("文字列ページの取得に失敗しました"));
        return;
      }
    }
  }
  vm.Push(ok ? 1 : 0);
}
void GroupSave(CHelvoVM& vm) { groupcalls::GroupSave(vm); }
void GroupLoad(CHelvoVM& vm) { groupcalls::GroupLoad(vm); }

}  // namespace korv43vm::ops::syscall
