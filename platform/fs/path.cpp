/*
 * Translates paths in two stages. Split cuts a system path into cleaned names without touching the
 * disk, and ToNative walks those names down the real folders, correcting letter case as it goes.
 * JoinInside judges stored names with the same Split, so a refusal depends on the text alone and
 * not on what exists. FromNative goes the other way, name by name. The report sink is the one
 * piece of shared state and sits behind a mutex.
 */
#include "platform/fs/path.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>

#include "platform/fs/name_mapping.h"
#include "platform/text/encoding.h"
#include "platform/text/line_escape.h"

namespace platform::fs {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool HasDrivePrefix(std::string_view p)
{
  return p.size() >= 2 && ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z')) && p[1] == ':';
}

// Bytes of multi-byte UTF-8 characters are 0x80 or above and pass through unchanged, so names that
// differ in the case of an accented letter do not match.
std::string LowerAscii(std::string_view s)
{
  std::string r(s);
  for (char& c : r) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return r;
}

// lstat looks at the name itself, so a symbolic link whose target is gone still counts as
// existing.
bool Exists(const std::string& native)
{
  struct stat st;
  return lstat(native.c_str(), &st) == 0;
}

// The on-disk spelling of `name` in `folder` ignoring ASCII case; "" when there is none.
// Several matches (possible on Linux) give the bytewise smallest, so the choice is stable.
std::string FindIgnoringCase(const std::string& folder, const std::string& name)
{
  DIR* dir = opendir(folder.c_str());
  if (!dir) return {};
  std::string wanted = LowerAscii(name);
  std::string best;
  while (dirent* e = readdir(dir)) {
    std::string_view n = e->d_name;
    if (n == "." || n == "..") continue;
    if (LowerAscii(n) == wanted && (best.empty() || n < best)) best = n;
  }
  closedir(dir);
  return best;
}

std::mutex g_reportLock;
ReportSink g_report;

}  // namespace

// A drive prefix makes the path absolute even with no separator after it: "C:data" gives the name
// "data". As an example of the counting, "a\..\..\b" pushes "a", drops it, adds one escape and
// ends with the single name "b".
SplitPath Split(std::string_view p)
{
  SplitPath r;
  size_t i = 0;
  if (HasDrivePrefix(p)) {
    r.absolute = true;
    i = 2;
  }
  if (i < p.size() && IsSeparator(p[i])) r.absolute = true;
  std::string cur;
  auto flush = [&] {
    // Doubled separators and a trailing one produce empty names, which are dropped here.
    if (cur.empty() || cur == ".") {
    } else if (cur == "..") {
      if (r.names.empty()) {
        ++r.escapes;
      } else {
        r.names.pop_back();
      }
    } else {
      r.names.push_back(cur);
    }
    cur.clear();
  };
  while (i < p.size()) {
    unsigned char c = static_cast<unsigned char>(p[i]);
    // The second byte of a pair can be 0x5C, the code of "\". Copying both bytes together keeps a
    // character such as 0x83 0x5C from being cut into two names.
    if (text::IsSjisLeadByte(c) && i + 1 < p.size()) {
      cur.append(p.substr(i, 2));
      i += 2;
    } else if (IsSeparator(p[i])) {
      flush();
      ++i;
    } else {
      cur.push_back(p[i]);
      ++i;
    }
  }
  // The last name has no separator after it to trigger the flush.
  flush();
  return r;
}

std::string ToNative(std::string_view systemPath)
{
  SplitPath sp = Split(systemPath);
  std::string out = sp.absolute ? "/" : "";
  // A relative path may climb above the current folder, as on Windows; names taken from
  // stored data are kept inside their folder by JoinInside before they get here.
  for (int i = 0; i < sp.escapes && !sp.absolute; ++i) out += i == 0 ? ".." : "/..";
  bool searching = true;
  for (const std::string& name : sp.names) {
    std::string utf8 = NameToNative(name);
    std::string folder = out.empty() ? "." : out;
    // An empty `out` must not gain a "/", which would turn a relative path into an absolute one;
    // at the root a second "/" is avoided.
    std::string candidate = (out.empty() || out == "/") ? out + utf8 : out + "/" + utf8;
    if (searching && !Exists(candidate)) {
      std::string found = FindIgnoringCase(folder, utf8);
      if (found.empty()) {
        searching = false;  // nothing below a missing name can exist
      } else {
        candidate = (out.empty() || out == "/") ? out + found : out + "/" + found;
      }
    }
    out = std::move(candidate);
  }
  if (out.empty()) out.push_back('.');
  return out;
}

std::string FromNative(std::string_view nativePath)
{
  std::string s;
  size_t start = 0;
  while (true) {
    const size_t slash = nativePath.find('/', start);
    s += NameToSystem(nativePath.substr(start, slash == std::string_view::npos ? slash : slash - start));
    if (slash == std::string_view::npos) break;
    s.push_back('\\');
    start = slash + 1;
  }
  return s;
}

// Steps of ".." are fine while they stay below the start: "a\..\b" joins as "b". An empty name
// succeeds and gives the folder unchanged.
bool JoinInside(std::string_view folder, std::string_view name, std::string& out)
{
  SplitPath sp = Split(name);
  if (sp.absolute || HasDrivePrefix(name) || sp.escapes > 0) {
    Report("refused path \"" + text::Cp932ToUtf8(name) + "\": it leaves the folder \"" + ToNative(folder) + "\"");
    return false;
  }
  std::string r(folder);
  for (const std::string& n : sp.names) {
    bool endsWithSep = false;
    if (!r.empty()) {
      // A trailing "\" counts only as a single-byte character.
      size_t i = 0, last = std::string::npos;
      // The scan has to run from the start, because the last byte alone cannot tell a separator
      // from the second half of a pair. For a folder ending in 0x83 0x5C the last step is 2 bytes,
      // so a "\" is still added.
      while (i < r.size()) {
        last = i;
        i += text::IsSjisLeadByte(static_cast<unsigned char>(r[i])) && i + 1 < r.size() ? 2 : 1;
      }
      endsWithSep = last != std::string::npos && i - last == 1 && IsSeparator(r[last]);
    }
    if (!r.empty() && !endsWithSep) r.push_back('\\');
    r += n;
  }
  out = std::move(r);
  return true;
}

void SetReportSink(ReportSink sink)
{
  std::lock_guard<std::mutex> guard(g_reportLock);
  g_report = std::move(sink);
}

void Report(const std::string& utf8Message)
{
  ReportSink sink;
  {
    std::lock_guard<std::mutex> guard(g_reportLock);
    // The sink is copied and then called without the lock, so a sink that itself calls Report or
    // SetReportSink does not deadlock.
    sink = g_report;
  }
  if (sink) {
    sink(utf8Message);
  } else {
    std::fprintf(stderr, "[debug] %s\n", text::EscapeForLine(utf8Message).c_str());
  }
}

std::string CurrentFolder()
{
  std::string buf(4096, '\0');
  if (!getcwd(buf.data(), buf.size())) return {};
  buf.resize(std::char_traits<char>::length(buf.c_str()));
  return FromNative(buf);
}

std::string ExecutablePath()
{
  std::string buf(4096, '\0');
  ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return {};
  // readlink writes no terminating NUL, so the length comes from its result.
  buf.resize(static_cast<size_t>(n));
  return FromNative(buf);
}

}  // namespace platform::fs
