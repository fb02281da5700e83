/*
 * Plays the receiving end of a Unix socket on a thread and checks what SendToIde delivers. Each
 * text arrives as a 12-byte record, with the text itself in a file passed along as a descriptor.
 * The tests start the receiver first, send, join its thread and then look at the texts it
 * collected. They close the link at the end, so that the next test does not meet a connection to a
 * receiver that is gone.
 */
#include "platform/system/ide_link.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

// A development environment: accepts one connection and reads `count` texts, answering
// each unless told to stay silent.
class FakeEnvironment {
public:
  // Removes a leftover socket file first, since bind fails on a path that exists. Listening starts
  // here, so a sender can connect before the thread reaches accept.
  explicit FakeEnvironment(const std::string& path) : m_path(path)
  {
    std::filesystem::remove(path);
    m_listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies at most one byte less than the array holds; the zeroed structure supplies the
    // terminator.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    EXPECT_EQ(bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(listen(m_listener, 4), 0);
  }
  ~FakeEnvironment()
  {
    if (m_thread.joinable()) m_thread.join();
    close(m_listener);
    std::filesystem::remove(m_path);
  }
  // Accepts once, so all `count` texts must come over the same connection.
  void Serve(int count, bool answer)
  {
    m_thread = std::thread([this, count, answer] {
      const int s = accept(m_listener, nullptr, nullptr);
      for (int i = 0; i < count; ++i) {
        uint8_t record[12];
        // Room for one descriptor, aligned because the system writes a cmsghdr into it.
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))];
        iovec io{record, sizeof record};
        msghdr message{};
        message.msg_iov = &io;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        // The record is a 4-byte message and an 8-byte parameter. Any other result, such as 0 when
        // the sender closes, ends the loop.
        if (recvmsg(s, &message, 0) != 12) break;
        Text got;
        std::memcpy(&got.message, record, 4);
        std::memcpy(&got.parameter, record + 4, 8);
        if (cmsghdr* h = CMSG_FIRSTHDR(&message)) {
          int fd = -1;
          std::memcpy(&fd, CMSG_DATA(h), sizeof fd);
          struct stat st {};
          fstat(fd, &st);
          got.mode = st.st_mode & 0777;
          std::vector<uint8_t> bytes(size_t(st.st_size));
          // An empty file is not mapped, as mmap refuses a length of 0.
          if (!bytes.empty()) {
            void* view = mmap(nullptr, bytes.size(), PROT_READ, MAP_SHARED, fd, 0);
            std::memcpy(bytes.data(), view, bytes.size());
            munmap(view, bytes.size());
          }
          got.block = bytes;
          // A received descriptor belongs to the receiver, which has to close it.
          close(fd);
        }
        texts.push_back(got);
        // The answer is the record sent back. MSG_NOSIGNAL turns a vanished sender into an error
        // instead of a signal that would end the test program.
        if (answer) send(s, record, sizeof record, MSG_NOSIGNAL);
      }
      close(s);
    });
  }
  void Join() { m_thread.join(); }

  struct Text {
    uint32_t message = 0;
    int64_t parameter = -1;
    unsigned mode = 0;
    std::vector<uint8_t> block;
  };
  // Filled by the thread without a lock, so it may be read only after Join.
  std::vector<Text> texts;

private:
  std::string m_path;
  int m_listener = -1;
  std::thread m_thread;
};

std::string SocketPath(const char* name)
{
  // The process id keeps test runs at the same time from sharing a socket.
  return (std::filesystem::temp_directory_path() / ("ide_" + std::to_string(getpid()) + name)).string();
}

TEST(IdeLink, EachTextTravelsAsAPrivateBlockBehindItsLength)
{
  const std::string path = SocketPath("a");
  FakeEnvironment ide(path);
  ide.Serve(2, true);
  // The length counts the terminating zero: "ab" is 3 bytes, sent behind 3, 0, 0, 0. An empty text
  // is 1 byte.
  EXPECT_TRUE(platform::system::SendToIde(path, "ab", 3));
  EXPECT_TRUE(platform::system::SendToIde(path, "", 1));
  ide.Join();
  ASSERT_EQ(ide.texts.size(), 2u);
  EXPECT_EQ(ide.texts[0].message, 0x400u);
  EXPECT_EQ(ide.texts[0].parameter, 0);
  EXPECT_EQ(ide.texts[0].mode, 0600u);
  EXPECT_EQ(ide.texts[0].block, (std::vector<uint8_t>{3, 0, 0, 0, 'a', 'b', 0}));
  EXPECT_EQ(ide.texts[1].block, (std::vector<uint8_t>{1, 0, 0, 0, 0}));
  platform::system::CloseIdeLink();
}

TEST(IdeLink, ARequestCarriesItsOwnMessageAndParameter)
{
  const std::string path = SocketPath("m");
  FakeEnvironment ide(path);
  ide.Serve(1, true);
  // The parameter needs more than 32 bits, so a cut to 32 would show.
  EXPECT_TRUE(platform::system::SendToIde(path, 0x401, 0x123456789LL, "f", 2));
  ide.Join();
  ASSERT_EQ(ide.texts.size(), 1u);
  EXPECT_EQ(ide.texts[0].message, 0x401u);
  EXPECT_EQ(ide.texts[0].parameter, 0x123456789LL);
  EXPECT_EQ(ide.texts[0].block, (std::vector<uint8_t>{2, 0, 0, 0, 'f', 0}));
  platform::system::CloseIdeLink();
}

TEST(IdeLink, NoListenerOrNoAnswerDropsTheTextWithoutWaitingLonger)
{
  EXPECT_FALSE(platform::system::SendToIde(SocketPath("none"), "x", 2, 50));
  EXPECT_FALSE(platform::system::SendToIde("", "x", 2, 50));
  // Longer than a Unix socket address can hold.
  EXPECT_FALSE(platform::system::SendToIde(std::string(200, 'a'), "x", 2, 50));

  const std::string path = SocketPath("b");
  FakeEnvironment ide(path);
  ide.Serve(1, false);
  // The text arrives, yet the result is false, because no answer comes back.
  EXPECT_FALSE(platform::system::SendToIde(path, "x", 2, 100));
  ide.Join();
  EXPECT_EQ(ide.texts.size(), 1u);
  platform::system::CloseIdeLink();
}

}  // namespace
