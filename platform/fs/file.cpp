/*
 * Reads, writes and lists plain files through POSIX calls, turning system paths into native ones
 * on the way in and native names back on the way out. A File owns one descriptor, and its
 * transfers either complete in full or report failure. Find either checks a single path or scans
 * one folder, filtering the converted names with a wildcard matcher and sorting what is left.
 */
#include "platform/fs/file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/fs/path.h"
#include "platform/text/encoding.h"

namespace platform::fs {

File::~File() { Close(); }

bool File::Open(std::string_view systemPath, Mode mode)
{
  // A failed close of the previous file ends the call here, so the new path is neither opened nor
  // truncated.
  if (!Close()) return false;
  std::string native = ToNative(systemPath);
  // Non-blocking until the type is known: opening a FIFO or a device must not wait for ever.
  int fd = mode == Mode::Read ? ::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)
                              : ::open(native.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) return false;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  // The type is now known to be a plain file, so the flag that was only needed for opening is
  // taken off again and the others are kept.
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return false;
  }
  m_fd = fd;
  return true;
}

bool File::Close()
{
  if (m_fd < 0) return true;
  // The member is cleared before the call, so a failed close is not repeated by the destructor on
  // a number that may already belong to another file.
  int fd = m_fd;
  m_fd = -1;
  // Linux releases the descriptor even when close reports an error, so it is not kept.
  return ::close(fd) == 0;
}

int64_t File::Size() const
{
  struct stat st;
  if (m_fd < 0 || fstat(m_fd, &st) != 0) return -1;
  return static_cast<int64_t>(st.st_size);
}

bool File::Read(void* buffer, size_t n)
{
  if (m_fd < 0) return false;
  auto* p = static_cast<unsigned char*>(buffer);
  size_t done = 0;
  // One read may return less than asked, so it continues where the last one ended. Reaching the
  // end of the file early gives false with the buffer partly filled; a length of 0 succeeds
  // without reading.
  while (done < n) {
    ssize_t r = ::read(m_fd, p + done, n - done);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    done += static_cast<size_t>(r);
  }
  return true;
}

bool File::Write(const void* buffer, size_t n)
{
  if (m_fd < 0) return false;
  auto* p = static_cast<const unsigned char*>(buffer);
  size_t done = 0;
  while (done < n) {
    ssize_t r = ::write(m_fd, p + done, n - done);
    if (r < 0 && errno == EINTR) continue;
    // A write that makes no progress counts as failure too, otherwise the loop would never end.
    if (r <= 0) return false;
    done += static_cast<size_t>(r);
  }
  return true;
}

bool File::Seek(uint64_t position)
{
  if (m_fd < 0) return false;
  return ::lseek(m_fd, static_cast<off_t>(position), SEEK_SET) == static_cast<off_t>(position);
}

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Windows-style wildcard match over code page 932 bytes; a double-byte character counts as
// one for "?".
bool Match(std::string_view pat, std::string_view name)
{
  // Handled apart because the general rule would demand a dot, while this pattern must also match
  // a name such as "README".
  if (pat == "*.*") return true;
  size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
  auto charLen = [](std::string_view s, size_t i) {
    return text::IsSjisLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
  };
  while (n < name.size()) {
    if (p < pat.size() && pat[p] == '*') {
      // Lets the star match nothing at first and remembers where to resume. Only the latest star
      // is kept, since an earlier one never needs to be widened again.
      starP = p++;
      starN = n;
    } else if (p < pat.size() && pat[p] == '?') {
      ++p;
      n += charLen(name, n);
    } else if (p < pat.size() && LowerAscii(pat[p]) == LowerAscii(name[n])) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      // On a mismatch the star takes one more character and the rest is tried again. For "*b"
      // against "ab", "b" fails on "a", the star swallows it and "b" then matches. Stepping by
      // charLen keeps the retry from starting inside a double-byte character.
      p = starP + 1;
      starN += charLen(name, starN);
      n = starN;
    } else {
      return false;
    }
  }
  while (p < pat.size() && pat[p] == '*') ++p;
  // Pattern left over after the trailing stars means no match, as with "a?" against "a".
  return p == pat.size();
}

// The dot is tested on the native name, and system keeps its default of false.
Entry MakeEntry(const std::string& nativeName, const struct stat& st)
{
  Entry e;
  e.name = FromNative(nativeName);
  e.folder = S_ISDIR(st.st_mode);
  e.hidden = !nativeName.empty() && nativeName[0] == '.';
  return e;
}

}  // namespace

bool Find(std::string_view systemPattern, std::vector<Entry>& out)
{
  out.clear();
  SplitPath sp = Split(systemPattern);
  if (sp.names.empty() && !sp.absolute) return false;
  // A root ("\", "C:\") has no name of its own; it is found as a nameless folder.
  const std::string last = sp.names.empty() ? std::string() : sp.names.back();
  if (last.find_first_of("*?") == std::string::npos) {
    std::string native = ToNative(systemPattern);
    struct stat st;
    // stat follows links, so a link is reported as what it points to and a dangling one is not
    // found.
    if (stat(native.c_str(), &st) != 0) return false;
    size_t slash = native.rfind('/');
    out.push_back(MakeEntry(slash == std::string::npos ? native : native.substr(slash + 1), st));
    if (sp.names.empty()) out.back().name.clear();
    return true;
  }
  // Rebuilds the path without its last name: "\a\b\*.txt" gives "\a\b". Wildcards are expanded
  // only in that last name.
  std::string folder(sp.absolute ? "\\" : "");
  for (size_t i = 0; i + 1 < sp.names.size(); ++i) {
    if (i > 0) folder += '\\';
    folder += sp.names[i];
  }
  std::string nativeFolder = ToNative(folder.empty() ? "." : folder);
  DIR* dir = opendir(nativeFolder.c_str());
  if (!dir) return false;
  while (dirent* d = readdir(dir)) {
    std::string n = d->d_name;
    if (n == "." || n == "..") continue;
    Entry probe;
    probe.name = FromNative(n);
    // Compared after conversion, because the pattern is in code page 932 while the folder holds
    // native names.
    if (!Match(last, probe.name)) continue;
    struct stat st;
    // An entry that vanished since readdir, or a link that leads nowhere, is left out without
    // failing the search.
    if (stat((nativeFolder + "/" + n).c_str(), &st) != 0) continue;
    out.push_back(MakeEntry(n, st));
  }
  closedir(dir);
  std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
  return !out.empty();
}

bool MakeFolder(std::string_view systemPath) { return ::mkdir(ToNative(systemPath).c_str(), 0777) == 0; }

// unlink acts on the path itself, so a symbolic link is removed and its target stays.
bool RemoveFile(std::string_view systemPath) { return ::unlink(ToNative(systemPath).c_str()) == 0; }

}  // namespace platform::fs
