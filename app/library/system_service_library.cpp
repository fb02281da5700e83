// "SystemService": one table row per function over the process-wide service object. Its
// faces are bound on first use; while that fails each function gives its neutral answer,
// except the window and cursor settings and the reset query, which answer true. The sound
// groups, the machine facts and the renderer's bookkeeping need no binding.
#include "app/library/system_service_library.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <limits>

#include "app/library/ref_args.h"
#include "contracts/mainsystem/guids.h"
#include "foundation/filesystem/file_functions.h"
#include "graphics/glrenderer/graph_engine.h"
#include "media/nembo/volume_interfaces.h"
#include "platform/system/system_info.h"
#include "shell/systemservice/system_service.h"
#include "vm/hll/libraries/table_dispatcher.h"

namespace shelllibs {
namespace {

using korv43vm::CHLLArgs;
using korv43vm::CHLLNativeValue;
using korv43vm::hll::DispatchTable;
using korv43vm::hll::Row;
using korv43vm::hll::RowsInPlace;
using korv43vm::hll::TableRow;
using systemservice::Faces;
using systemservice::GetSystemService;

// The bound faces, or null while binding fails.
const Faces* Bound()
{
  systemservice::CApp* app = GetSystemService();
  return app && app->BindInterfaces() ? &app->Bound() : nullptr;
}

// ---- sound groups (0-7) ----

IVolumeValancer* Volumes()
{
  systemservice::CApp* app = GetSystemService();
  return app ? static_cast<IVolumeValancer*>(app->AskMainSystem(guids::IVolumeValancer)) : nullptr;
}

int GetSoundGroupCount() { return Volumes() ? Volumes()->GetGroupCount() : 0; }

// The volume manager when `group` is one of its groups.
IVolumeValancer* Group(int group)
{
  IVolumeValancer* v = Volumes();
  return v && group >= 0 && group < v->GetGroupCount() ? v : nullptr;
}

bool GetSoundGroupName(int group, IString* name)
{
  IVolumeValancer* v = Group(group);
  const char* text = v ? v->GetGroupName(group) : nullptr;
  if (!text) return false;
  if (name) name->Set(text);
  return true;
}

// The int-writing getters of one group: false when the group is missing.
template <int (IVolumeValancer::*Get)(int)>
bool GroupInt(CHLLNativeValue& result, const CHLLArgs& args)
{
  if (args.size() < 2) return false;
  const int group = args[0].GetInt();
  IVolumeValancer* v = Group(group);
  if (v) {
    if (int32_t* out = RefInt(args[1])) *out = (v->*Get)(group);
  }
  result.SetBool(v != nullptr);
  return true;
}

bool GetSoundGroupMute(CHLLNativeValue& result, const CHLLArgs& args)
{
  if (args.size() < 2) return false;
  const int group = args[0].GetInt();
  IVolumeValancer* v = Group(group);
  if (v) {
    if (int32_t* out = RefBool(args[1])) *out = v->GetGroupMute(group) ? 1 : 0;
  }
  result.SetBool(v != nullptr);
  return true;
}

bool SetSoundGroupName(int group, std::string name)
{
  IVolumeValancer* v = Group(group);
  if (v) v->SetGroupName(group, name.c_str());
  return v != nullptr;
}
bool SetSoundGroupVolume(int group, int volume)
{
  IVolumeValancer* v = Group(group);
  if (v) v->SetGroupVolume(group, volume);
  return v != nullptr;
}
bool SetSoundGroupMute(int group, bool mute)
{
  IVolumeValancer* v = Group(group);
  if (v) v->SetGroupMute(group, mute);
  return v != nullptr;
}

// ---- game, window and screen (8-29) ----

int GetGameVersion() { return Bound() ? Bound()->gameVersion->Get() : 0; }
std::string GetGameName() { return Bound() ? Bound()->ini->GetGameName() : ""; }
bool IsFullScreen() { return Bound() && Bound()->fullScreen->IsFullScreen(); }
bool LeaveFullScreen() { return Bound() && Bound()->fullScreen->LeaveFullScreen(); }
bool EnterFullScreen() { return Bound() && Bound()->fullScreen->EnterFullScreen(); }
bool ResetWindow() { return Bound() && Bound()->mainWindow->ResetWindow(); }
bool PresentFrame() { return Bound() && Bound()->mainWindow->PresentFrame(); }
int GetBaseWidth() { return Bound() ? Bound()->mainWindow->GetBaseWidth() : 0; }
int GetBaseHeight() { return Bound() ? Bound()->mainWindow->GetBaseHeight() : 0; }
int GetClientWidth() { return Bound() ? Bound()->mainWindow->GetClientWidth() : 0; }
int GetClientHeight() { return Bound() ? Bound()->mainWindow->GetClientHeight() : 0; }
void SetClientSize(int width, int height)
{
  if (Bound()) Bound()->mainWindow->SetClientSize(width, height);
}
void SetWindowPosition(int x, int y)
{
  if (Bound()) Bound()->mainWindow->SetPosition(x, y);
}
int GetWindowPositionX() { return Bound() ? Bound()->mainWindow->GetPositionX() : 0; }
int GetWindowPositionY() { return Bound() ? Bound()->mainWindow->GetPositionY() : 0; }

bool Capture(IVMArray* array, int divisor)
{
  systemservice::CApp* app = GetSystemService();
  std::vector<uint32_t> pixels;
  int width = 0, height = 0;
  if (!app || !array || !app->CaptureScreen(divisor, pixels, width, height)) return false;
  const int count = width * height;
  if (!array->Alloc(&count, 1)) return false;
  for (int i = 0; i < count; ++i) {
    if (!array->SetInt(i, static_cast<int>(pixels[size_t(i)]))) return false;
  }
  return true;
}
bool CaptureScreenToArray(IVMArray* array) { return Capture(array, 1); }
bool CaptureScreenToArrayScaled(IVMArray* array, int divisor) { return Capture(array, divisor); }

void SetFreeSize(bool on)
{
  if (Bound()) Bound()->mainWindow->SetFreeSize(on);
}
bool IsFreeSize() { return Bound() && Bound()->mainWindow->IsFreeSize(); }
bool SaveScreenImage(std::string file, int x, int y, int width, int height)
{
  return Bound() && Bound()->mainWindow->SaveScreenImage(file.c_str(), x, y, width, height);
}
bool IsServiceAvailable(bool) { return Bound() != nullptr; }
bool InitService()
{
  Bound();
  return true;
}

// ---- options and settings (30-38) ----

bool ScanFloat(CHLLNativeValue& result, const CHLLArgs& args)
{
  if (args.size() < 2) return false;
  float value = 0;
  const bool ok = std::sscanf(args[0].GetString().c_str(), "%f", &value) == 1;
  if (float* out = RefFloat(args[1]); ok && out) *out = value;
  result.SetBool(ok);
  return true;
}

bool SetMultiSampleOption(int value) { return Bound() && Bound()->options->Set(0, value); }
bool SetRefreshRateOption(int value) { return Bound() && Bound()->options->Set(1, value); }
template <int Option>
int GetOption()
{
  int value = 0;
  return Bound() && Bound()->options->Get(Option, &value) ? value : 0;
}

bool SetWindowSetting(int kind, int value) { return !Bound() || Bound()->windowSetting->Set(kind, value); }
bool SetMouseCursorSetting(int kind, int value) { return !Bound() || Bound()->cursorConfig->Set(kind, value != 0); }

// Unbound these answer true and write nothing; the face writes the variable itself.
template <bool Cursor>
bool GetSetting(CHLLNativeValue& result, const CHLLArgs& args)
{
  if (args.size() < 2) return false;
  const Faces* f = Bound();
  int32_t* out = RefInt(args[1]);
  int scratch = 0;
  int* value = out ? out : &scratch;
  if (!f) {
    result.SetBool(true);
  } else if (Cursor) {
    result.SetBool(f->cursorConfig->Get(args[0].GetInt(), value));
  } else {
    result.SetBool(f->windowSetting->Get(args[0].GetInt(), value));
  }
  return true;
}

// ---- folders, clock, reset and system variables (39-54) ----

std::string GetGameFolder() { return Bound() ? Bound()->path->GetGameFolder() : ""; }

std::tm Now()
{
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

// Writes each value into its reference argument that is a valid int variable.
bool WriteInts(CHLLNativeValue& result, const CHLLArgs& args, std::initializer_list<int> values)
{
  if (args.size() < values.size()) return false;
  size_t i = 0;
  for (int v : values) {
    if (int32_t* out = RefInt(args[i++])) *out = v;
  }
  result.SetVoid();
  return true;
}

bool GetDate(CHLLNativeValue& result, const CHLLArgs& args)
{
  const std::tm t = Now();
  return WriteInts(result, args, {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_wday});
}

bool GetTime(CHLLNativeValue& result, const CHLLArgs& args)
{
  const std::tm t = Now();
  return WriteInts(result, args, {t.tm_hour, t.tm_min, t.tm_sec});
}

bool IsResetRequested() { return !Bound() || Bound()->reset->IsResetRequested(); }

// The six operations over one set of system variables.
template <bool (ISystemVariable::*Exists)(const char*), void (ISystemVariable::*Set)(const char*, const char*),
          const char* (ISystemVariable::*Get)(const char*), int (ISystemVariable::*Count)(),
          const char* (ISystemVariable::*At)(int), void (ISystemVariable::*Erase)(const char*)>
struct VariableSet {
  static bool ExistsVar(std::string name) { return Bound() && (Bound()->systemVariable->*Exists)(name.c_str()); }
  static void SetVar(std::string name, std::string value)
  {
    if (Bound()) (Bound()->systemVariable->*Set)(name.c_str(), value.c_str());
  }
  static std::string GetVar(std::string name)
  {
    const char* text = Bound() ? (Bound()->systemVariable->*Get)(name.c_str()) : nullptr;
    return text ? text : "";
  }
  static int CountVars() { return Bound() ? (Bound()->systemVariable->*Count)() : 0; }
  static std::string VarAt(int index)
  {
    const char* text = Bound() ? (Bound()->systemVariable->*At)(index) : nullptr;
    return text ? text : "";
  }
  static void EraseVar(std::string name)
  {
    if (Bound()) (Bound()->systemVariable->*Erase)(name.c_str());
  }
};
using First = VariableSet<&ISystemVariable::Exists, &ISystemVariable::Set, &ISystemVariable::Get,
                          &ISystemVariable::GetCount, &ISystemVariable::GetValueAt, &ISystemVariable::Erase>;
using Second = VariableSet<&ISystemVariable::Exists2, &ISystemVariable::Set2, &ISystemVariable::Get2,
                           &ISystemVariable::GetCount2, &ISystemVariable::GetValueAt2, &ISystemVariable::Erase2>;

// ---- reserved places, manual and messages (55-62) ----

int Reserved55() { return 0; }
void Reserved56(int) {}
void Reserved57(bool) {}

std::string ManualPath()
{
  systemservice::CApp* app = GetSystemService();
  return app ? app->ManualPath() : "";
}
bool ExistsManual()
{
  const std::string path = ManualPath();
  return !path.empty() && filesystem::IsPlainFile(path);
}
void OpenManual()
{
  if (ExistsManual()) Bound()->openWeb->OpenDocument(ManualPath().c_str());
}

bool HasMessage() { return GetSystemService() && GetSystemService()->HasMessage(); }

bool PopMessage(CHLLNativeValue& result, const CHLLArgs& args)
{
  if (args.empty()) return false;
  int32_t message = 0;
  const bool ok = GetSystemService() && GetSystemService()->PopMessage(message);
  if (int32_t* out = RefInt(args[0]); ok && out) *out = message;
  result.SetBool(ok);
  return true;
}

// ---- the machine (63-68) ----

bool GetCPUInfo(CHLLNativeValue& result, const CHLLArgs& args)
{
  if (args.size() < 4) return false;
  result.SetVoid();
  IString* vendor = RefString(args[0]);
  int32_t* signature = RefInt(args[1]);
  int32_t* features = RefInt(args[2]);
  IString* brand = RefString(args[3]);
  if (!vendor || !signature || !features || !brand) return true;
  const auto info = platform::system::GetProcessorInfo();
  vendor->Set(info.vendor.c_str());
  *signature = info.signature;
  *features = info.features;
  brand->Set(info.brand.c_str());
  return true;
}

bool GetPhysicalMemory(CHLLNativeValue& result, const CHLLArgs& args)
{
  if (args.size() < 2) return false;
  result.SetVoid();
  int32_t* total = RefInt(args[0]);
  int32_t* used = RefInt(args[1]);
  int32_t t = 0, u = 0;
  if (total && used && platform::system::GetMemorySizeMB(t, u)) {
    *total = t;
    *used = u;
  }
  return true;
}

std::string GetWindowsVersion() { return platform::system::GetOSVersionText(); }
std::string GetDisplayMode() { return platform::system::GetDisplayModeText(); }
void DisableScreensaver()
{
  if (Bound()) Bound()->screensaver->Set(true);
}
int GetWorkingSetSize() { return platform::system::GetWorkingSetSizeMB(); }

// ---- the renderer's bookkeeping (69-71) ----

// Asks the main system for the renderer, calls `use` on it and gives it back.
template <typename Use>
auto WithRenderer(Use use, decltype(use(nullptr)) missing)
{
  systemservice::CApp* app = GetSystemService();
  auto* engine = app ? static_cast<IGraphEngine*>(app->AskMainSystem(guids::IGraphEngine)) : nullptr;
  if (!engine) return missing;
  auto* renderer = dynamic_cast<glrenderer::CGraphEngine*>(engine);
  auto answer = renderer ? use(renderer) : missing;
  engine->Release();
  return answer;
}

// Bytes, held at the largest int rather than wrapping past 2 GiB.
int GetGraphicsMemoryUsage()
{
  return WithRenderer(
      [](glrenderer::CGraphEngine* r) {
        return static_cast<int>(std::min<int64_t>(r->GetMemoryUsage(), std::numeric_limits<int>::max()));
      },
      0);
}
void SetMipmapDebugColor(bool on)
{
  WithRenderer(
      [on](glrenderer::CGraphEngine* r) {
        r->SetMipmapDebugColor(on);
        return true;
      },
      false);
}
bool IsMipmapDebugColor()
{
  return WithRenderer([](glrenderer::CGraphEngine* r) { return r->IsMipmapDebugColor(); }, false);
}

constexpr TableRow kSystemService[] = {
    Row<&GetSoundGroupCount>(0, "GetSoundGroupCount"),
    Row<&GetSoundGroupName>(1, "GetSoundGroupName"),
    Row(2, "GetSoundGroupVolume", &GroupInt<&IVolumeValancer::GetGroupVolume>),
    Row(3, "GetSoundGroupDefaultVolume", &GroupInt<&IVolumeValancer::GetDefaultVolume>),
    Row(4, "GetSoundGroupMute", &GetSoundGroupMute),
    Row<&SetSoundGroupName>(5, "SetSoundGroupName"),
    Row<&SetSoundGroupVolume>(6, "SetSoundGroupVolume"),
    Row<&SetSoundGroupMute>(7, "SetSoundGroupMute"),
    Row<&GetGameVersion>(8, "GetGameVersion"),
    Row<&GetGameName>(9, "GetGameName"),
    Row<&IsFullScreen>(10, "IsFullScreen"),
    Row<&LeaveFullScreen>(11, "LeaveFullScreen"),
    Row<&EnterFullScreen>(12, "EnterFullScreen"),
    Row<&ResetWindow>(13, "ResetWindow"),
    Row<&PresentFrame>(14, "PresentFrame"),
    Row<&GetBaseWidth>(15, "GetBaseWidth"),
    Row<&GetBaseHeight>(16, "GetBaseHeight"),
    Row<&GetClientWidth>(17, "GetClientWidth"),
    Row<&GetClientHeight>(18, "GetClientHeight"),
    Row<&SetClientSize>(19, "SetClientSize"),
    Row<&SetWindowPosition>(20, "SetWindowPosition"),
    Row<&GetWindowPositionX>(21, "GetWindowPositionX"),
    Row<&GetWindowPositionY>(22, "GetWindowPositionY"),
    Row<&CaptureScreenToArray>(23, "CaptureScreenToArray"),
    Row<&CaptureScreenToArrayScaled>(24, "CaptureScreenToArrayScaled"),
    Row<&SetFreeSize>(25, "SetFreeSize"),
    Row<&IsFreeSize>(26, "IsFreeSize"),
    Row<&SaveScreenImage>(27, "SaveScreenImage"),
    Row<&IsServiceAvailable>(28, "IsServiceAvailable"),
    Row<&InitService>(29, "InitService"),
    Row(30, "ScanFloat", &ScanFloat),
    Row<&SetMultiSampleOption>(31, "SetMultiSampleOption"),
    Row<&GetOption<0>>(32, "GetMultiSampleOption"),
    Row<&SetRefreshRateOption>(33, "SetRefreshRateOption"),
    Row<&GetOption<1>>(34, "GetRefreshRateOption"),
    Row<&SetWindowSetting>(35, "SetWindowSetting"),
    Row(36, "GetWindowSetting", &GetSetting<false>),
    Row<&SetMouseCursorSetting>(37, "SetMouseCursorSetting"),
    Row(38, "GetMouseCursorSetting", &GetSetting<true>),
    Row<&GetGameFolder>(39, "GetGameFolder"),
    Row(40, "GetDate", &GetDate),
    Row(41, "GetTime", &GetTime),
    Row<&IsResetRequested>(42, "IsResetRequested"),
    Row<&First::ExistsVar>(43, "ExistsSystemVariable"),
    Row<&First::SetVar>(44, "SetSystemVariable"),
    Row<&First::GetVar>(45, "GetSystemVariable"),
    Row<&First::CountVars>(46, "GetSystemVariableCount"),
    Row<&First::VarAt>(47, "GetSystemVariableAt"),
    Row<&First::EraseVar>(48, "EraseSystemVariable"),
    Row<&Second::ExistsVar>(49, "ExistsSystemVariable2"),
    Row<&Second::SetVar>(50, "SetSystemVariable2"),
    Row<&Second::GetVar>(51, "GetSystemVariable2"),
    Row<&Second::CountVars>(52, "GetSystemVariableCount2"),
    Row<&Second::VarAt>(53, "GetSystemVariableAt2"),
    Row<&Second::EraseVar>(54, "EraseSystemVariable2"),
    Row<&Reserved55>(55, "Reserved55"),
    Row<&Reserved56>(56, "Reserved56"),
    Row<&Reserved57>(57, "Reserved57"),
    Row<&Reserved57>(58, "Reserved58"),
    Row<&OpenManual>(59, "OpenManual"),
    Row<&ExistsManual>(60, "ExistsManual"),
    Row<&HasMessage>(61, "HasMessage"),
    Row(62, "PopMessage", &PopMessage),
    Row(63, "GetCPUInfo", &GetCPUInfo),
    Row(64, "GetPhysicalMemory", &GetPhysicalMemory),
    Row<&GetWindowsVersion>(65, "GetWindowsVersion"),
    Row<&GetDisplayMode>(66, "GetDisplayMode"),
    Row<&DisableScreensaver>(67, "DisableScreensaver"),
    Row<&GetWorkingSetSize>(68, "GetWorkingSetSize"),
    Row<&GetGraphicsMemoryUsage>(69, "GetGraphicsMemoryUsage"),
    Row<&SetMipmapDebugColor>(70, "SetMipmapDebugColor"),
    Row<&IsMipmapDebugColor>(71, "IsMipmapDebugColor"),
};
static_assert(RowsInPlace(kSystemService));

}  // namespace

CHLLNativeValue* SystemService_Dispatch(CHLLNativeValue* result, int index, CHLLArgs* args)
{
  return DispatchTable(kSystemService, result, index, args);
}

}  // namespace shelllibs
