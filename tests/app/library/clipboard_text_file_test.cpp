/*
 * Calls the clipboard and text-file libraries by function number, as the program does, and checks
 * what reaches the clipboard and the disk. Both fixture names stand for the same LibraryCalls
 * class, and one plain test feeds the line-end conversion directly. The two libraries keep state
 * between calls: a clipboard instance that has to be created first, and a single text-file writer
 * that opens, writes and closes act on. The order of calls inside a test is therefore part of what
 * it checks.
 */
#include <gtest/gtest.h>

#include "shell/desklibs/clipboard_library.h"
#include "shell/desklibs/text_file.h"
#include "tests/app/library/library_calls.h"

namespace desklibs_test {
namespace {

using Clipboard = LibraryCalls;
using TextFile = LibraryCalls;

TEST_F(Clipboard, TextGoesOutAndComesBackInCodePage932)
{
  desklibs::clipboard::CreateClipboard();
  const std::string hyou = "\x95\x5C\x8E\xA6";  // 表示: the first trail byte is a backslash
  EXPECT_EQ(Call("Clipboard", 0, {Text("abc " + hyou)}).type, kTypeVoid);
  CHLLNativeValue got = Call("Clipboard", 1, {});
  ASSERT_EQ(got.type, kTypeString);
  EXPECT_EQ(got.GetString(), "abc " + hyou);
  got.Release();

  // The result tells whether there was an instance to destroy, so the second call in a row gives
  // false.
  EXPECT_TRUE(desklibs::clipboard::DestroyClipboard());
  EXPECT_FALSE(desklibs::clipboard::DestroyClipboard());
  Call("Clipboard", 0, {Text("ignored")});  // no instance: nothing changes
  // Read past the library, whose instance is gone by now: the text outlives the instance that set
  // it.
  EXPECT_EQ(desklibs::clipboard::GetClipboardText(), "abc " + hyou);
  EXPECT_EQ(Call("Clipboard", 2, {}).type, -1);
}

// The flag carries a CR at the end of one text over to the next call. After "a\r" it is set, so
// the LF opening "\nb" gets no second CR.
TEST(TextFileLineEnds, LineFeedsBecomeCrLfAcrossCalls)
{
  struct Case {
    std::vector<std::string> writes;
    std::string expected;
  };
  const Case cases[] = {
      {{"a\nb"}, "a\r\nb"},
      {{"a\r\nb"}, "a\r\nb"},
      {{"a\rb"}, "a\rb"},
      {{"a\r", "\nb"}, "a\r\nb"},
      {{"a\n\n"}, "a\r\n\r\n"},
      // Trail bytes 0x0A and 0x0D belong to their character: no CR inserted, and the
      // flag is cleared, so the next LF gets its CR.
      {{"\x81\x0A\n"}, "\x81\x0A\r\n"},
      // A lead byte ending a text pairs with nothing; the next text starts afresh.
      {{"x\r\x81", "\x0D\n"}, "x\r\x81\r\n"},
      {{"\x81\x0D", "\n"}, "\x81\x0D\r\n"},
  };
  for (const Case& c : cases) {
    // Fresh for each case but shared by that case's writes, as one file's writes would share it.
    bool cr = false;
    std::string out;
    for (const std::string& w : c.writes) out += desklibs::textfile::ToCrLf(w, cr);
    EXPECT_EQ(out, c.expected) << testing::PrintToString(c.writes);
  }
}

TEST_F(TextFile, WritesCollectIntoTheFileAndReadGivesItBack)
{
  EXPECT_TRUE(CallBool("TextFile", 1, {})) << "close without a writer";
  EXPECT_FALSE(CallBool("TextFile", 2, {Text("early")})) << "write before any open";

  Touch("out/log.txt", "old contents");
  ASSERT_TRUE(CallBool("TextFile", 0, {Text(Sys("out/new/log.txt"))})) << "missing folders are made";
  EXPECT_TRUE(CallBool("TextFile", 2, {Text("a\r")}));
  // An empty text must not clear the remembered CR, or the next LF would bring a second one and
  // the file would hold "a\r\r\nb".
  EXPECT_TRUE(CallBool("TextFile", 2, {Text("")}));
  EXPECT_TRUE(CallBool("TextFile", 2, {Text("\nb")}));
  // A second open finishes the first file and starts the next.
  ASSERT_TRUE(CallBool("TextFile", 0, {Text(Sys("out/log.txt"))}));
  EXPECT_EQ(Slurp("out/new/log.txt"), "a\r\nb");
  EXPECT_TRUE(CallBool("TextFile", 2, {Text("x\ny")}));
  EXPECT_TRUE(CallBool("TextFile", 1, {}));
  EXPECT_EQ(Slurp("out/log.txt"), "x\r\ny");
  EXPECT_FALSE(CallBool("TextFile", 2, {Text("late")})) << "the close deleted the writer";

  // The record passed to the call shares its text with this one, so what the read stores shows up
  // here.
  CHLLValue out = Text("before");
  EXPECT_TRUE(CallBool("TextFile", 3, {Text(Sys("out/log.txt")), out}));
  EXPECT_EQ(out.GetString(), "x\r\ny");
  Touch("nul.txt", std::string("ab\0cd", 5));
  EXPECT_TRUE(CallBool("TextFile", 3, {Text(Sys("nul.txt")), out}));
  EXPECT_EQ(out.GetString(), "ab") << "the text ends at the first 0 byte";
  Touch("empty.txt", "");
  EXPECT_TRUE(CallBool("TextFile", 3, {Text(Sys("empty.txt")), out}));
  EXPECT_EQ(out.GetString(), "");
  out.Release();
  // A failed read leaves the variable's text as it was.
  CHLLValue kept = Text("kept");
  EXPECT_FALSE(CallBool("TextFile", 3, {Text(Sys("missing.txt")), kept}));
  EXPECT_FALSE(CallBool("TextFile", 3, {Text(sys), kept})) << "a folder is not read";
  EXPECT_EQ(kept.GetString(), "kept");
  kept.Release();
  EXPECT_EQ(Call("TextFile", 4, {}).type, -1);
}

TEST_F(TextFile, AFileThatCannotBePutInPlaceFailsTheCloseAndKeepsTheWriter)
{
  ASSERT_TRUE(CallBool("TextFile", 0, {Text(Sys("log.txt"))}));
  EXPECT_TRUE(CallBool("TextFile", 2, {Text("line\n")}));
  // This can succeed only because the open has not yet put a file at that path; the text is moved
  // there by the close.
  std::filesystem::create_directories(root / "log.txt");  // a folder is never replaced
  EXPECT_FALSE(CallBool("TextFile", 1, {}));
  EXPECT_FALSE(CallBool("TextFile", 0, {Text(Sys("other.txt"))})) << "the held file cannot be finished";
  EXPECT_TRUE(CallBool("TextFile", 2, {Text("more\n")})) << "the writer keeps its file after a failed close";
  std::filesystem::remove(root / "log.txt");
  EXPECT_TRUE(CallBool("TextFile", 1, {}));
  // Both lines arrive, so the failed close lost nothing that was written before it.
  EXPECT_EQ(Slurp("log.txt"), "line\r\nmore\r\n");
}

}  // namespace
}  // namespace desklibs_test
