/*
 * Turns load messages into log lines: AppendErrorAt joins the token description and hands on to
 * AppendError, which adds the newline, reports the line and stores it when there is a log.
 */
#include "datafiles/definitions/error_log.h"

#include "datafiles/definitions/services.h"

namespace exfile {

std::string CDebugOutputWrapper::Take()
{
  std::string out;
  out.swap(m_text);
  return out;
}

void AppendError(CDebugOutputWrapper* log, std::string_view message)
{
  std::string line(message);
  line += '\n';
  ReportText(line);
  if (log) log->Append(line);
}

void AppendErrorAt(CDebugOutputWrapper* log, std::string_view message, const char* tokenDescription)
{
  if (!tokenDescription) {
    AppendError(log, message);
    return;
  }
  std::string text(message);
  text += "\x81\x40";
  text += tokenDescription;
  AppendError(log, text);
}

namespace {

std::string Replace(std::string_view pattern, std::string_view marker, std::string_view arg)
{
  std::string out(pattern);
  const size_t at = out.find(marker);
  // A pattern without the marker comes back unchanged; "%d" with 12 in "row %d of %d" gives "row
  // 12 of %d".
  if (at != std::string::npos) out.replace(at, marker.size(), arg);
  return out;
}

}  // namespace

std::string FormatWithString(std::string_view pattern, std::string_view arg) { return Replace(pattern, "%s", arg); }

std::string FormatWithInt(std::string_view pattern, int arg) { return Replace(pattern, "%d", std::to_string(arg)); }

}  // namespace exfile
