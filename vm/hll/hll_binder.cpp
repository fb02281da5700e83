// The table of built-in library names and the binding of the program's libraries.
#include "vm/hll/hll_binder.h"

#include <cstring>

#include "foundation/common/sjis.h"
#include "platform/ffi/native_call.h"
#include "vm/hll/libraries/builtin_libraries.h"
#include "vm/machine/notices.h"

namespace korv43vm::hll {

// A name's position here is also its index in both dispatcher tables. The list must fill the whole
// array, since IndexOf hands each entry to strcmp and a missing one would be null.
const char* const kBuiltinNames[kBuiltinCount] = {
    "Int",
    "Float",
    "String",
    "Math",
    "GavrelModelEngine",
    "FileOperation",
    "OstrelInputEngine",
    "LorvaneADVEngine",
    "VSFile",
    "SystemService",
    "PassRegister",
    "CommonSystemData",
    "InputString",
    "OutputLog",
    "MsgSkip",
    "NemboSoundEngine",
    "DunmereLogViewer",
    "PellixSpriteEngine",
    "PartsEngine",
    "OPKFactory",
    "MainEXFile",
    "InstallInfo",
    "FileDialog",
    "TorvinEngine",
    "HTTPDownloader",
    "Clipboard",
    "Korv43VM",
    "TextFile",
    "CGManager",
    "ADVEngine",
    "TextSurfaceManager",
    "EXWriter",
};

namespace {

// Per built-in name: the dispatcher a call binds to now, and the one SetDispatcher(null)
// puts back (the registered one, the machine's own, or the stand-in).
struct Tables {
  HLLDispatcher current[kBuiltinCount];
  HLLDispatcher fallback[kBuiltinCount];
};

Tables& Table()
{
  static Tables tables = [] {
    Tables t{};
    for (int i = 0; i < kBuiltinCount; ++i) {
      HLLDispatcher d = korv43vm::hll::BuiltinDispatcher(kBuiltinNames[i]);
      // Neither table starts with a null entry, so a null from FindDispatcher means an unknown
      // name and not an absent engine.
      t.fallback[i] = t.current[i] = d ? d : &UnavailableDispatcher;
    }
    return t;
  }();
  return tables;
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
  return i < 0 ? nullptr : Table().current[i];
}

bool RegisterLibraries(std::span<const LibraryRow> rows)
{
  // All rows are checked before one is stored, so a bad third row leaves the first two
  // unregistered as well.
  for (const LibraryRow& row : rows) {
    if (IndexOf(row.name) < 0 || !row.dispatcher) return false;
  }
  Tables& table = Table();
  for (const LibraryRow& row : rows) {
    int i = IndexOf(row.name);
    // The fallback changes too, so a later SetDispatcher(null) comes back to this row; a
    // dispatcher swapped in earlier is replaced.
    table.fallback[i] = table.current[i] = row.dispatcher;
  }
  return true;
}

HLLDispatcher SetDispatcher(const char* name, HLLDispatcher dispatcher)
{
  int i = IndexOf(name);
  if (i < 0) return nullptr;
  Tables& table = Table();
  HLLDispatcher old = table.current[i];
  table.current[i] = dispatcher ? dispatcher : table.fallback[i];
  return old;
}

bool BindLibraries(std::vector<korv43vm::CLibrary>& libraries)
{
  std::string missing;
  for (korv43vm::CLibrary& library : libraries) {
    // Addresses from an earlier binding are cleared first. A lookup that fails then leaves null,
    // which CallHLL reports instead of calling a stale address.
    library.dispatcher = nullptr;
    for (auto& f : library.functions) f.entry = nullptr;
    // Built-in names win over a loaded module of the same name. Their functions keep null entries,
    // because the dispatcher is called with the function's index.
    if (HLLDispatcher d = CHLLBinder(library.name).FindDispatcher()) {
      library.dispatcher = reinterpret_cast<void*>(d);
      continue;
    }
    void* module =
        library.name.find('\0') == std::string::npos ? platform::ffi::FindLoadedModule(library.name) : nullptr;
    if (!module) {
      missing += library.name + "\n";
      continue;
    }
    for (auto& f : library.functions) {
      f.entry = platform::ffi::FindExport(module, f.name.c_str());
      // The loop goes on after a missing export, so one message can list them all.
      if (!f.entry) missing += library.name + "." + f.name + "()\n";
    }
    // The entries are used long after this handle is closed, so the module has to stay loaded by
    // other means.
    platform::ffi::CloseModule(module);
  }
  if (missing.empty()) return true;
  std::string text = common::SJIS("以下のHLL関数アドレス取得に失敗しました\n\n");
  korv43vm::notices::ShowMessage(text + missing);
  return false;
}

}  // namespace korv43vm::hll
