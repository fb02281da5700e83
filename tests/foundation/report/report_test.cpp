/*
 * Checks where debug text goes and in what form. Every text reaches the debugger output, here
 * stderr, as one escaped line. The development environment gets it unescaped, through a transport
 * function that the fixture replaces with a recorder, and only when the main system lookup yields
 * a nonzero window. The last test puts a listening socket in the place of that window.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/common/sjis.h"
#include "foundation/report/report.h"

namespace {

struct IdeMessage {
  uintptr_t window;
  std::string text;
};
std::vector<IdeMessage> g_ideMessages;

// Copies by length, so the record does not depend on a terminating 0, and the text may go away
// after the call.
void RecordIde(uintptr_t window, const char* text, size_t length)
{
  g_ideMessages.push_back({window, std::string(text, length)});
}

class FakeIde : public IIDEWnd {
public:
  uintptr_t Get() override { return window; }
  uintptr_t window = 0;
};

FakeIde g_ide;
bool g_hasMainSystem = false;

void* Lookup(const GUID& guid)
{
  if (!g_hasMainSystem) return nullptr;
  // The cast comes before the change to void*, so that the pointer is to the interface the caller
  // asked for.
  return guid == IID_IIDEWnd ? static_cast<IIDEWnd*>(&g_ide) : nullptr;
}

class Report : public ::testing::Test {
protected:
  void SetUp() override
  {
    g_ideMessages.clear();
    g_hasMainSystem = false;
    g_ide.window = 0;
    report::SetIdeTransport(&RecordIde);
    report::SetMainSystemLookup(&Lookup);
  }
  // The hooks are process-wide, so they are taken out again before another test runs.
  void TearDown() override
  {
    report::SetIdeTransport(nullptr);
    report::SetMainSystemLookup(nullptr);
  }
};

TEST_F(Report, DebuggerLinesAreOneLinePerMessage)
{
  // One line end at the close of the text is dropped, as each message gets its own. Those inside
  // become a backslash and an n, and real backslashes are doubled so the two can be told apart.
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "[debug] plain\n"},
      {"two\nlines\n", "[debug] two\\nlines\n"},
      {"crlf\r\nend\r\n", "[debug] crlf\\nend\n"},
      {"", "[debug] \n"},
      {common::ToSjis("日本語\n"), "[debug] 日本語\n"},
      {"C:\\new\\file.txt\n", "[debug] C:\\\\new\\\\file.txt\n"},  // a path's "\n" is no line break
      {"a\\\nb", "[debug] a\\\\\\nb\n"},
      {"lone\rcr", "[debug] lone\\ncr\n"},
      {"\x95\x5c", "[debug] 表\n"},  // a trail byte 0x5C is no backslash
  };
  for (const auto& [text, line] : cases) EXPECT_EQ(report::DebuggerLine(text.c_str()), line);
  EXPECT_EQ(report::DebuggerLine(nullptr), "[debug] \n");
}

TEST_F(Report, TheDevelopmentEnvironmentGetsTextOnlyWithAWindow)
{
  testing::internal::CaptureStderr();
  DebugPrint("early");  // no main system yet
  g_hasMainSystem = true;
  DebugPrint("no window");  // started without option H
  g_ide.window = 0x1234;
  DebugPrint("to ide");
  DebugPrint("");
  DebugPrintLine("line");
  std::string err = testing::internal::GetCapturedStderr();

  // "early" and "no window" are missing, while the empty text counts as a message.
  ASSERT_EQ(g_ideMessages.size(), 3u);
  EXPECT_EQ(g_ideMessages[0].window, 0x1234u);
  EXPECT_EQ(g_ideMessages[0].text, "to ide");
  EXPECT_EQ(g_ideMessages[1].text, "");
  EXPECT_EQ(g_ideMessages[2].text, "line\n");
  // The debugger output receives every text.
  EXPECT_EQ(err, "[debug] early\n[debug] no window\n[debug] to ide\n[debug] \n[debug] line\n");
}

}  // namespace

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/system/ide_link.h"

namespace {

// With BRENVIK_IDE_SOCKET set the environment at that socket gets the text, whatever the
// command line said; the other receivers still get it.
TEST_F(Report, AnEnvironmentNamedBySocketGetsEveryText)
{
  const std::string path =
      (std::filesystem::temp_directory_path() / ("report_ide_" + std::to_string(getpid()))).string();
  // bind fails if a file is left at this path.
  std::filesystem::remove(path);
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // One byte less than the field, which was zeroed above, so the path stays terminated.
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // Listening starts before the text is sent, so a connection can queue even if the thread has not
  // reached accept.
  ASSERT_EQ(listen(listener, 1), 0);
  int received = 0;
  // Plays the environment: takes one 12-byte record that carries a file descriptor, closes the
  // descriptor and sends the record back as the answer.
  std::thread environment([&] {
    const int s = accept(listener, nullptr, nullptr);
    uint8_t record[12];
    // The buffer is read as cmsghdr, so it needs that type's alignment.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))];
    iovec io{record, sizeof record};
    msghdr message{};
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    if (recvmsg(s, &message, 0) == 12 && CMSG_FIRSTHDR(&message)) {
      int fd = -1;
      std::memcpy(&fd, CMSG_DATA(CMSG_FIRSTHDR(&message)), sizeof fd);
      close(fd);
      ++received;
      send(s, record, sizeof record, MSG_NOSIGNAL);
    }
    close(s);
  });
  setenv("BRENVIK_IDE_SOCKET", path.c_str(), 1);
  g_hasMainSystem = true;
  g_ide.window = 0;
  testing::internal::CaptureStderr();
  DebugPrint("to the environment\n");
  const std::string err = testing::internal::GetCapturedStderr();
  unsetenv("BRENVIK_IDE_SOCKET");
  // received is a plain int written by the thread, so it is read only after the join.
  environment.join();
  platform::system::CloseIdeLink();
  close(listener);
  std::filesystem::remove(path);
  EXPECT_EQ(received, 1);
  EXPECT_TRUE(g_ideMessages.empty()) << "the socket takes the place of the window";
  EXPECT_EQ(err, "[debug] to the environment\n");
}

}  // namespace
