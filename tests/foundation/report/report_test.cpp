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
  void TearDown() override
  {
    report::SetIdeTransport(nullptr);
    report::SetMainSystemLookup(nullptr);
  }
};

TEST_F(Report, DebuggerLinesAreOneLinePerMessage)
{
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

  ASSERT_EQ(g_ideMessages.size(), 3u);
  EXPECT_EQ(g_ideMessages[0].window, 0x1234u);
  EXPECT_EQ(g_ideMessages[0].text, "to ide");
  EXPECT_EQ(g_ideMessages[1].text, "");
  EXPECT_EQ(g_ideMessages[2].text, "line\n");
  // The debugger output receives every text.
  EXPECT_EQ(err, "[debug] early\n[debug] no window\n[debug] to ide\n[debug] \n[debug] line\n");
}

}  // namespace
