/*
 * Starts a helper program that connects back over a Unix-domain socket, and trades fixed-size
 * messages with it. Start listens before it spawns, Poll accepts the connection whose process id
 * matches and cuts the received bytes into messages, and SendWith writes the replies, attaching a
 * block as a file descriptor. A descriptor of -1 means closed; Close restores that state, so Start
 * and Adopt call it first. Receive, SendPlain and Connect serve the other end with the same
 * encoding.
 */
#include "platform/system/viewer_channel.h"

#include "platform/system/process.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace platform::system {

namespace {

void Encode(const SViewerMessage& m, uint8_t (&bytes)[kViewerMessageBytes])
{
  // Shifts fix the byte order whatever the host's: message 0x0102 goes out as 02 01 00 00.
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(m.message >> (8 * i));
  // The unsigned cast keeps the bit pattern, so -1 travels as eight FF bytes and Decode restores
  // it.
  const auto p = static_cast<uint64_t>(m.parameter);
  for (int i = 0; i < 8; ++i) bytes[4 + i] = static_cast<uint8_t>(p >> (8 * i));
}

SViewerMessage Decode(const uint8_t* bytes)
{
  SViewerMessage m;
  for (int i = 0; i < 4; ++i) m.message |= static_cast<uint32_t>(bytes[i]) << (8 * i);
  uint64_t p = 0;
  for (int i = 0; i < 8; ++i) p |= static_cast<uint64_t>(bytes[4 + i]) << (8 * i);
  m.parameter = static_cast<int64_t>(p);
  return m;
}

// A memory file holding the u32 length and the bytes; -1 on failure.
int MakeBlock(std::span<const uint8_t> block)
{
  // The limit leaves room for the prefix, so prefix and data together still fit a u32 count.
  if (block.size() > UINT32_MAX - 4) return -1;
  const int fd = memfd_create("viewer-block", MFD_CLOEXEC);
  if (fd < 0) return -1;
  const auto size = static_cast<uint32_t>(block.size());
  uint8_t prefix[4] = {static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8), static_cast<uint8_t>(size >> 16),
                       static_cast<uint8_t>(size >> 24)};
  bool ok = fchmod(fd, 0600) == 0 && write(fd, prefix, 4) == 4;
  size_t done = 0;
  while (ok && done < block.size()) {
    // A write may take only part of the data, so the loop resumes at done. An empty block skips it
    // and leaves just the prefix.
    const ssize_t n = write(fd, block.data() + done, block.size() - done);
    if (n <= 0)
      ok = false;
    else
      done += static_cast<size_t>(n);
  }
  if (!ok) {
    close(fd);
    return -1;
  }
  return fd;
}

bool WaitFor(int fd, short events, int timeoutMs)
{
  pollfd p{fd, events, 0};
  for (;;) {
    const int r = poll(&p, 1, timeoutMs);
    if (r < 0 && errno == EINTR) continue;
    // poll reports POLLERR and POLLHUP unasked; a socket showing only those counts as not ready,
    // like a timeout.
    return r > 0 && (p.revents & events);
  }
}

}  // namespace

bool ViewerChannel::PeerIs(int socket, uint32_t processId)
{
  ucred cred{};
  socklen_t length = sizeof cred;
  // The kernel supplies these credentials; nothing the peer writes on the stream enters the check.
  if (getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0 || length != sizeof cred) return false;
  return cred.pid > 0 && static_cast<uint32_t>(cred.pid) == processId;
}

