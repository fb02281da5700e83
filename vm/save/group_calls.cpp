/*
 * Connects script calls and library hooks to the saver and loader of group files. A system call
 * pops its arguments, turns the file name into a path inside the save folder, runs the saver or
 * loader on a view of the program, and reports through Finish. The two log functions use the same
 * path check but take the running machine and return their result directly. Each operation has its
 * own compressor, which must initialise before the saver or loader runs.
 */
#include "vm/save/group_calls.h"

#include <string>

#include "foundation/common/path_text.h"
#include "foundation/common/sjis.h"
#include "foundation/filesystem/file_functions.h"
#include "vm/image/wex_file.h"
#include "vm/machine/machine.h"
#include "vm/memory/memory_file_compress.h"
#include "vm/ops/syscall_support.h"
#include "vm/save/group_loader.h"
#include "vm/save/group_saver.h"

namespace korv43vm::groupcalls {

namespace {

// The ref is a page and a slot in it; -1 stands until the pops fill them in.
struct Arguments {
  int32_t refPage = -1;
  int32_t refSlot = -1;
  std::string group, file, key;
};

// The && chain fixes the pop order and stops at the first failure, leaving the later fields at
// their defaults.
bool PopArguments(CHelvoVM& vm, const char* name, Arguments& a)
{
  return vm.Pop(a.refSlot, name) && vm.Pop(a.refPage, name) && vm.PopString(a.group, name) &&
         vm.PopString(a.file, name) && vm.PopString(a.key, name);
}

GroupProgram ProgramOf(const CHelvoVM& vm)
{
  // GroupProgram keeps a pointer to the names, so the empty fallback must outlive this call.
  static const std::vector<std::string> kNoGroups;
  const ProgramView& view = vm.Program();
  GroupProgram p;
  p.globals = view.globals;
  p.structs = view.structs;
  p.groupNames = view.image ? &view.image->GroupNames() : &kNoGroups;
  p.functionCount = view.functions ? int32_t(view.functions->size()) : 0;
  return p;
}

// Stores the count in the ref and pushes the result; a ref that cannot take it is fatal
// and nothing is pushed.
void Finish(CHelvoVM& vm, const char* name, const Arguments& a, int32_t count, bool ok)
{
  if (!vm.Pages().SetSlot(a.refPage, a.refSlot, count)) {
    std::string text = common::SJIS("Page = %d, Index = %dへの値書き込みに失敗しました");
    // Each search finds the first placeholder still left, so the page must be filled in before the
    // index: page 5, slot 2 gives "Page = 5, Index = 2".
    text.replace(text.find("%d"), 2, std::to_string(a.refPage));
    text.replace(text.find("%d"), 2, std::to_string(a.refSlot));
    vm.ReportError(text + common::SJIS("：命令コード【 ") + name + common::SJIS(" 】"));
    return;
  }
  vm.Push(ok ? 1 : 0);
}

// Fails on an empty save folder or file name. Only GroupSave asks for the folder to be created;
// loading and the log functions leave the disk as it is.
bool PathOf(CHelvoVM& vm, const std::string& file, bool createFolder, std::string& path)
{
  const std::string saveFolder = ops::syscall::SaveFolder(vm);
  if (saveFolder.empty() || file.empty()) return false;
  const std::string folder = common::AddPathSeparator(saveFolder);
  if (createFolder && !filesystem::IsFolderExist(folder)) filesystem::CreateFolderTree(folder);
  return filesystem::MakePathInside(folder, file, path);
}

}  // namespace

void GroupSave(CHelvoVM& vm)
{
  const char* name = "system.GroupSave";
  Arguments a;
  // A failed pop ends the call with no count stored and no result pushed.
  if (!PopArguments(vm, name, a)) return;
  int32_t count = 0;
  bool ok = false;
  std::string path;
  // An empty group name or a rejected path skips the save but still reaches Finish, which stores 0
  // and pushes 0. GroupLoad has no such check on the group name.
  if (!a.group.empty() && PathOf(vm, a.file, true, path)) {
    CMemoryFileCompress compress;
    CGlobalSaver saver(compress);
    saver.SetGroupName(a.group);
    saver.SetByGroup(true);
    ok = compress.Init() && saver.Save(a.key, path, count, ProgramOf(vm), vm.Pages());
  }
  Finish(vm, name, a, count, ok);
}

void GroupLoad(CHelvoVM& vm)
{
  const char* name = "system.GroupLoad";
  Arguments a;
  if (!PopArguments(vm, name, a)) return;
  int32_t count = 0;
  bool ok = false;
  std::string path;
  if (PathOf(vm, a.file, false, path)) {
    CMemoryFileCompress compress;
    CGlobalLoader loader(compress);
    loader.SetGroupName(a.group);
    ok = compress.Init() && loader.Load(a.key, path, count, ProgramOf(vm), vm.Pages());
  }
  Finish(vm, name, a, count, ok);
}

bool WriteSaveFileLog(const std::string& key, const std::string& file, const std::string& text)
{
  CHelvoVM* vm = RunningMachine();
  std::string path;
  if (!vm || !PathOf(*vm, file, false, path)) return false;
  CMemoryFileCompress compress;
  return compress.Init() && CGlobalSaver(compress).WriteLog(key, path, text);
}

bool ReadSaveFileLog(const std::string& key, const std::string& file, std::string& text)
{
  // Emptied first, so a missing machine or a bad path does not leave old text with the caller.
  text.clear();
  CHelvoVM* vm = RunningMachine();
  std::string path;
  if (!vm || !PathOf(*vm, file, false, path)) return false;
  CMemoryFileCompress compress;
  return compress.Init() && CGlobalLoader(compress).ReadLog(key, path, text);
}

}  // namespace korv43vm::groupcalls
