// The outside editor a syntax error opens. Only the game's own definitions name it, only
// in debug mode, and it is started by argument vector: neither the path nor the editor
// ever pass through a shell.
#include "foundation/common/sjis.h"
#include "foundation/common/string_wrapper.h"
#include "foundation/filesystem/file_functions.h"
#include "foundation/filesystem/file_path.h"
#include "platform/fs/path.h"
#include "platform/system/start_program.h"
#include "scenario/advengine/adv_engine.h"

namespace advengine {

namespace {

// The editor's program as the start takes it: a bare name is looked up in PATH; a name with
// a separator is a path, relative to the game folder unless absolute, and never looked up
// (so "./editor.sh" is the game folder's script, not one of that name on PATH).
std::string EditorProgram(const std::string& name)
{
  if (name.find_first_of("\\/") == std::string::npos) return common::ToUtf8(name);
  std::string path = name;
  if (!platform::fs::Split(name).absolute) {
    filesystem::CFilePath start;
    start.SetStartDirectory();
    start.AddSeparator();
    start += name;
    path = start.Get();
  }
  return filesystem::ToNative(path);
}

}  // namespace

void OpenSourceInEditor(IEXReaderList* definitions, bool debugMode, const std::string& path, int line, int column)
{
  if (path.empty() || !debugMode || !definitions) return;
  const char* key = common::SJIS("Ｅ＿EditorPath");
  if (!definitions->Exists(key)) return;
  common::CStringWrapper editor;
  definitions->GetString(&editor, key, "");
  if (editor.Str().empty()) return;
  platform::system::StartProgram({EditorProgram(editor.Str()), "/l", std::to_string(line), "/cl",
                                  std::to_string(column), filesystem::ToNative(path)});
}

}  // namespace advengine