bool ViewerChannel::Start(const std::string& program)
{
  Close();
  char folder[] = "/tmp/brenvik-viewer-XXXXXX";
  if (!mkdtemp(folder)) return false;  // mode 0700
  m_folder = folder;
  m_path = m_folder + "/socket";
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The terminating zero must fit too, so a path exactly as long as sun_path is refused.
  if (m_path.size() >= sizeof address.sun_path) {
    Close();
    return false;
  }
  std::memcpy(address.sun_path, m_path.c_str(), m_path.size() + 1);
  // Non-blocking, so that the accept loop in Poll ends when no connection waits.
  m_listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  // Listening before the spawn lets the program connect as soon as it runs; the connection queues
  // until Poll accepts it.
  if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(m_listener, 4) != 0) {
    Close();
    return false;
  }
  std::string programCopy = program, pathCopy = m_path;
  char* argv[] = {programCopy.data(), pathCopy.data(), nullptr};
  pid_t pid = 0;
  if (program.empty() || posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) != 0) {
    Close();
    return false;
  }
  m_peer = static_cast<uint32_t>(pid);
  // A detached waiter reaps the viewer when it ends.
  std::thread([pid] {
    int status = 0;
    waitpid(pid, &status, 0);
  }).detach();
  return true;
}

// Takes ownership of the socket in either case: with the wrong peer it is closed here and the
// channel stays unconnected.
void ViewerChannel::Adopt(int connectedSocket, uint32_t expectedPeer)
{
  Close();
  m_peer = expectedPeer;
  if (PeerIs(connectedSocket, expectedPeer))
    m_socket = connectedSocket;
  else
    close(connectedSocket);
}

bool ViewerChannel::Poll(std::vector<SViewerMessage>& out)
{
  // Empties the queue on every call. Once a viewer is connected, further connections are closed,
  // even from the same process.
  while (m_listener >= 0) {
    const int s = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (s < 0) break;
    // Only the started program; another connection is closed unread.
    if (m_socket < 0 && PeerIs(s, m_peer))
      m_socket = s;
    else
      close(s);
  }
  if (m_socket < 0) {
    // A program that ended without connecting will not: the channel can start another.
    if (m_listener >= 0 && QueryProcess(m_peer) == ProcessState::Ended) Close();
    // True here means still waiting for the viewer, not connected.
    return m_listener >= 0;
  }
  // The stream may split or join messages, so everything available is gathered before any is
  // decoded.
  for (;;) {
    uint8_t buffer[256];
    const ssize_t n = recv(m_socket, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n > 0) {
      m_pending.insert(m_pending.end(), buffer, buffer + n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // Would-block only means nothing more has arrived yet. End of stream or another error ends the
    // connection, but whole messages already received are still handed over first.
    const bool ended = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
    // With 30 bytes pending, two messages are decoded and the last 6 bytes wait for the next call.
    size_t at = 0;
    for (; m_pending.size() - at >= kViewerMessageBytes; at += kViewerMessageBytes)
      out.push_back(Decode(m_pending.data() + at));
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<std::ptrdiff_t>(at));
    if (ended) {
      close(m_socket);
      m_socket = -1;
      m_pending.clear();
      return false;
    }
    return true;
  }
}

bool ViewerChannel::SendWith(uint32_t message, int64_t parameter, const std::span<const uint8_t>* block, int timeoutMs)
{
  if (m_socket < 0) return false;
  int blockFile = -1;
  // Made before anything is sent, so a failure here leaves the stream untouched.
  if (block && (blockFile = MakeBlock(*block)) < 0) return false;
  uint8_t bytes[kViewerMessageBytes];
  Encode({message, parameter}, bytes);
  iovec io{bytes, sizeof bytes};
  msghdr header{};
  header.msg_iov = &io;
  header.msg_iovlen = 1;
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  if (blockFile >= 0) {
    header.msg_control = control;
    header.msg_controllen = sizeof control;
    cmsghdr* c = CMSG_FIRSTHDR(&header);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = SCM_RIGHTS;
    c->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(c), &blockFile, sizeof(int));
  }
  // The whole message goes in one piece or not at all: a viewer that does not make room
  // within the timeout loses the reply.
  bool sent = false;
  if (WaitFor(m_socket, POLLOUT, timeoutMs)) {
    ssize_t n;
    // MSG_DONTWAIT leaves the waiting to the poll above; MSG_NOSIGNAL turns a vanished peer into
    // an error instead of a SIGPIPE.
    do n = sendmsg(m_socket, &header, MSG_DONTWAIT | MSG_NOSIGNAL);
    while (n < 0 && errno == EINTR);
    sent = n == static_cast<ssize_t>(sizeof bytes);
    if (n > 0 && !sent) {
      // Part of a message went out: the stream no longer splits into messages.
      close(m_socket);
      m_socket = -1;
    }
  }
  // Only this process's descriptor: a message in flight holds its own reference to the file.
  if (blockFile >= 0) close(blockFile);
  return sent;
}

