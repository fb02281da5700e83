/*
 * Delivers a block of bytes to a listening process over a Unix socket that stays open between
 * calls. SendToIde connects when needed, MakeBlock copies the bytes into a memory file, SendRecord
 * sends the record with the file's descriptor attached, and ReadAnswer waits for the reply. One
 * mutex is held through the whole exchange, so the records and answers of different threads cannot
 * mix.
 */
#include "platform/system/ide_link.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <mutex>

namespace platform::system {
namespace {

std::mutex g_lock;
int g_socket = -1;
std::string g_path;

// The caller holds g_lock; taking it here would deadlock SendToIde, which calls this with the lock
// held.
void CloseLocked()
{
  if (g_socket >= 0) close(g_socket);
  g_socket = -1;
  g_path.clear();
}

int ConnectTo(const std::string& path)
{
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // A path that fills the whole array would leave no room for the terminating zero, which comes
  // from the zeroed address.
  if (path.empty() || path.size() >= sizeof address.sun_path) return -1;
  std::memcpy(address.sun_path, path.data(), path.size());
  const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return -1;
  if (connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    close(s);
    return -1;
  }
  return s;
}

// The memory file: the u32 length, then the bytes. -1 on failure.
int MakeBlock(const void* bytes, size_t size)
{
  // The length is sent as a u32, and the total with its 4 bytes of prefix is kept within that
  // range too.
  if (size > UINT32_MAX - 4) return -1;
  const int fd = memfd_create("brenvik-ide-output", MFD_CLOEXEC);
  if (fd < 0) return -1;
  fchmod(fd, 0600);
  const size_t total = size + 4;
  if (ftruncate(fd, static_cast<off_t>(total)) != 0) {
    close(fd);
    return -1;
  }
  void* view = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (view == MAP_FAILED) {
    close(fd);
    return -1;
  }
  auto* out = static_cast<uint8_t*>(view);
  const uint32_t length = static_cast<uint32_t>(size);
  // Lowest byte first, whatever the machine's own order: a length of 258 is written as 2, 1, 0, 0.
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(length >> (8 * i));
  if (size) std::memcpy(out + 4, bytes, size);
  munmap(view, total);
  return fd;
}

bool WaitFor(int s, short events, int timeoutMs)
{
  pollfd p{s, events, 0};
  // poll also returns 1 for an error or hang-up alone, so the awaited event itself must be among
  // the results.
  return poll(&p, 1, timeoutMs) == 1 && (p.revents & events);
}

bool SendRecord(int s, int block, unsigned messageId, int64_t parameter, int timeoutMs)
{
  uint8_t record[12] = {};
  for (int i = 0; i < 4; ++i) record[i] = static_cast<uint8_t>(messageId >> (8 * i));
  for (int i = 0; i < 8; ++i) record[4 + i] = static_cast<uint8_t>(static_cast<uint64_t>(parameter) >> (8 * i));
  iovec io{record, sizeof record};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  msghdr message{};
  message.msg_iov = &io;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  cmsghdr* header = CMSG_FIRSTHDR(&message);
  header->cmsg_level = SOL_SOCKET;
  header->cmsg_type = SCM_RIGHTS;
  header->cmsg_len = CMSG_LEN(sizeof(int));
  std::memcpy(CMSG_DATA(header), &block, sizeof(int));
  if (!WaitFor(s, POLLOUT, timeoutMs)) return false;
  // MSG_NOSIGNAL turns a closed peer into a failed call instead of a SIGPIPE that could end the
  // process.
  return sendmsg(s, &message, MSG_NOSIGNAL | MSG_DONTWAIT) == static_cast<ssize_t>(sizeof record);
}

bool ReadAnswer(int s, int timeoutMs)
{
  uint8_t answer[12];
  size_t got = 0;
  // A stream may hand over the 12 bytes in pieces. Their content is not looked at; their arrival
  // is the answer.
  while (got < sizeof answer) {
    if (!WaitFor(s, POLLIN, timeoutMs)) return false;
    const ssize_t n = recv(s, answer + got, sizeof answer - got, MSG_DONTWAIT);
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool SendToIde(const std::string& socketPath, const void* bytes, size_t size, int timeoutMs)
{
  return SendToIde(socketPath, kIdeOutputMessage, 0, bytes, size, timeoutMs);
}

bool SendToIde(const std::string& socketPath, unsigned message, int64_t parameter, const void* bytes, size_t size,
               int timeoutMs)
{
  std::lock_guard<std::mutex> hold(g_lock);
  // Just one connection is kept, so another path replaces it.
  if (g_socket >= 0 && g_path != socketPath) CloseLocked();
  if (g_socket < 0) {
    g_socket = ConnectTo(socketPath);
    if (g_socket < 0) return false;
    g_path = socketPath;
  }
  const int block = MakeBlock(bytes, size);
  if (block < 0) return false;
  const bool sent = SendRecord(g_socket, block, message, parameter, timeoutMs) && ReadAnswer(g_socket, timeoutMs);
  // The receiver gets a descriptor of its own through SCM_RIGHTS, so this one is closed whatever
  // the outcome.
  close(block);
  // A message half taken or an answer not read leaves the stream out of step.
  if (!sent) CloseLocked();
  return sent;
}

void CloseIdeLink()
{
  std::lock_guard<std::mutex> hold(g_lock);
  CloseLocked();
}

}  // namespace platform::system
