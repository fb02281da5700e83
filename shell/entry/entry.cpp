#include "shell/entry/entry.h"

#include "foundation/filesystem/file_functions.h"
#include "platform/system/dynamic_library.h"
#include "platform/system/file_size_signal.h"
#include "platform/system/termination_signals.h"
#include "platform/text/encoding.h"
#include "services/present/surface_updater.h"
#include "services/startup/ini_file.h"
#include "shell/folders/korv4x_path.h"
#include "shell/mainsystem/main_system.h"
#include "shell/mainsystem/process_values.h"

namespace entry {
namespace {

constexpr const char* kPatchFile = "ZorozerOviPatch.dll";
constexpr const char* kPatchExport = "RunPatch";
constexpr int kShowNormal = 1;

extern "C" {
using RunPatchFunction = int (*)(uintptr_t instance, uintptr_t previousInstance, char* commandLine, int showFlag,
                                 const char* frameworkName);
}

// The folder text without a trailing separator (a lone root keeps it).
std::string WithoutSeparator(const std::string& folder)
{
  std::string out = korv40::WithOneSeparator(folder);
  if (out.size() > 1) out.pop_back();
  return out;
}

bool HoldsStartupFile(const std::string& folder)
{
  return filesystem::IsPlainFile(korv40::WithOneSeparator(folder) + startup::CIniFile::kFileName);
}

}  // namespace

std::string JoinCommandLine(const std::vector<std::string>& utf8Arguments)
{
  std::string line;
  for (const std::string& argument : utf8Arguments) {
    std::string sjis = platform::text::Utf8ToCp932(argument);
    if (!line.empty()) line += ' ';
    if (sjis.find(' ') == std::string::npos) {
      line += sjis;
    } else if (sjis.size() >= 3 && (sjis[0] == '-' || sjis[0] == '/') && sjis[2] == '=') {
      line += sjis.substr(0, 3) + '"' + sjis.substr(3) + '"';
    } else {
      line += '"' + sjis + '"';
    }
  }
  return line;
}

std::string ChooseStartFolder(const std::string& currentFolder, const std::string& executableFolder)
{
  if (HoldsStartupFile(currentFolder) || executableFolder.empty()) return currentFolder;
  if (HoldsStartupFile(executableFolder) && filesystem::SetCurrentFolder(executableFolder)) {
    return executableFolder;
  }
  return currentFolder;
}

int RunPatchIfPresent(const std::string& startFolder, std::string commandLine, bool& ran)
{
  const std::string path = WithoutSeparator(startFolder) + "\\" + kPatchFile;
  const std::string native = platform::system::SharedLibraryName(filesystem::ToNative(path));
  ran = false;
  if (!filesystem::IsPlainFile(filesystem::FromNative(native))) return 0;
  ran = true;
  // The patch has no pump to take a termination request: the signals end it as they would
  // any program.
  platform::system::ReleaseTerminationSignals();
  platform::system::DynamicLibrary library;
  if (!library.Open(native)) return 0;
  auto run = reinterpret_cast<RunPatchFunction>(library.Symbol(kPatchExport));
  if (!run) return 0;
  commandLine.push_back('\0');
  return run(0, 0, commandLine.data(), kShowNormal, korv40::kFrameworkName);
}

int Main(int argc, char** argv)
{
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const std::string commandLine = JoinCommandLine(arguments);

  korv40::SetStartFolder(ChooseStartFolder(filesystem::CurrentFolder(), filesystem::ExecutableFolder()));

  // The executable catches them before anything else runs; a program built another way
  // catches them here, before the video start-up, which would install handlers of its own.
  platform::system::CatchTerminationSignals();
  platform::system::IgnoreFileSizeSignal();
  // Asked to end before anything was shown: nothing to close or save yet.
  if (platform::system::TakeTerminationRequest()) return 0;

  bool patched = false;
  int patchResult = RunPatchIfPresent(korv40::StartFolder(), commandLine, patched);
  if (patched) return patchResult;

  auto mainSystem = std::make_unique<korv40::CMainSystem>();
  if (!mainSystem->Init(0, commandLine)) {
    mainSystem->Shutdown();
    return mainSystem->EndedByScriptError() ? korv40::kExitAfterScriptError : mainSystem->FailedStartExitCode();
  }
  const int exitCode = mainSystem->Run();
  korv40::WriteFrameReportIfAsked();
  return exitCode;
}

}  // namespace entry