void ViewerChannel::Close()
{
  if (m_socket >= 0) close(m_socket);
  if (m_listener >= 0) close(m_listener);
  m_socket = m_listener = -1;
  m_pending.clear();
  // The socket file goes first, because rmdir removes only an empty folder.
  if (!m_path.empty()) unlink(m_path.c_str());
  if (!m_folder.empty()) rmdir(m_folder.c_str());
  m_path.clear();
  m_folder.clear();
}

bool ViewerChannel::Receive(int socket, SViewerMessage& message, std::vector<uint8_t>& block, size_t maxBlock)
{
  block.clear();
  uint8_t bytes[kViewerMessageBytes];
  size_t got = 0;
  int blockFile = -1;
  while (got < sizeof bytes) {
    // Asks for no more than the rest of this message, so the next one's bytes stay in the socket.
    iovec io{bytes + got, sizeof bytes - got};
    msghdr header{};
    header.msg_iov = &io;
    header.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    header.msg_control = control;
    header.msg_controllen = sizeof control;
    const ssize_t n = recvmsg(socket, &header, MSG_CMSG_CLOEXEC);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
    for (cmsghdr* c = CMSG_FIRSTHDR(&header); c; c = CMSG_NXTHDR(&header, c)) {
      if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS || c->cmsg_len < CMSG_LEN(sizeof(int))) continue;
      int fd = -1;
      std::memcpy(&fd, CMSG_DATA(c), sizeof fd);
      if (blockFile >= 0) close(blockFile);
      blockFile = fd;
    }
  }
  bool ok = got == sizeof bytes;
  // Set before the block is checked, so the caller's message may have changed even when the result
  // is false.
  if (ok) message = Decode(bytes);
  if (blockFile >= 0) {
    struct stat info {};
    uint8_t prefix[4];
    ok = ok && fstat(blockFile, &info) == 0 && info.st_size >= 4 && pread(blockFile, prefix, 4, 0) == 4;
    const uint32_t size =
        ok ? (prefix[0] | prefix[1] << 8 | prefix[2] << 16 | static_cast<uint32_t>(prefix[3]) << 24) : 0;
    // Added in 64 bits: in 32 bits a length of 0xFFFFFFFF plus 4 would wrap to 3 and pass.
    ok = ok && size <= maxBlock && static_cast<uint64_t>(size) + 4 <= static_cast<uint64_t>(info.st_size);
    if (ok) {
      block.resize(size);
      size_t done = 0;
      while (ok && done < size) {
        // The passed descriptor shares the sender's file offset, left at the end by its writes;
        // pread with an explicit offset ignores it.
        const ssize_t n = pread(blockFile, block.data() + done, size - done, static_cast<off_t>(4 + done));
        if (n <= 0)
          ok = false;
        else
          done += static_cast<size_t>(n);
      }
    }
    close(blockFile);
    if (!ok) block.clear();
  }
  return ok;
}

bool ViewerChannel::SendPlain(int socket, const SViewerMessage& message)
{
  uint8_t bytes[kViewerMessageBytes];
  Encode(message, bytes);
  return send(socket, bytes, sizeof bytes, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof bytes);
}

int ViewerChannel::Connect(const std::string& path)
{
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return -1;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  // Blocking, unlike the listener, so Receive on it waits for a message.
  const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return -1;
  if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(s);
    return -1;
  }
  return s;
}

}  // namespace platform::system
