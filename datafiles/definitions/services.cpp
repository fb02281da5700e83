// Stand-ins until the foundation's file layer and the shell's message box are wired in:
// plain C stdio over the native form of the system path.
#include "datafiles/definitions/services.h"

#include <cstdio>

#include "platform/text/encoding.h"

namespace exfile {

namespace {

MessageBoxHandler& BoxHandler()
{
  static MessageBoxHandler handler;
  return handler;
}

// One stderr line: every line break written as the two characters \n, a trailing one dropped.
void WriteLine(const char* prefix, std::string_view cp932)
{
  std::string text = platform::Cp932ToUtf8(cp932);
  if (!text.empty() && text.back() == '\n') text.pop_back();
  std::string line(prefix);
  for (char c : text) {
    if (c == '\n')
      line += "\\n";
    else
      line += c;
  }
  line += '\n';
  std::fputs(line.c_str(), stderr);
}

std::string ToNativePath(const std::string& path)
{
  std::string native = platform::Cp932ToUtf8(path);
  for (char& c : native)
    if (c == '\\') c = '/';
  return native;
}

bool IsLeadByte(unsigned char c)
{
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xEF);
}

// Index of the extension's '.', or npos: the last '.' that no backslash follows.
size_t ExtensionDot(std::string_view path)
{
  size_t dot = std::string_view::npos;
  for (size_t i = 0; i < path.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(path[i]);
    if (IsLeadByte(c) && i + 1 < path.size()) {
      ++i;
    } else if (c == '.') {
      dot = i;
    } else if (c == '\\') {
      dot = std::string_view::npos;
    }
  }
  return dot;
}

}  // namespace

void ReportText(std::string_view text) { WriteLine("[debug] ", text); }

void SetMessageBoxHandler(MessageBoxHandler handler) { BoxHandler() = std::move(handler); }

void ShowMessage(const std::string& cp932Text)
{
  if (BoxHandler()) {
    BoxHandler()(cp932Text);
    return;
  }
  WriteLine("[message box]  | ", cp932Text);
}

bool IsFileExist(const std::string& path)
{
  std::FILE* f = std::fopen(ToNativePath(path).c_str(), "rb");
  if (!f) return false;
  const int c = std::fgetc(f);
  const bool folder = c == EOF && std::ferror(f);
  std::fclose(f);
  return !folder;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out)
{
  std::FILE* f = std::fopen(ToNativePath(path).c_str(), "rb");
  if (!f) return false;
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  bool ok = true;
  for (;;) {
    const size_t got = std::fread(chunk, 1, sizeof chunk, f);
    bytes.insert(bytes.end(), chunk, chunk + got);
    if (got < sizeof chunk) {
      ok = !std::ferror(f);
      break;
    }
  }
  std::fclose(f);
  if (!ok) return false;
  out = std::move(bytes);
  return true;
}

std::vector<std::string> FindFilesRecursive(const std::string&)
{
  return {};
}

std::string GetFileExtension(std::string_view path)
{
  const size_t dot = ExtensionDot(path);
  if (dot == std::string_view::npos) return {};
  std::string ext(path.substr(dot + 1));
  for (size_t i = 0; i < ext.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(ext[i]);
    if (IsLeadByte(c) && i + 1 < ext.size())
      ++i;
    else if (c >= 'A' && c <= 'Z')
      ext[i] = static_cast<char>(c - 'A' + 'a');
  }
  return ext;
}

std::string RemoveFileExtension(std::string_view path)
{
  const size_t dot = ExtensionDot(path);
  return std::string(dot == std::string_view::npos ? path : path.substr(0, dot));
}

}  // namespace exfile
