// The viewer bridges against a fake viewer on the other end of a socket pair: the hello,
// request and good-bye messages, the answer's block (a private memory file with its
// length prefix), the peer check, a reply the viewer does not take, a failed start
// reported once, and the sound rows' group chains.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "devtools/bridges/viewer_bridge.h"

namespace {

using platform::system::SViewerMessage;
using platform::system::ViewerChannel;

struct SocketPair {
  int bridge = -1, viewer = -1;
  SocketPair()
  {
    int fds[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    bridge = fds[0];
    viewer = fds[1];
  }
  ~SocketPair()
  {
    if (viewer >= 0) close(viewer);
  }
  bool ViewerHasInput(int timeoutMs = 0) const
  {
    pollfd p{viewer, POLLIN, 0};
    return poll(&p, 1, timeoutMs) > 0;
  }
};

// A bridge like the log viewer's whose answer is the bytes "ab" (or none when refusing).
bridges::CViewerBridge TestBridge(bool* refuse = nullptr)
{
  bridges::SBridgeSetup setup{"/nonexistent/Zd/ZdNewTest", "ZdTest.exe", 0x600, 0x601, {}};
  setup.requests.push_back({0x602, [refuse](int64_t, fileimage::CFileImageMaker& out) {
                              if (refuse && *refuse) return false;
                              out.WriteText("ab");
                              return true;
                            }});
  return bridges::CViewerBridge(std::move(setup));
}

TEST(ViewerBridge, AnswersOnlyAKnownViewerWithItsBlock)
{
  SocketPair pair;
  bool refuse = false;
  bridges::CViewerBridge bridge = TestBridge(&refuse);
  bridge.AdoptViewer(pair.bridge, static_cast<uint32_t>(getpid()));

  // A request before the hello is answered to no one.
  ASSERT_TRUE(ViewerChannel::SendPlain(pair.viewer, {0x602, 0}));
  bridge.Pump();
  EXPECT_FALSE(pair.ViewerHasInput());

  ASSERT_TRUE(ViewerChannel::SendPlain(pair.viewer, {0x600, 1234}));
  ASSERT_TRUE(ViewerChannel::SendPlain(pair.viewer, {0x602, 0}));
  // A message of another bridge is left alone.
  ASSERT_TRUE(ViewerChannel::SendPlain(pair.viewer, {0x702, 0}));
  bridge.Pump();
  EXPECT_TRUE(bridge.IsViewerKnown());

  // The block by hand: one message with one memory file, mode 0600, length prefix then bytes.
  uint8_t bytes[12];
  iovec io{bytes, sizeof bytes};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  msghdr header{};
  header.msg_iov = &io;
  header.msg_iovlen = 1;
  header.msg_control = control;
  header.msg_controllen = sizeof control;
  ASSERT_EQ(recvmsg(pair.viewer, &header, 0), 12);
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 12), (std::vector<uint8_t>{2, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  cmsghdr* c = CMSG_FIRSTHDR(&header);
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(c->cmsg_type, SCM_RIGHTS);
  int block = -1;
  std::memcpy(&block, CMSG_DATA(c), sizeof block);
  struct stat info {};
  ASSERT_EQ(fstat(block, &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  uint8_t content[6] = {};
  EXPECT_EQ(pread(block, content, sizeof content, 0), 6);
  EXPECT_EQ(std::vector<uint8_t>(content, content + 6), (std::vector<uint8_t>{2, 0, 0, 0, 'a', 'b'}));
  close(block);
  EXPECT_FALSE(pair.ViewerHasInput());

  // A request whose image cannot be made sends nothing; the next one goes through Receive.
  refuse = true;
  bridge.Forward(0x602, 0);
  EXPECT_FALSE(pair.ViewerHasInput());
  refuse = false;
  bridge.Forward(0x602, 0);
  SViewerMessage m;
  std::vector<uint8_t> image;
  ASSERT_TRUE(ViewerChannel::Receive(pair.viewer, m, image, 1 << 20));
  EXPECT_EQ(m.message, 0x602u);
  EXPECT_EQ(image, (std::vector<uint8_t>{'a', 'b'}));

  // Close says good-bye to the known viewer and forgets it.
  bridge.Close();
  EXPECT_FALSE(bridge.IsViewerKnown());
  ASSERT_TRUE(ViewerChannel::Receive(pair.viewer, m, image, 1 << 20));
  EXPECT_EQ(m.message, 0x601u);
  EXPECT_EQ(m.parameter, 0);
  EXPECT_TRUE(image.empty());
}

TEST(ViewerBridge, GoodbyeAndTheViewersEndForgetIt)
{
  SocketPair pair;
  bridges::CViewerBridge bridge = TestBridge();
  bridge.AdoptViewer(pair.bridge, static_cast<uint32_t>(getpid()));
  bridge.Forward(0x600, 0);
  bridge.Forward(0x601, 0);
  EXPECT_FALSE(bridge.IsViewerKnown());
  bridge.Forward(0x600, 0);
  close(pair.viewer);
  pair.viewer = -1;
  bridge.Pump();
  EXPECT_FALSE(bridge.IsViewerKnown());
}

TEST(ViewerBridge, RefusesAPeerItDidNotStart)
{
  SocketPair pair;
  bridges::CViewerBridge bridge = TestBridge();
  // Our own process is the peer of a socket pair; any other id is a stranger.
  bridge.AdoptViewer(pair.bridge, static_cast<uint32_t>(getpid()) + 1);
  ViewerChannel::SendPlain(pair.viewer, {0x600, 0});
  ViewerChannel::SendPlain(pair.viewer, {0x602, 0});
  bridge.Pump();
  bridge.Forward(0x600, 0);
  bridge.Forward(0x602, 0);
  // The bridge closed its end unread: the viewer sees the end of the stream, no answer.
  char byte = 0;
  EXPECT_EQ(recv(pair.viewer, &byte, 1, 0), 0);
  EXPECT_TRUE(ViewerChannel::PeerIs(pair.viewer, static_cast<uint32_t>(getpid())));
  EXPECT_FALSE(ViewerChannel::PeerIs(pair.viewer, static_cast<uint32_t>(getpid()) + 1));
}

TEST(ViewerBridge, AReplyNotTakenInTimeIsDropped)
{
  SocketPair pair;
  int small = 4096;
  setsockopt(pair.bridge, SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  setsockopt(pair.viewer, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  ViewerChannel channel;
  channel.Adopt(pair.bridge, static_cast<uint32_t>(getpid()));
  ASSERT_TRUE(channel.IsConnected());
  // The viewer reads nothing: the socket fills up and a send gives up after its timeout.
  bool dropped = false;
  for (int i = 0; i < 100000 && !dropped; ++i) dropped = !channel.Send(0x501, i, 20);
  EXPECT_TRUE(dropped);
  // Still connected: what the viewer reads later is whole messages.
  SViewerMessage m;
  std::vector<uint8_t> block;
  ASSERT_TRUE(ViewerChannel::Receive(pair.viewer, m, block, 16));
  EXPECT_EQ(m.message, 0x501u);
  EXPECT_EQ(m.parameter, 0);
}

TEST(ViewerBridge, AnEmptyImageStillComesAsABlock)
{
  SocketPair pair;
  ViewerChannel channel;
  channel.Adopt(pair.bridge, static_cast<uint32_t>(getpid()));
  ASSERT_TRUE(channel.SendBlock(0x602, 0, {}));
  uint8_t bytes[12];
  iovec io{bytes, sizeof bytes};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  msghdr header{};
  header.msg_iov = &io;
  header.msg_iovlen = 1;
  header.msg_control = control;
  header.msg_controllen = sizeof control;
  ASSERT_EQ(recvmsg(pair.viewer, &header, 0), 12);
  cmsghdr* c = CMSG_FIRSTHDR(&header);
  ASSERT_NE(c, nullptr);
  int block = -1;
  std::memcpy(&block, CMSG_DATA(c), sizeof block);
  uint8_t prefix[8] = {};
  EXPECT_EQ(pread(block, prefix, sizeof prefix, 0), 4);
  EXPECT_EQ(std::vector<uint8_t>(prefix, prefix + 4), (std::vector<uint8_t>{0, 0, 0, 0}));
  close(block);
}

TEST(ViewerBridge, AFailedStartIsReportedOnce)
{
  bridges::CViewerBridge bridge = TestBridge();
  testing::internal::CaptureStderr();
  EXPECT_TRUE(bridge.Show());
  EXPECT_TRUE(bridge.Show());
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "[debug] ZdTest.exe: the viewer could not be started: /nonexistent/Zd/ZdNewTest\n");
}

TEST(ViewerBridge, StartsTheProgramWithTheSocketPath)
{
  // A shell script as the viewer: it proves it got a socket path by connecting with it.
  char folder[] = "/tmp/bridge-test-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string program = std::string(folder) + "/viewer";
  FILE* f = fopen(program.c_str(), "w");
  ASSERT_NE(f, nullptr);
  fputs("#!/bin/sh\ntest -S \"$1\" && touch \"$(dirname \"$0\")/got-socket\"\n", f);
  fclose(f);
  chmod(program.c_str(), 0700);
  ViewerChannel channel;
  ASSERT_TRUE(channel.Start(program));
  const std::string marker = std::string(folder) + "/got-socket";
  for (int i = 0; i < 500 && access(marker.c_str(), F_OK) != 0; ++i) usleep(10000);
  EXPECT_EQ(access(marker.c_str(), F_OK), 0);
  channel.Close();
  unlink(marker.c_str());
  unlink(program.c_str());
  rmdir(folder);
}

TEST(ViewerBridge, AProgramThatEndsWithoutConnectingClosesTheChannel)
{
  ViewerChannel channel;
  ASSERT_TRUE(channel.Start("/bin/true"));
  std::vector<SViewerMessage> messages;
  bool open = true;
  for (int i = 0; i < 500 && open; ++i) {
    open = channel.Poll(messages);
    if (open) usleep(10000);
  }
  EXPECT_FALSE(open);
  EXPECT_FALSE(channel.IsStarted());
  EXPECT_TRUE(messages.empty());
}

TEST(SoundGroupPath, Chains)
{
  struct Case {
    const char* what;
    int32_t group;
    std::map<int32_t, int32_t> parents;
    std::vector<int32_t> chain;
    int32_t top;
  };
  const Case cases[] = {
      {"7 -> 3 -> 0", 7, {{7, 3}, {3, 0}}, {7, 3, 0, 0}, 3},    {"no parents", 2, {}, {2, 0}, 2},
      {"cycle 8 -> 9 -> 8", 8, {{8, 9}, {9, 8}}, {8, 9, 0}, 8}, {"group 0 alone", 0, {}, {0, 0}, 0},
      {"group 0 with a parent", 0, {{0, 4}}, {0}, 0},           {"above 5 all the way", 9, {{9, 8}}, {9, 8, 0}, 9},
  };
  for (const Case& c : cases) {
    const bridges::SGroupChain path = bridges::CollectSoundGroupPath(c.group, [&](int32_t g) {
      const auto it = c.parents.find(g);
      return it == c.parents.end() ? -1 : it->second;
    });
    EXPECT_EQ(path.chain, c.chain) << c.what;
    EXPECT_EQ(path.top, c.top) << c.what;
  }
}

}  // namespace
