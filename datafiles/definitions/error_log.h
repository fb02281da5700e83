#pragma once
// The error log of one definition reader: messages of a failed load are appended (each also
// sent to the report function) until someone takes the log to show it.
#include <string>
#include <string_view>

namespace exfile {

class CDebugOutputWrapper {
public:
  virtual ~CDebugOutputWrapper() = default;

  const std::string& Text() const { return m_text; }
  void Append(std::string_view text) { m_text.append(text); }
  // Moves the text out and leaves the log empty.
  std::string Take();

private:
  std::string m_text;
};

// Appends message + "\n" to the log and reports the same text. A null log only reports.
void AppendError(CDebugOutputWrapper* log, std::string_view message);
// With a token description: message, a full-width space, then the description.
void AppendErrorAt(CDebugOutputWrapper* log, std::string_view message, const char* tokenDescription);

// "%s" / "%d" in the pattern replaced by the argument (first occurrence).
std::string FormatWithString(std::string_view pattern, std::string_view arg);
std::string FormatWithInt(std::string_view pattern, int arg);

}  // namespace exfile
