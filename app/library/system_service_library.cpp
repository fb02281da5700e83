// "SystemService": one table row per function over the process-wide service object. Its
// faces are bound on first use; while that fails each function gives its neutral answer,
// except the window and cursor settings and the reset query, which answer true. The sound
// groups, the machine facts and the renderer's bookkeeping need no binding.
#include "app/library/system_service_library.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <limits>

#include "contracts/mainsystem/guids.h"
#include "foundation/filesystem/file_functions.h"
#include "graphics/glrenderer/graph_engine.h"
#include "media/nembo/volume_interfaces.h"
#include "platform/system/system_info.h"
#include "shell/systemservice/system_service.h"
#include "vm/hll/libraries/table_dispatcher.h"

namespace shelllibs {
namespace {

using namespace korv43vm::hll::binding;
using systemservice::Faces;
using systemservice::GetSystemService;

// The bound faces, or null while binding fails.
const Faces* Bound()
{
  systemservice::CApp* app = GetSystemService();
  // BindInterfaces is called on every use, not just the first, and its answer is not kept here.
  // Functions that write Bound() twice therefore go through it twice, the first time to test for
  // null.
  return app && app->BindInterfaces() ? &app->Bound() : nullptr;
}

// ---- sound groups (0-7) ----

IVolumeValancer* Volumes()
{
  systemservice::CApp* app = GetSystemService();
  // Goes straight to the main system instead of through Bound(), which lets the sound groups
  // answer while the faces are not bound. The static_cast checks nothing, so the guid and the type
  // must name the same interface.
  return app ? static_cast<IVolumeValancer*>(app->AskMainSystem(guids::IVolumeValancer)) : nullptr;
}

int GetSoundGroupCount() { return Volumes() ? Volumes()->GetGroupCount() : 0; }

// The volume manager when `group` is one of its groups.
IVolumeValancer* Group(int group)
{
  IVolumeValancer* v = Volumes();
  // With three groups, 0 to 2 give the manager, while -1 and 3 give null. The functions below rely
  // on this range check and do none of their own.
  return v && group >= 0 && group < v->GetGroupCount() ? v : nullptr;
}

bool GetSoundGroupName(int group, IString* name)
{
  IVolumeValancer* v = Group(group);
  const char* text = v ? v->GetGroupName(group) : nullptr;
  // A missing group and a group without a name both end here, before anything is written.
  if (!text) return false;
  // A null target is allowed: the write is skipped and the answer is still true, which makes the
  // call a test for a name.
  if (name) name->Set(text);
  return true;
}

// The int-writing getters of one group: false when the group is missing.
template <int (IVolumeValancer::*Get)(int)>
bool GroupInt(int group, Ref<int> variable)
{
  IVolumeValancer* v = Group(group);
  // The getter runs only for a valid group; otherwise the variable keeps its value. Rows 2 and 3
  // use this body with GetGroupVolume and GetDefaultVolume.
  if (v) variable.Set((v->*Get)(group));
  return v != nullptr;
}

bool GetSoundGroupMute(int group, Ref<bool> variable)
{
  IVolumeValancer* v = Group(group);
  if (v) variable.Set(v->GetGroupMute(group));
  return v != nullptr;
}

bool SetSoundGroupName(int group, std::string name)
{
  IVolumeValancer* v = Group(group);
  if (v) v->SetGroupName(group, name.c_str());
  // True means that the group exists, not that the manager took the new value. The volume and mute
  // setters answer the same way.
  return v != nullptr;
}
bool SetSoundGroupVolume(int group, int volume)
{
  IVolumeValancer* v = Group(group);
  // No range is applied to the volume here; the manager receives the script's number unchanged.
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
// False can mean windowed or not bound; a script that must know the difference asks
// IsServiceAvailable.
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
// 0 is also a possible position, so it does not by itself show that the faces are unbound.
int GetWindowPositionX() { return Bound() ? Bound()->mainWindow->GetPositionX() : 0; }
int GetWindowPositionY() { return Bound() ? Bound()->mainWindow->GetPositionY() : 0; }

bool Capture(IVMArray* array, int divisor)
{
  systemservice::CApp* app = GetSystemService();
  std::vector<uint32_t> pixels;
  int width = 0, height = 0;
  // The array is tested before CaptureScreen, so no picture is taken when there is nowhere to put
  // it.
  if (!app || !array || !app->CaptureScreen(divisor, pixels, width, height)) return false;
  // The script gets one flat run of pixels: 800 by 600 gives 480000 elements. Width and height are
  // not handed back.
  const int count = width * height;
  if (!array->Alloc(&count, 1)) return false;
  for (int i = 0; i < count; ++i) {
    // Each pixel keeps its 32 bits but is seen as a signed int, so 0xFFFFFFFF becomes -1. A failed
    // write stops the copy with the earlier elements already filled.
    if (!array->SetInt(i, static_cast<int>(pixels[size_t(i)]))) return false;
  }
  return true;
}
// A divisor of 1 is the fixed choice of this row; the scaled row passes on the script's own.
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
// The argument is not read; the answer comes from trying to bind now.
bool IsServiceAvailable(bool) { return Bound() != nullptr; }
bool InitService()
{
  // Called for its effect, the binding. The answer is true even if that fails, so success has to
  // be asked of IsServiceAvailable.
  Bound();
  return true;
}

// ---- options and settings (30-38) ----

bool ScanFloat(std::string text, Ref<float> variable)
{
  float value = 0;
  // sscanf returns the number of values converted: "1.5abc" gives 1 and the value 1.5, "abc" gives
  // 0 and an empty text gives EOF. Only 1 counts as success, so trailing text is accepted.
  const bool ok = std::sscanf(text.c_str(), "%f", &value) == 1;
  if (ok) variable.Set(value);
  return ok;
}

// Option numbers 0 here and 1 below must match those of GetOption<0> and GetOption<1> in the
// table, or a script would read back the other option.
bool SetMultiSampleOption(int value) { return Bound() && Bound()->options->Set(0, value); }
bool SetRefreshRateOption(int value) { return Bound() && Bound()->options->Set(1, value); }
template <int Option>
int GetOption()
{
  int value = 0;
  // If Get answers false, 0 is returned whatever it may have left in value.
  return Bound() && Bound()->options->Get(Option, &value) ? value : 0;
}

// || stops at an unbound service and gives true, so true does not prove that the setting was made.
bool SetWindowSetting(int kind, int value) { return !Bound() || Bound()->windowSetting->Set(kind, value); }
// The cursor face takes a bool, so each nonzero value, 2 as well as 1, switches the setting on.
bool SetMouseCursorSetting(int kind, int value) { return !Bound() || Bound()->cursorConfig->Set(kind, value != 0); }

// Unbound these answer true and write nothing; the face writes the variable itself.
template <bool Cursor>
bool GetSetting(int kind, Ref<int> variable)
{
  const Faces* f = Bound();
  int scratch = 0;
  // The face is given a valid pointer even when the script passed no variable; the result then
  // goes to scratch and is lost.
  int* value = variable.cell ? variable.cell : &scratch;
  if (!f) return true;
  // Cursor is fixed for each table row: false in row 36 asks the window face, true in row 38 the
  // cursor face.
  return Cursor ? f->cursorConfig->Get(kind, value) : f->windowSetting->Get(kind, value);
}

// ---- folders, clock, reset and system variables (39-54) ----

std::string GetGameFolder() { return Bound() ? Bound()->path->GetGameFolder() : ""; }

std::tm Now()
{
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills the caller's struct, where localtime would use a buffer shared by the whole
  // process. The result is in the local time zone.
  localtime_r(&now, &local);
  return local;
}

void GetDate(Ref<int> year, Ref<int> month, Ref<int> day, Ref<int> weekday)
{
  // All four fields come from one reading, so they agree even at midnight. GetTime takes its own
  // reading, so a date and a time asked one after the other can fall on either side of it.
  const std::tm t = Now();
  // tm_year counts from 1900 and tm_mon from 0: 124 and 0 become 2024 and 1. The weekday stays as
  // it is, with 0 for Sunday.
  year.Set(t.tm_year + 1900);
  month.Set(t.tm_mon + 1);
  day.Set(t.tm_mday);
  weekday.Set(t.tm_wday);
}

void GetTime(Ref<int> hour, Ref<int> minute, Ref<int> second)
{
  const std::tm t = Now();
  hour.Set(t.tm_hour);
  minute.Set(t.tm_min);
  second.Set(t.tm_sec);
}

// An unbound service counts as a requested reset, so true does not always come from the reset
// face.
bool IsResetRequested() { return !Bound() || Bound()->reset->IsResetRequested(); }

// The six operations over one set of system variables.
template <bool (ISystemVariable::*Exists)(const char*), void (ISystemVariable::*Set)(const char*, const char*),
          const char* (ISystemVariable::*Get)(const char*), int (ISystemVariable::*Count)(),
          const char* (ISystemVariable::*At)(int), void (ISystemVariable::*Erase)(const char*)>
struct VariableSet {
  // The parentheses around ->* are needed because a call binds tighter. First and Second fill this
  // template with the two families of members, so a change here reaches rows 43 to 54.
  static bool ExistsVar(std::string name) { return Bound() && (Bound()->systemVariable->*Exists)(name.c_str()); }
  static void SetVar(std::string name, std::string value)
  {
    if (Bound()) (Bound()->systemVariable->*Set)(name.c_str(), value.c_str());
  }
  static std::string GetVar(std::string name)
  {
    const char* text = Bound() ? (Bound()->systemVariable->*Get)(name.c_str()) : nullptr;
    // A std::string must not be built from a null pointer, so null becomes an empty string. A
    // missing variable then looks like an empty one; ExistsVar tells them apart.
    return text ? text : "";
  }
  static int CountVars() { return Bound() ? (Bound()->systemVariable->*Count)() : 0; }
  static std::string VarAt(int index)
  {
    const char* text = Bound() ? (Bound()->systemVariable->*At)(index) : nullptr;
    // An index for which the face gives null ends as an empty string; CountVars gives the number
    // of variables to walk.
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
// These keep their numbers taken so that the rows after them stay in place. Reserved57 fills both
// row 57 and row 58.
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
  // An empty path, which is also the answer without a service object, is ruled out before the file
  // system is asked.
  return !path.empty() && filesystem::IsPlainFile(path);
}
void OpenManual()
{
  if (ExistsManual()) Bound()->openWeb->OpenDocument(ManualPath().c_str());
}

bool HasMessage() { return GetSystemService() && GetSystemService()->HasMessage(); }

bool PopMessage(Ref<int> variable)
{
  int32_t message = 0;
  // The message queue is reached through the service object itself, without binding. The local is
  // copied to the variable only after a message was really taken.
  const bool ok = GetSystemService() && GetSystemService()->PopMessage(message);
  if (ok) variable.Set(message);
  return ok;
}

// ---- the machine (63-68) ----

// Written only when every variable is there.
void GetCPUInfo(Ref<std::string> vendor, Ref<int> signature, Ref<int> features, Ref<std::string> brand)
{
  // Tested before the processor is queried: one missing variable leaves the other three unwritten
  // too.
  if (!vendor.cell || !signature.cell || !features.cell || !brand.cell) return;
  const auto info = platform::system::GetProcessorInfo();
  vendor.Set(info.vendor);
  signature.Set(info.signature);
  features.Set(info.features);
  brand.Set(info.brand);
}

void GetPhysicalMemory(Ref<int> total, Ref<int> used)
{
  int32_t t = 0, u = 0;
  // The && order skips the query unless both variables are there, and a failed query writes
  // neither, so the pair is never half updated.
  if (total.cell && used.cell && platform::system::GetMemorySizeMB(t, u)) {
    total.Set(t);
    used.Set(u);
  }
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
  // Nothing was obtained, so there is nothing to release. The type of `missing` is what `use`
  // returns, which keeps both outcomes the same type.
  if (!engine) return missing;
  // Another implementation of IGraphEngine gives null here and leads to `missing`, but the engine
  // is still released below.
  auto* renderer = dynamic_cast<glrenderer::CGraphEngine*>(engine);
  auto answer = renderer ? use(renderer) : missing;
  // The answer is stored before this call, because the renderer may not be used once the reference
  // is given back.
  engine->Release();
  return answer;
}

// Bytes, held at the largest int rather than wrapping past 2 GiB.
int GetGraphicsMemoryUsage()
{
  return WithRenderer(
      [](glrenderer::CGraphEngine* r) {
        // The minimum is taken in 64 bits before the cast: 3 GiB, 3221225472 bytes, is reported as
        // 2147483647. Casting first would lose the high bits.
        return static_cast<int>(std::min<int64_t>(r->GetMemoryUsage(), std::numeric_limits<int>::max()));
      },
      0);
}
void SetMipmapDebugColor(bool on)
{
  WithRenderer(
      [on](glrenderer::CGraphEngine* r) {
        r->SetMipmapDebugColor(on);
        // WithRenderer needs a value to return, and a lambda returning void would not compile with
        // it. The bool is ignored.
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
    Row<&GroupInt<&IVolumeValancer::GetGroupVolume>>(2, "GetSoundGroupVolume"),
    Row<&GroupInt<&IVolumeValancer::GetDefaultVolume>>(3, "GetSoundGroupDefaultVolume"),
    Row<&GetSoundGroupMute>(4, "GetSoundGroupMute"),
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
    Row<&ScanFloat>(30, "ScanFloat"),
    Row<&SetMultiSampleOption>(31, "SetMultiSampleOption"),
    Row<&GetOption<0>>(32, "GetMultiSampleOption"),
    Row<&SetRefreshRateOption>(33, "SetRefreshRateOption"),
    Row<&GetOption<1>>(34, "GetRefreshRateOption"),
    Row<&SetWindowSetting>(35, "SetWindowSetting"),
    Row<&GetSetting<false>>(36, "GetWindowSetting"),
    Row<&SetMouseCursorSetting>(37, "SetMouseCursorSetting"),
    Row<&GetSetting<true>>(38, "GetMouseCursorSetting"),
    Row<&GetGameFolder>(39, "GetGameFolder"),
    Row<&GetDate>(40, "GetDate"),
    Row<&GetTime>(41, "GetTime"),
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
    Row<&PopMessage>(62, "PopMessage"),
    Row<&GetCPUInfo>(63, "GetCPUInfo"),
    Row<&GetPhysicalMemory>(64, "GetPhysicalMemory"),
    Row<&GetWindowsVersion>(65, "GetWindowsVersion"),
    Row<&GetDisplayMode>(66, "GetDisplayMode"),
    Row<&DisableScreensaver>(67, "DisableScreensaver"),
    Row<&GetWorkingSetSize>(68, "GetWorkingSetSize"),
    Row<&GetGraphicsMemoryUsage>(69, "GetGraphicsMemoryUsage"),
    Row<&SetMipmapDebugColor>(70, "SetMipmapDebugColor"),
    Row<&IsMipmapDebugColor>(71, "IsMipmapDebugColor"),
};
// The numbers run from 0 to 71 without a gap, reserved places included; a table that fails this
// check does not build.
static_assert(RowsInPlace(kSystemService));

}  // namespace

const korv43vm::HLLDispatcher SystemService_Dispatch = &korv43vm::hll::TableDispatcher<kSystemService>;

}  // namespace shelllibs
