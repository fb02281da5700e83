/*
 * Finds one scenario function by name and keeps it in m_function, dropping what was held before.
 * OpenScenarioArchive has to come first, since it stores the main system, the debug flag and the
 * archive factory that the loads consult. Scenario text is loaded in two steps, ParseFile to find
 * the function and AnalyseFunction to parse its statements, while a compiled entry is complete
 * after ReadCompiled alone. A syntax error in text leads through a message box to the editor.
 */
#include "scenario/advengine/adv_engine.h"

#include <vector>

#include "contracts/machine/host_faces.h"
#include "contracts/mainsystem/guids.h"
#include "contracts/startup/ini_interfaces.h"
#include "datafiles/opkfactory/opkfactory.h"
#include "foundation/common/sjis.h"
#include "foundation/common/string_wrapper.h"
#include "foundation/filesystem/file_functions.h"
#include "foundation/filesystem/file_path.h"
#include "foundation/report/report.h"
#include "services/usernotice/message_boxes.h"

namespace advengine {

namespace {

using common::SJIS;

void ReportLine(const std::string& text) { DebugPrintLine(text.c_str()); }

// "【ADVEngine】「<what>」<tail>" as one report line.
void ReportAbout(const std::string& what, const char* tail)
{
  // The opening bracket is added here and the closing one is the first character of the tail:
  // "foo" with the not-found tail gives "【ADVEngine】「foo」が見つかりませんでした".
  ReportLine(std::string(SJIS("【ADVEngine】「")) + what + tail);
}

std::string DebugFolder(bool first)
{
  filesystem::CFilePath path;
  if (first) {
    path.SetDebugFirstDirectory();
  } else {
    path.SetDebugLastDirectory();
  }
  path += "\\SF";
  return path.Get();
}

}  // namespace

CADVEngine::~CADVEngine() { m_function.Clear(); }

bool CADVEngine::OpenScenarioArchive(IMainSystem* mainSystem)
{
  m_function.Clear();
  // Held as a plain pointer without a reference, so the main system must stay alive for as long as
  // functions are loaded through this engine.
  m_mainSystem = mainSystem;
  if (mainSystem) {
    auto* debug = static_cast<korv43vm::IDebugMode*>(mainSystem->GetInterface(&guids::IDebugMode));
    m_debug = debug && debug->IsDebugMode();
  } else {
    ReportLine(SJIS("【ADVEngine】IMainSystemの取得に失敗しました"));
  }
  m_archives = common::CRef<IOPKFactory>::Share(
      mainSystem ? static_cast<IOPKFactory*>(mainSystem->GetInterface(&guids::IOPKFactory)) : nullptr);
  if (!m_archives || !mainSystem) return false;
  auto* ini = static_cast<IKorv40Ini2*>(mainSystem->GetInterface(&guids::IKorv40Ini2));
  // Failing here leaves the main system, debug flag and factory set, so in debug mode scenario
  // text can still be loaded from the folders.
  if (!ini) return false;
  const std::string archive = opkfactory::ScenarioArchiveName(ini->GetCodeName() ? ini->GetCodeName() : "");
  // A missing archive is no failure: compiled loads then find nothing.
  if (m_archives->Exists(archive.c_str())) m_archives->Open(opkfactory::kSetScenario, archive.c_str());
  return true;
}

bool CADVEngine::LoadFunction(const std::string& name)
{
  m_function.Clear();
  if (m_debug) {
    const std::string first = DebugFolder(true);
    // The first place that holds the function decides. If its statements do not parse, the load
    // ends with false and neither the archive nor the later folders are tried.
    if (LoadFromFolder(first, name)) return AnalyseFunction(name);
  }
  // False covers both a missing entry and one that cannot be read, so in debug mode an unreadable
  // entry still lets the listed folders or the last folder supply the function.
  if (LoadCompiled(name)) return true;
  if (m_debug) {
    common::CRef<IEXReaderList> definitions = common::CRef<IEXReaderList>::Adopt(Definitions());
    IEXArrayReader* folders = definitions ? definitions->GetArray(SJIS("Ｅ＿シナリオファイル")) : nullptr;
    const int count = folders ? folders->GetSize() : 0;
    for (int i = 0; i < count; ++i) {
      common::CStringWrapper relative;
      folders->GetString(&relative, i, "");
      filesystem::CFilePath folder;
      folder.SetStartDirectory();
      folder.AddSeparator();
      folder += relative.Str();
      if (LoadFromFolder(folder.Get(), name)) return AnalyseFunction(name);
    }
    if (LoadFromFolder(DebugFolder(false), name)) return AnalyseFunction(name);
  }
  ReportAbout(name, SJIS("」が見つかりませんでした"));
  return false;
}

bool CADVEngine::LoadCompiled(const std::string& name)
{
  IOPKFile* archive = m_archives ? m_archives->GetFile(opkfactory::kSetScenario) : nullptr;
  if (!archive || !archive->Exists(name.c_str())) return false;
  auto entry = common::CRef<IMemory>::Adopt(archive->Load(name.c_str()));
  const auto* bytes = entry ? static_cast<const uint8_t*>(entry->GetData()) : nullptr;
  // An entry without data goes in as an empty span, so a size is never paired with a null pointer.
  if (entry && m_function.ReadCompiled(std::span<const uint8_t>(bytes, bytes ? size_t(entry->GetSize()) : 0)))
    return true;
  // Drops whatever the failed read left behind, so that the caller finds an empty function if the
  // later searches miss too.
  m_function.Clear();
  ReportAbout(name, SJIS("」の読み込みに失敗しました。"));
  return false;
}

bool CADVEngine::LoadFromFolder(const std::string& folder, const std::string& name)
{
  if (!m_debug) return false;
  std::vector<std::string> files;
  filesystem::FindFilesRecursive(folder, files);
  for (const std::string& file : files) {
    // When several files hold the same name, the order in which FindFilesRecursive lists them
    // decides which one is taken.
    if (m_function.ParseFile(file, name)) return true;
  }
  m_function.Clear();
  return false;
}

bool CADVEngine::LoadFunctionFromFile(const std::string& path, const std::string& name)
{
  m_function.Clear();
  if (!m_debug) return true;
  if (m_function.ParseFile(path, name)) return AnalyseFunction(name);
  ReportAbout(path + ":" + name, SJIS("」が見つかりませんでした"));
  return false;
}

bool CADVEngine::AnalyseFunction(const std::string& name)
{
  CToken failing;
  std::string error;
  if (m_function.ParseStatements(failing, error)) return true;
  // The failed function is not cleared, because its path is still needed for the box and for the
  // editor.
  const std::string& path = m_function.SourcePath();
  std::string text = SJIS("【ＡＤＶエンジン】\n");
  text += path + "\n";
  text += SJIS("関数[") + name + SJIS("]の解析に失敗しました。\n");
  text += "----------\n" + error + "\n----------\n";
  text += SJIS("ダイアログを閉じると解析失敗箇所を開きます。");
  // The box is shown before the editor starts, as its last line announces that closing it opens
  // the failing place.
  usernotice::ShowMessageBox(text);
  // Adopt takes over the reference that Definitions hands out and releases it at the end of the
  // scope. Without a main system the pointer is null, and OpenSourceInEditor then does nothing.
  common::CRef<IEXReaderList> definitions = common::CRef<IEXReaderList>::Adopt(Definitions());
  OpenSourceInEditor(definitions.Get(), m_debug, path, failing.line, failing.column);
  return false;
}

void CADVEngine::OpenLineInEditor(int line)
{
  common::CRef<IEXReaderList> definitions = common::CRef<IEXReaderList>::Adopt(Definitions());
  // The debug flag is passed on instead of being tested here: OpenSourceInEditor itself does
  // nothing outside debug mode.
  OpenSourceInEditor(definitions.Get(), m_debug, m_function.SourcePath(), m_function.GetLineNumber(line),
                     m_function.GetColumnNumber(line));
}

IEXReaderList* CADVEngine::Definitions() const
{
  return m_mainSystem ? static_cast<IEXReaderList*>(m_mainSystem->GetInterface(&guids::IEXReaderList)) : nullptr;
}

}  // namespace advengine
