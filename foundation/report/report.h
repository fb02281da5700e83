#pragma once
// The report function: the one place where the runtime writes diagnostic text. Each
// call reaches, in order, the development environment (only when the runtime was started
// with a window handle, or BRENVIK_IDE_SOCKET names the environment's socket), the debugger output (standard error, one "[debug] " line per
// message) and the log viewer's sink when that component exists. Every receiver that is
// missing is skipped silently; nothing is reported back to the caller.
//
// Takes no lock: it is also called from the sound engine's buffer code, and the log sink
// cache is written on the first successful look-up only.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/common/interface.h"

// {64502E7C-721E-4B2A-B4CC-F2750CAEFEDF}
inline constexpr GUID IID_IIDEWnd = {0x64502E7C, 0x721E, 0x4B2A, {0xB4, 0xCC, 0xF2, 0x75, 0x0C, 0xAE, 0xFE, 0xDF}};
// {7CF012DE-5DC3-46C3-A20B-3CACB2786835}
inline constexpr GUID IID_IOutputLog = {0x7CF012DE, 0x5DC3, 0x46C3, {0xA2, 0x0B, 0x3C, 0xAC, 0xB2, 0x78, 0x68, 0x35}};

// The development environment's window as given on the command line (0 = none).
class IIDEWnd {
public:
  virtual uintptr_t Get() = 0;
  virtual ~IIDEWnd() = default;
};

// The log component of debug mode. Output appends to the component's default log.
class IOutputLog : public IInterface {
public:
  virtual int Create(const char* name) = 0;
  virtual void Append(int index, const char* text) = 0;
  virtual void Clear(int index) = 0;
  virtual bool SaveToFile(int index, const char* file) = 0;
  virtual bool SetSaveFileName(int index, const char* file) = 0;
  virtual bool ClearSaveFileName(int index) = 0;
  virtual void Output(const char* text) = 0;

protected:
  ~IOutputLog() = default;
};

// Sends text (code page 932, the caller adds its own line ends) to every receiver.
void DebugPrint(const char* text);
// DebugPrint of the text followed by "\n".
void DebugPrintLine(const char* text);
// The development-environment receiver alone: the environment listening at the socket
// that BRENVIK_IDE_SOCKET names when it is set, else the window the command line named.
void SendOutputToIDE(const char* text);

namespace report {

// Asks the main system (found through the interface registry) for an interface; null
// when there is no registry, no main system or no answer. Installed by the shell.
using InterfaceLookup = void* (*)(const GUID& guid);
void SetMainSystemLookup(InterfaceLookup lookup);

// Hands a text to the development environment's window. The default sends nothing:
// no environment of this platform listens yet. Tests install a recorder.
using IdeTransport = void (*)(uintptr_t window, const char* text, size_t length);
void SetIdeTransport(IdeTransport transport);

// The cached log sink, shared with the "OutputLog" script library. Holds one reference
// once filled.
IOutputLog*& LogSinkCache();
// The sink, fetched into the cache on first need; null while the main system has none
// (each call then asks again).
IOutputLog* LogSink();
// Releases and forgets the cached sink, so the next use fetches the sink of the new
// component set.
void ReleaseLogSink();

// The debugger-output form of a text: UTF-8, a trailing line break dropped, escaped as
// platform::text::EscapeForLine does (a backslash as "\\", each line break as "\n"),
// prefixed "[debug] " and ended by one real line feed.
std::string DebuggerLine(const char* text);

}  // namespace report
