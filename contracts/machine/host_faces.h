#pragma once
// The faces of main-system services the machine takes at start-up, as the machine calls
// them. The main system answers each GUID with an object implementing the face named
// here; the machine keeps the pointers without references (they live as long as the
// main system).
#include <cstddef>
#include <cstdint>

#include "foundation/common/interface.h"

namespace korv43vm {

// {17540B16-68CB-49C0-9960-8BF5DA1E2B37}: the window message pump.
class IWinMsg {
public:
  // Pumps pending window messages; false once the window is closing (kMsgQuit seen).
  virtual bool Peek() = 0;
  // Whether a Peek now has something to handle, asked without pumping: cheap enough to ask
  // every few instructions. Events the window system has not handed over yet are not seen,
  // so a caller still pumps now and then. A source that cannot tell answers true.
  virtual bool IsWaiting() { return true; }
  virtual ~IWinMsg() = default;
};

// {F9E568C8-0B04-4360-96F4-A1AE3C58A805}
class IShutdown {
public:
  virtual void Shutdown() = 0;
  virtual ~IShutdown() = default;
};

// {909E0FB7-9417-49B6-AF37-15B80B6F0C4C}
class IReset {
public:
  virtual void Reset() = 0;
  virtual ~IReset() = default;
};

// {9FAE069B-74A3-4931-8CB1-5B61D62FE89A}
class ITimer {
public:
  // Milliseconds since the start time.
  virtual unsigned Get() = 0;
  virtual ~ITimer() = default;
};

// {615DCC4A-BFC2-4686-885A-86F02EA206D6}
class IDebugMode {
public:
  // True when the debug-information file was loaded at start-up.
  virtual bool IsDebugMode() = 0;
  virtual ~IDebugMode() = default;
};

// {7D3CBDE4-0B1B-48CD-AFAE-DB70ED0E39E0}: the part of the debug-information file the
// machine reads.
class IDebugFile {
public:
  // Number of function records the file holds (0 when none were loaded).
  virtual int GetFunctionCount() = 0;
  virtual ~IDebugFile() = default;
};

// {E9642CD4-0016-4768-8631-3B719569C32E}
class IGameVersion {
public:
  virtual void Set(int version) = 0;
  virtual int Get() = 0;
  virtual ~IGameVersion() = default;
};

// {C8F8BCB0-014D-42FC-A36F-61BD185F05CF}: the owner of the error dialog (optional).
class IWindowHandle {
public:
  virtual void* GetHandle() = 0;
  virtual ~IWindowHandle() = default;
};

// {1B78EBFF-C05F-4298-BB76-8C3517E9C91B}: engines show a continuable machine error.
class IErrorMsgBox {
public:
  // True when the dialog was shown.
  virtual bool Show(const char* text) = 0;
  virtual ~IErrorMsgBox() = default;
};

// {C9EB442C-0BBD-4431-BCAE-9C5423A66D61} hands out the setter of the trace callback.
class IVMTraceCallback {
public:
  // Called by the halt loop after each instruction with the next instruction's offset.
  virtual void OnTrace(int codeOffset) = 0;
  virtual ~IVMTraceCallback() = default;
};

class IVMSetTraceCallback {
public:
  // Null reinstalls the built-in callback that does nothing. Either way the callback is
  // called after every instruction again (IVMTraceFilter).
  virtual void SetTraceCallback(IVMTraceCallback* callback) = 0;
  virtual ~IVMSetTraceCallback() = default;
};

// {5E0C7A41-93B2-4F6D-8C1E-2A7D46B9F013}: which instructions the installed trace callback
// needs to see. Told a set of code offsets, the halt loop runs at full speed and calls the
// callback at least before each instruction at one of them (it may call it elsewhere too);
// a single step and a machine stopped by an error still trace every instruction.
class IVMTraceFilter {
public:
  virtual void TraceOnlyAt(const uint32_t* offsets, size_t count) = 0;
  // Every instruction again.
  virtual void TraceEveryInstruction() = 0;
  virtual ~IVMTraceFilter() = default;
};

// {9166B7B6-544B-4669-A302-2437A4517036}: whether a key is held, as the input engine
// tells it; the machine's debug keys read it.
class IKeyState {
public:
  virtual bool IsKeyDown(int virtualKey) = 0;
  virtual ~IKeyState() = default;
};

namespace iid {
inline constexpr GUID kWinMsg = {0x17540B16, 0x68CB, 0x49C0, {0x99, 0x60, 0x8B, 0xF5, 0xDA, 0x1E, 0x2B, 0x37}};
inline constexpr GUID kShutdown = {0xF9E568C8, 0x0B04, 0x4360, {0x96, 0xF4, 0xA1, 0xAE, 0x3C, 0x58, 0xA8, 0x05}};
inline constexpr GUID kReset = {0x909E0FB7, 0x9417, 0x49B6, {0xAF, 0x37, 0x15, 0xB8, 0x0B, 0x6F, 0x0C, 0x4C}};
inline constexpr GUID kKorv4xPath = {0x9103988B, 0x00F2, 0x4F63, {0x84, 0x31, 0xD3, 0x91, 0x6F, 0xFC, 0x57, 0x22}};
inline constexpr GUID kKorv40Ini = {0xE9249BF2, 0xBEB1, 0x4881, {0x9A, 0xF4, 0xAC, 0xCC, 0x14, 0x37, 0x80, 0xAE}};
inline constexpr GUID kKorv40Ini2 = {0x6219FD92, 0xCC7F, 0x44EA, {0x85, 0xED, 0xC6, 0x29, 0xEA, 0x0C, 0x15, 0xE8}};
inline constexpr GUID kTimer = {0x9FAE069B, 0x74A3, 0x4931, {0x8C, 0xB1, 0x5B, 0x61, 0xD6, 0x2F, 0xE8, 0x9A}};
inline constexpr GUID kDebugMode = {0x615DCC4A, 0xBFC2, 0x4686, {0x88, 0x5A, 0x86, 0xF0, 0x2E, 0xA2, 0x06, 0xD6}};
inline constexpr GUID kDebugFile = {0x7D3CBDE4, 0x0B1B, 0x48CD, {0xAF, 0xAE, 0xDB, 0x70, 0xED, 0x0E, 0x39, 0xE0}};
inline constexpr GUID kGameVersion = {0xE9642CD4, 0x0016, 0x4768, {0x86, 0x31, 0x3B, 0x71, 0x95, 0x69, 0xC3, 0x2E}};
inline constexpr GUID kWindow = {0xC8F8BCB0, 0x014D, 0x42FC, {0xA3, 0x6F, 0x61, 0xBD, 0x18, 0x5F, 0x05, 0xCF}};
inline constexpr GUID kSetTraceCallback = {
    0xC9EB442C, 0x0BBD, 0x4431, {0xBC, 0xAE, 0x9C, 0x54, 0x23, 0xA6, 0x6D, 0x61}};
inline constexpr GUID kTraceFilter = {0x5E0C7A41, 0x93B2, 0x4F6D, {0x8C, 0x1E, 0x2A, 0x7D, 0x46, 0xB9, 0xF0, 0x13}};
inline constexpr GUID kGameMsg = {0x87BCFA9C, 0x1BD0, 0x4D1C, {0xB0, 0x7A, 0xF0, 0xF2, 0x95, 0x4C, 0xAB, 0x81}};
inline constexpr GUID kGlobal = {0x10829C73, 0x33E3, 0x423B, {0xBF, 0xBB, 0x15, 0x92, 0xD4, 0x83, 0xD9, 0xF4}};
inline constexpr GUID kDebugPage = {0x4CD9EBA2, 0xDE24, 0x462C, {0xA3, 0x48, 0x8D, 0x73, 0xEA, 0x5E, 0x55, 0xED}};
inline constexpr GUID kDebugPage2 = {0xC32436B0, 0x82EA, 0x481E, {0xB4, 0x34, 0xE0, 0x6B, 0x59, 0xD6, 0x43, 0x2F}};
inline constexpr GUID kDebugPage3 = {0xC7890BD2, 0xC402, 0x42A9, {0x8F, 0x97, 0xA4, 0xEF, 0xEA, 0xD0, 0x47, 0x7B}};
inline constexpr GUID kDebugPageChanges = {
    0x3B8E51D6, 0x7C20, 0x4A9F, {0xB1, 0x64, 0x0D, 0x92, 0xE7, 0x3A, 0x58, 0xC4}};
inline constexpr GUID kDebug = {0xC005D7FC, 0xF815, 0x4D2B, {0x9B, 0x6A, 0x57, 0x5E, 0xFA, 0xBE, 0x1C, 0x9F}};
inline constexpr GUID kDebugWexFile = {0xEF95E861, 0xD06A, 0x4BA5, {0x88, 0xB2, 0xB0, 0x0E, 0x73, 0xA8, 0x13, 0x1E}};
inline constexpr GUID kErrorMsgBox = {0x1B78EBFF, 0xC05F, 0x4298, {0xBB, 0x76, 0x8C, 0x35, 0x17, 0xE9, 0xC9, 0x1B}};
inline constexpr GUID kKeyState = {0x9166B7B6, 0x544B, 0x4669, {0xA3, 0x02, 0x24, 0x37, 0xA4, 0x51, 0x70, 0x36}};
inline constexpr GUID kFuncList = {0xAE3FF233, 0x3402, 0x4D32, {0x9F, 0xD3, 0x6B, 0x13, 0xA5, 0xD4, 0x6E, 0xE5}};
}  // namespace iid

}  // namespace korv43vm
