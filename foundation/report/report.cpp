/*
 * Passes each diagnostic text to the development environment, then standard error, then the log
 * sink. The lookup and the transport are installed from outside, and until then their receivers
 * are skipped. The sink is looked up on first use and kept with a reference until ReleaseLogSink.
 */
#include "foundation/report/report.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/system/ide_link.h"
#include "platform/text/encoding.h"
#include "platform/text/line_escape.h"

namespace report {
namespace {

InterfaceLookup g_lookup = nullptr;
IdeTransport g_transport = nullptr;
IOutputLog* g_sink = nullptr;

void* Lookup(const GUID& guid) { return g_lookup ? g_lookup(guid) : nullptr; }

}  // namespace

void SetMainSystemLookup(InterfaceLookup lookup) { g_lookup = lookup; }
void SetIdeTransport(IdeTransport transport) { g_transport = transport; }

IOutputLog*& LogSinkCache() { return g_sink; }

IOutputLog* LogSink()
{
  if (!g_sink) {
    g_sink = static_cast<IOutputLog*>(Lookup(IID_IOutputLog));
    if (g_sink) g_sink->AddRef();
  }
  return g_sink;
}

void ReleaseLogSink()
{
  if (IOutputLog* sink = g_sink) {
    // Cleared before Release, so code run by that call cannot find the outgoing sink in the cache.
    g_sink = nullptr;
    sink->Release();
  }
}

std::string DebuggerLine(const char* text)
{
  std::string body = text ? text : "";
  // Drops one line break only: "a\r\n" becomes "a", while "a\n\n" keeps one, which is then
  // escaped.
  if (!body.empty() && body.back() == '\n') {
    body.pop_back();
    if (!body.empty() && body.back() == '\r') body.pop_back();
  }
  // Converts before escaping, because a code page 932 trail byte can equal the backslash.
  std::string line = "[debug] " + platform::text::EscapeForLine(platform::text::Cp932ToUtf8(body));
  line += '\n';
  return line;
}

}  // namespace report

void SendOutputToIDE(const char* text)
{
  // An environment that names its socket takes each text with its terminating 0 byte.
  if (const char* socket = std::getenv("BRENVIK_IDE_SOCKET"); socket && *socket) {
    const char* t = text ? text : "";
    // The extra byte sends the terminator; the window transport below gets the length without it.
    platform::system::SendToIde(socket, t, std::strlen(t) + 1);
    return;
  }
  auto* ide = static_cast<IIDEWnd*>(report::Lookup(IID_IIDEWnd));
  if (!ide) return;
  uintptr_t window = ide->Get();
  if (window == 0 || !report::g_transport) return;
  const char* t = text ? text : "";
  report::g_transport(window, t, std::strlen(t));
}

void DebugPrint(const char* text)
{
  SendOutputToIDE(text);

  std::string line = report::DebuggerLine(text);
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);

  // The sink receives the text as passed in, without prefix or escaping.
  if (IOutputLog* sink = report::LogSink()) sink->Output(text ? text : "");
}

void DebugPrintLine(const char* text)
{
  std::string line = text ? text : "";
  line += '\n';
  DebugPrint(line.c_str());
}
