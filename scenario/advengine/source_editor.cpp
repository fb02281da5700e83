// The outside editor a syntax error opens. Only the game's own definitions name it, only
// in debug mode, and it is started by argument vector: neither the path nor the editor
// ever pass through a shell.
#include "foundation/common/sjis.h"
#include "foundation/common/string_wrapper.h"
#include "foundation/filesystem/file_functions.h"
#include "platform/system/start_program.h"
#include "scenario/advengine/adv_engine.h"

namespace advengine {

void OpenSourceInEditor(IEXReaderList* definitions, bool debugMode, const std::string& path, int line, int column)
{
  if (path.empty() || !debugMode || !definitions) return;
  const char* key = common::SJIS("Ｅ＿EditorPath");
  if (!definitions->Exists(key)) return;
  common::CStringWrapper editor;
  definitions->GetString(&editor, key, "");
  if (editor.Str().empty()) return;
  // A bare program name is looked up in PATH; a path is mapped to the disk.
  const bool bare = editor.Str().find_first_of("\\/") == std::string::npos;
  const std::string program = bare ? common::ToUtf8(editor.Str()) : filesystem::ToNative(editor.Str());
  platform::system::StartProgram(
      {program, "/l", std::to_string(line), "/cl", std::to_string(column), filesystem::ToNative(path)});
}

}  // namespace advengine
