// The table of built-in library names and the binding of the program's libraries.
#include "vm/hll/hll_binder.h"

#include <cstring>

#include "foundation/common/sjis.h"
#include "platform/ffi/native_call.h"
#include "vm/machine/notices.h"
#include "vm/hll/libraries/builtin_libraries.h"

namespace hllbinder {

using korv43vm::CHLLArgs;
using korv43vm::CHLLNativeValue;

const char* const kBuiltinNames[kBuiltinCount] = {
    "Int",        "Float",          "String",           "Math",
    "GavrelModelEngine", "FileOperation", "OstrelInputEngine", "LorvaneADVEngine",
    "VSFile",     "SystemService",  "PassRegister",     "CommonSystemData",
    "InputString", "OutputLog",     "MsgSkip",          "NemboSoundEngine",
    "DunmereLogViewer", "PellixSpriteEngine", "PartsEngine", "OPKFactory",
    "MainEXFile", "InstallInfo",    "FileDialog",       "TorvinEngine",
    "HTTPDownloader", "Clipboard",  "Korv43VM",         "TextFile",
    "CGManager",  "ADVEngine",      "TextSurfaceManager", "EXWriter",
};

namespace {

// One row per built-in name; rows start at the stand-in unless the library is built.
HLLDispatcher* Table()
{
  static HLLDispatcher table[kBuiltinCount] = {};
  static bool filled = false;
  if (!filled) {
    filled = true;
    for (int i = 0; i < kBuiltinCount; ++i) {
      HLLDispatcher d = korv43vm::hll::BuiltinDispatcher(kBuiltinNames[i]);
      table[i] = d ? d : &UnavailableDispatcher;
    }
  }
  return table;
}

int IndexOf(const char* name)
{
  if (!name) return -1;
  for (int i = 0; i < kBuiltinCount; ++i) {
    if (std::strcmp(kBuiltinNames[i], name) == 0) return i;
  }
  return -1;
}

}  // namespace

CHLLNativeValue* UnavailableDispatcher(CHLLNativeValue* result, int, CHLLArgs*)
{
  result->SetInvalid();
  return result;
}

HLLDispatcher CHLLBinder::FindDispatcher() const
{
  // The name must be the whole name: an embedded NUL does not end it early.
  if (m_name.find('\0') != std::string::npos) return nullptr;
  int i = IndexOf(m_name.c_str());
  return i < 0 ? nullptr : Table()[i];
}

HLLDispatcher SetDispatcher(const char* name, HLLDispatcher dispatcher)
{
  int i = IndexOf(name);
  if (i < 0) return nullptr;
  HLLDispatcher* table = Table();
  HLLDispatcher old = table[i];
  if (!dispatcher) {
    dispatcher = korv43vm::hll::BuiltinDispatcher(kBuiltinNames[i]);
    if (!dispatcher) dispatcher = &UnavailableDispatcher;
  }
  table[i] = dispatcher;
  return old;
}

bool BindLibraries(std::vector<korv43vm::CLibrary>& libraries)
{
  korv43vm::hll::PrepareBuiltinLibraries();
  std::string missing;
  for (korv43vm::CLibrary& library : libraries) {
    library.dispatcher = nullptr;
    for (auto& f : library.functions) f.entry = nullptr;
    if (HLLDispatcher d = CHLLBinder(library.name).FindDispatcher()) {
      library.dispatcher = reinterpret_cast<void*>(d);
      continue;
    }
    void* module = library.name.find('\0') == std::string::npos
                       ? platform::ffi::FindLoadedModule(library.name)
                       : nullptr;
    if (!module) {
      missing += library.name + "\n";
      continue;
    }
    for (auto& f : library.functions) {
      f.entry = platform::ffi::FindExport(module, f.name.c_str());
      if (!f.entry) missing += library.name + "." + f.name + "()\n";
    }
    platform::ffi::CloseModule(module);
  }
  if (missing.empty()) return true;
  std::string text = common::SJIS("以下のHLL関数アドレス取得に失敗しました\n\n");
  korv43vm::notices::ShowMessage(text + missing);
  return false;
}

}  // namespace hllbinder
