#pragma once
// The game's end of a channel to a viewer program it starts: a Unix-domain stream socket
// carrying messages of {u32 message, i64 parameter} (12 bytes, little-endian), and blocks
// of bytes that travel beside a message as a memory file (mode 0600) passed with the
// message, holding a u32 length and then the bytes. Only the process the channel started
// may connect (its peer credentials are checked); any other connection is closed at once.
// A message the viewer does not take within the reply timeout is dropped. Main thread
// only; nothing blocks but a send, for at most the timeout.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform::system {

struct SViewerMessage {
  uint32_t message = 0;
  int64_t parameter = 0;
};

inline constexpr size_t kViewerMessageBytes = 12;
inline constexpr int kViewerReplyTimeoutMs = 2000;

class ViewerChannel {
public:
  ViewerChannel() = default;
  ViewerChannel(const ViewerChannel&) = delete;
  ViewerChannel& operator=(const ViewerChannel&) = delete;
  ~ViewerChannel() { Close(); }

  // Listens at a new socket in a private folder of its own and starts the program with the
  // socket's path as its only argument (argument vector, no shell). False when the socket
  // cannot be made or the program cannot be started (nothing is left open then).
  bool Start(const std::string& program);
  // Takes a connected socket as the viewer's end (tests: one end of a socket pair), with
  // the process id its peer must have.
  void Adopt(int connectedSocket, uint32_t expectedPeer);
  // Accepts the started program's connection when one waits, and appends every complete
  // message that arrived. False (the channel closed) once the viewer has gone: its end
  // closed, or its program ended without connecting.
  bool Poll(std::vector<SViewerMessage>& out);
  // Sends a message; false (the message dropped) without a connected viewer or when the
  // viewer does not take it within the timeout.
  bool Send(uint32_t message, int64_t parameter, int timeoutMs = kViewerReplyTimeoutMs)
  {
    return SendWith(message, parameter, nullptr, timeoutMs);
  }
  // The same with a block (an empty one too); false also when the block cannot be made.
  bool SendBlock(uint32_t message, int64_t parameter, std::span<const uint8_t> block,
                 int timeoutMs = kViewerReplyTimeoutMs)
  {
    return SendWith(message, parameter, &block, timeoutMs);
  }
  bool IsConnected() const { return m_socket >= 0; }
  bool IsStarted() const { return m_listener >= 0 || m_socket >= 0; }
  // Closes the sockets and removes the socket file and its folder.
  void Close();

  // Whether the peer of a connected Unix-domain socket is the process (SO_PEERCRED).
  static bool PeerIs(int socket, uint32_t processId);
  // The viewer's side (the viewer programs, tests): one message, with the block's bytes
  // when a memory file came with it (length prefix checked against the file's size and
  // capped at maxBlock). False at the end of the stream or on a malformed message.
  static bool Receive(int socket, SViewerMessage& message, std::vector<uint8_t>& block, size_t maxBlock);
  // The viewer's side: sends a message without a block.
  static bool SendPlain(int socket, const SViewerMessage& message);
  // The viewer's side: connects to the socket path; -1 on failure.
  static int Connect(const std::string& path);

private:
  bool SendWith(uint32_t message, int64_t parameter, const std::span<const uint8_t>* block, int timeoutMs);

  int m_listener = -1;
  int m_socket = -1;
  uint32_t m_peer = 0;
  std::string m_folder, m_path;
  std::vector<uint8_t> m_pending;  // bytes of a message not yet whole
};

}  // namespace platform::system
