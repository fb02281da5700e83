#pragma once
// The adventure engine: holds one scenario function at a time and lets the program walk
// it through the "ADVEngine" library. Outside debug mode functions come only from the
// scenario archive (set 7, "<code>SF.opk"); in debug mode scenario text is searched
// first in "DebugData\01_First\SF", then the archive, then the folders the main
// definitions list under "Ｅ＿シナリオファイル", then "DebugData\02_Last\SF".
//
// Loads report through the report function; only a syntax error in scenario text shows
// a box, after which the editor named by "Ｅ＿EditorPath" (debug mode only) is started at
// the failing statement. Made (no archive, debug mode off, nothing loaded) and held by its
// owner, counted. Entry thread only.
#include <string>

#include "contracts/definitions/exreader.h"
#include "contracts/mainsystem/interfaces.h"
#include "datafiles/opkfactory/opk_interfaces.h"
#include "foundation/common/interface.h"
#include "foundation/common/ref_forms.h"
#include "scenario/advengine/function_syntax.h"

namespace advengine {

class CADVEngine final : public common::CPlainRefCount<IInterface> {
public:
  // Engine start-up: clears the function, takes the debug mode, the main system's archive
  // factory and opens the scenario archive when its file exists. False only without an archive
  // factory, a main system or its start-up file interface.
  bool OpenScenarioArchive(IMainSystem* mainSystem);
  bool LoadFunction(const std::string& name);
  // Outside debug mode: true with nothing loaded.
  bool LoadFunctionFromFile(const std::string& path, const std::string& name);
  // Opens the function's source at statement `line` (line 1, column 1 when it is none).
  void OpenLineInEditor(int line);

  CFunctionSyntax& Function() { return m_function; }
  bool IsDebugMode() const { return m_debug; }

private:
  ~CADVEngine() override;
  bool LoadCompiled(const std::string& name);
  bool LoadFromFolder(const std::string& folder, const std::string& name);
  bool AnalyseFunction(const std::string& name);
  // The main definition reader list (a reference for the caller), or null.
  IEXReaderList* Definitions() const;

  common::CRef<IOPKFactory> m_archives;
  IMainSystem* m_mainSystem = nullptr;
  bool m_debug = false;
  CFunctionSyntax m_function;
};

// Starts the editor named by the main definitions' "Ｅ＿EditorPath" on the file at a line
// and column, by argument vector, in debug mode only. Nothing happens for an empty path,
// without definitions or without that definition.
void OpenSourceInEditor(IEXReaderList* definitions, bool debugMode, const std::string& path, int line, int column);

}  // namespace advengine
