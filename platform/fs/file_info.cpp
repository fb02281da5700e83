/*
 * Reports file times, copies files and removes folders and links, using system paths converted to
 * native ones. Times and copies share an opener that accepts only plain files and a small holder
 * that closes the descriptor on each return path. The link functions look at the path itself
 * instead of following it.
 */
#include "platform/fs/file_info.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/fs/path.h"
#include "platform/fs/replace_file.h"

namespace platform::fs {
namespace {

// Closes in the destructor, so it must not be copied: two holders would close the same number
// twice.
struct Fd {
  int fd = -1;
  ~Fd()
  {
    if (fd >= 0) ::close(fd);
  }
};

// Opens a plain file for reading without waiting on FIFOs; -1 for anything else.
int OpenPlain(const std::string& native)
{
  int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The source is read in pieces of this size.
constexpr size_t kCopyChunk = size_t(1) << 20;

}  // namespace

bool GetFileTime(std::string_view systemPath, FileTimeKind kind, LocalTime& out)
{
  Fd file{OpenPlain(ToNative(systemPath))};
  if (file.fd < 0) return false;
  struct statx sx;
  std::memset(&sx, 0, sizeof sx);
  // The empty path with AT_EMPTY_PATH makes statx describe the open descriptor, so the times
  // belong to the file whose type was checked.
  if (::statx(file.fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) return false;
  struct statx_timestamp t {};
  switch (kind) {
  // The mask says which fields the file system really filled in; without its bit the creation time
  // holds nothing usable.
  case FileTimeKind::Creation: t = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_ctime; break;
  case FileTimeKind::LastAccess: t = sx.stx_atime; break;
  case FileTimeKind::LastWrite: t = sx.stx_mtime; break;
  }
  time_t seconds = time_t(t.tv_sec);
  struct tm local;
  if (!::localtime_r(&seconds, &local)) return false;
  // struct tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
  out.year = local.tm_year + 1900;
  out.month = local.tm_mon + 1;
  out.day = local.tm_mday;
  out.dayOfWeek = local.tm_wday;
  out.hour = local.tm_hour;
  out.minute = local.tm_min;
  out.second = local.tm_sec;
  return true;
}

bool CopyFile(std::string_view from, std::string_view to)
{
  Fd source{OpenPlain(ToNative(from))};
  if (source.fd < 0) return false;
  struct stat st;
  if (::fstat(source.fd, &st) != 0) return false;
  // The new file is written whole beside the target and renamed over it.
  std::vector<char> bytes;
  // Only a size hint that saves regrowing. The loop reads until the end of the file, so a source
  // that grew or shrank in the meantime is still taken as found.
  bytes.reserve(size_t(st.st_size));
  std::vector<char> chunk(kCopyChunk);
  for (;;) {
    ssize_t n = ::read(source.fd, chunk.data(), chunk.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + n);
  }
  // Reached only after the whole source is in memory, so a read error leaves the target untouched.
  return ReplaceFile(to, bytes.data(), bytes.size());
}

bool RemoveFolder(std::string_view systemPath) { return ::rmdir(ToNative(systemPath).c_str()) == 0; }

bool IsLink(std::string_view systemPath)
{
  struct stat st;
  return ::lstat(ToNative(systemPath).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool RemoveLink(std::string_view systemPath)
{
  std::string native = ToNative(systemPath);
  struct stat st;
  // Without the link test, unlink would also delete a plain file given by mistake.
  if (::lstat(native.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return false;
  return ::unlink(native.c_str()) == 0;
}

}  // namespace platform::fs
