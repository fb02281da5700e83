/*
 * Saves a file by building the complete replacement under another name in the same folder and
 * renaming it over the target. ReplaceNativeFile runs the whole sequence, and the rename is the
 * last step that can fail the save, so the target is untouched until everything before it has
 * succeeded. Sharing the folder keeps both names on one file system, which rename needs. The test
 * hook and chunk size are guarded by a mutex and the sequence number is atomic, so saves on
 * several threads get separate temporary names.
 */
#include "platform/fs/replace_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "platform/fs/path.h"

namespace platform::fs {
namespace {

constexpr size_t kChunkBytes = 1 << 20;
// Keeps the temporary name within the 255-byte limit of a name.
constexpr size_t kMaxBaseBytes = 200;

std::mutex g_hookLock;
WriteHook g_hook;
size_t g_chunkBytes = kChunkBytes;

// Separates the temporary names of saves within one process; the process id separates processes.
std::atomic<unsigned> g_sequence{0};

// The error is passed as a value because building the message could change errno.
void ReportErrno(const std::string& what, const std::string& nativePath, int error)
{
  Report(what + " \"" + nativePath + "\": " + std::strerror(error));
}

// The process id in a temporary file's name ".<base>.<pid>-<sequence>.tmp"; 0 for any other
// name.
pid_t TemporaryOwner(std::string_view name)
{
  constexpr std::string_view kEnd = ".tmp";
  if (name.size() < 2 + kEnd.size() || name.front() != '.' || !name.ends_with(kEnd)) return 0;
  name.remove_suffix(kEnd.size());
  // For ".save.dat.1234-7.tmp" the last dot of what remains splits off "1234-7", giving process
  // 1234. A dot at position 0 is the leading one, which means there is no base name.
  const size_t dot = name.rfind('.');
  if (dot == 0 || dot == std::string_view::npos) return 0;
  const std::string_view tail = name.substr(dot + 1);
  const size_t dash = tail.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash + 1 == tail.size()) return 0;
  long long pid = 0;
  for (size_t i = 0; i < tail.size(); ++i) {
    if (i == dash) continue;
    if (tail[i] < '0' || tail[i] > '9') return 0;
    if (i < dash) {
      pid = pid * 10 + (tail[i] - '0');
      // Tested after each digit, so a long run of digits cannot overflow `pid`.
      if (pid > 0x7FFFFFFF) return 0;
    }
  }
  return static_cast<pid_t>(pid);
}

// Removes the temporary files that runs ended in the middle of a save left in the folder:
// plain files named as this writer names them whose process no longer exists.
void RemoveStaleTemporaries(const std::string& folder)
{
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return;
  const pid_t self = getpid();
  while (const dirent* entry = ::readdir(dir)) {
    const pid_t owner = TemporaryOwner(entry->d_name);
    // Files of this process may belong to a save now running on another thread.
    if (owner <= 0 || owner == self) continue;
    // Signal 0 sends nothing and only asks whether the process exists. A refusal such as EPERM
    // means that it does, so only ESRCH marks a file as left over.
    if (::kill(owner, 0) == 0 || errno != ESRCH) continue;
    struct stat st;
    if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
    ::unlinkat(::dirfd(dir), entry->d_name, 0);
  }
  ::closedir(dir);
}

// Creates the temporary file beside the target; -1 (errno set) when no name can be had.
int CreateTemporary(const std::string& folder, const std::string& base, std::string& tempPath)
{
  for (int attempt = 0; attempt < 100; ++attempt) {
    // `folder` is empty or ends in "/", so nothing is put between it and the name.
    tempPath = folder + "." + base + "." + std::to_string(getpid()) + "-" + std::to_string(g_sequence++) + ".tmp";
    // O_EXCL makes the call fail on an existing name, so no other file is opened or truncated.
    // Only that failure is worth another attempt with the next sequence number.
    int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// On failure errno holds the reason for the caller to read. The hook is copied so that it runs
// without the lock held.
bool WriteAll(int fd, const std::string& target, const unsigned char* data, size_t size)
{
  WriteHook hook;
  size_t chunk;
  {
    std::lock_guard<std::mutex> guard(g_hookLock);
    hook = g_hook;
    chunk = g_chunkBytes;
  }
  size_t done = 0;
  while (done < size) {
    const size_t n = size - done < chunk ? size - done : chunk;
    if (hook && !hook(target, done, n)) {
      errno = ENOSPC;
      return false;
    }
    size_t written = 0;
    while (written < n) {
      ssize_t r = ::write(fd, data + done + written, n - written);
      if (r < 0 && errno == EINTR) continue;
      if (r < 0) return false;
      // Without this a write that makes no progress would loop forever.
      if (r == 0) {
        errno = ENOSPC;
        return false;
      }
      written += static_cast<size_t>(r);
    }
    done += n;
  }
  return true;
}

void SyncFolder(const std::string& folder)
{
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  // The new name is in place either way; a file system that cannot sync folders says EINVAL.
  if (::fsync(fd) != 0 && errno != EINVAL) ReportErrno("could not flush the folder", folder, errno);
  ::close(fd);
}

}  // namespace

bool ReplaceNativeFile(const std::string& nativePath, const void* data, size_t size)
{
  // A null pointer is accepted with size 0, which produces an empty file.
  if (size > 0 && !data) return false;
  const size_t slash = nativePath.rfind('/');
  // The folder keeps its "/": "saves/a.dat" gives "saves/" and "a.dat", and a bare name gives an
  // empty folder.
  const std::string folder = slash == std::string::npos ? std::string() : nativePath.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? nativePath : nativePath.substr(slash + 1);
  if (base.empty() || base == "." || base == "..") return false;
  struct stat old;
  const bool hadOld = ::stat(nativePath.c_str(), &old) == 0;
  if (hadOld && !S_ISREG(old.st_mode)) {
    Report("not replaced \"" + nativePath + "\": it is not a plain file");
    return false;
  }
  // Only the temporary name is shortened; the rename uses the full path. With 200 bytes of base, a
  // 10-digit process id, a 10-digit sequence number and 7 bytes of punctuation and suffix, the
  // name is at most 227 bytes.
  if (base.size() > kMaxBaseBytes) base.resize(kMaxBaseBytes);
  RemoveStaleTemporaries(folder);

  std::string temp;
  int fd = CreateTemporary(folder, base, temp);
  if (fd < 0) {
    ReportErrno("could not create a file beside", nativePath, errno);
    return false;
  }
  bool ok = WriteAll(fd, nativePath, static_cast<const unsigned char*>(data), size);
  // Saved at once, because the calls below may overwrite errno.
  int error = errno;
  // The new file keeps the old one's permissions.
  if (ok && hadOld && ::fchmod(fd, old.st_mode & 07777) != 0) {
    ok = false;
    error = errno;
  }
  // The data must be on disk before the rename; otherwise a crash could leave the target's name on
  // a file whose contents never arrived.
  if (ok && ::fsync(fd) != 0) {
    ok = false;
    error = errno;
  }
  // Closing happens whether or not the write succeeded, and can itself report a delayed write
  // error. An earlier error is kept as the reason.
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && ::rename(temp.c_str(), nativePath.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    ReportErrno("could not write", nativePath, error);
    return false;
  }
  SyncFolder(folder);
  return true;
}

bool ReplaceFile(std::string_view systemPath, const void* data, size_t size)
{
  return ReplaceNativeFile(ToNative(systemPath), data, size);
}

void SetWriteHookForTesting(WriteHook hook, size_t chunkBytes)
{
  std::lock_guard<std::mutex> guard(g_hookLock);
  g_hook = std::move(hook);
  // A chunk size of 0 would keep WriteAll from ever advancing, so it selects the normal size.
  g_chunkBytes = chunkBytes > 0 ? chunkBytes : kChunkBytes;
}

}  // namespace platform::fs
