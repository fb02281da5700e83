// Value files: the bytes written, typed reads in order, tag mismatches, and the pending
// write that a failed close keeps.
#include <gtest/gtest.h>

#include "shell/vsfile/vs_file.h"
#include "tests/shell/support/shell_test_support.h"
#include "testsupport/writers/store_files.h"

namespace {

using shell_test::TempFolder;
using testsupport::writers::Bytes;
using testsupport::writers::VsfFile;
using vsfile::CVSFile;

// Writes and reads value files through CVSFile and compares them with byte images from the test
// writers. Each value is a tag byte followed by its data: 0 for a bool, 1 for an int, 2 for a
// float and 3 for a string ending in a zero byte. Writes collect in memory until Close, the next
// open or the destructor puts them on disk, and reads must ask for the types in the order they
// were written.
std::string Str(const Bytes& b) { return std::string(b.begin(), b.end()); }

TEST(ValueFile, WritesTaggedValuesAndReadsThemBack)
{
  TempFolder dir;
  const std::string path = dir.System("sub/v.vsf");
  CVSFile file;
  EXPECT_FALSE(file.WriteInt(1)) << "nothing open";
  ASSERT_TRUE(file.OpenForWrite(path));
  ASSERT_TRUE(file.WriteInt(5));
  ASSERT_TRUE(file.WriteString("abc"));
  ASSERT_TRUE(file.WriteBool(true));
  ASSERT_TRUE(file.WriteFloat(1.5f));
  EXPECT_EQ(dir.Read("sub/v.vsf"), "") << "kept in memory until closed";
  // The folder "sub" did not exist before, so writing also creates the folders on the way.
  ASSERT_TRUE(file.Close());
  // Numbers are stored lowest byte first: 5 is 05 00 00 00 and 1.5 is 00 00 C0 3F.
  EXPECT_EQ(dir.Read("sub/v.vsf"), Str(VsfFile({1, 5, 0, 0, 0, 3, 'a', 'b', 'c', 0, 0, 1, 2, 0, 0, 0xC0, 0x3F})));

  ASSERT_TRUE(file.OpenForRead(path));
  EXPECT_FALSE(file.WriteInt(1)) << "open for read only";
  int32_t i = 0;
  std::string s;
  bool b = false;
  float f = 0;
  ASSERT_TRUE(file.ReadInt(i));
  ASSERT_TRUE(file.ReadString(s));
  ASSERT_TRUE(file.ReadBool(b));
  ASSERT_TRUE(file.ReadFloat(f));
  EXPECT_EQ(i, 5);
  EXPECT_EQ(s, "abc");
  EXPECT_TRUE(b);
  EXPECT_EQ(f, 1.5f);
  EXPECT_FALSE(file.ReadInt(i)) << "past the end";
}

TEST(ValueFile, WrongTagConsumesTheTagByte)
{
  CVSFile file;
  // A float 1.0 (00 00 80 3F) read as an int: the next read starts at its data.
  ASSERT_TRUE(file.AttachForRead(VsfFile({2, 0, 0, 0x80, 0x3F}), "v"));
  int32_t i = 77;
  EXPECT_FALSE(file.ReadInt(i));
  // A failed read leaves the caller's value alone, but the position has moved on, so trying
  // another type does not re-read the same value.
  EXPECT_EQ(i, 77);
  bool b = false;
  EXPECT_TRUE(file.ReadBool(b)) << "tag 0 of the float's data, then its next 0 byte";
  EXPECT_FALSE(b);
  float f = 0;
  EXPECT_FALSE(file.ReadFloat(f)) << "tag 0x80";
}

TEST(ValueFile, OpeningForReadRefusesOtherFilesAndAcceptsAnEmptyOne)
{
  TempFolder dir;
  const struct {
    const char* what;
    std::string bytes;
    bool opens;
    bool reads;
  } cases[] = {
      {"empty", "", true, false},
      {"header only", Str(VsfFile({})), true, false},
      {"signature", Str(VsfFile({0, 1}, 0, "VSX")), false, false},
      {"version", Str(VsfFile({0, 1}, 1)), false, false},
      {"short header", "VSF", false, false},
      {"unterminated string", Str(VsfFile({3, 'a'})), true, false},
      {"bool", Str(VsfFile({0, 1})), true, true},
  };
  for (const auto& c : cases) {
    dir.Write("r.vsf", c.bytes);
    CVSFile file;
    EXPECT_EQ(file.OpenForRead(dir.System("r.vsf")), c.opens) << c.what;
    bool b = false;
    std::string s;
    EXPECT_EQ(file.ReadBool(b) || file.ReadString(s), c.reads) << c.what;
  }
  CVSFile file;
  // Unlike an empty file, a missing one does not open.
  EXPECT_FALSE(file.OpenForRead(dir.System("missing.vsf")));
}

TEST(ValueFile, PendingWriteIsWrittenBeforeTheNextOpenOrKeptWhenItFails)
{
  TempFolder dir;
  CVSFile file;
  ASSERT_TRUE(file.OpenForWrite(dir.System("a.vsf")));
  ASSERT_TRUE(file.WriteInt(1));
  // Opening again closes the pending write first, which is why the int can be read back at once.
  ASSERT_TRUE(file.OpenForRead(dir.System("a.vsf")));
  int32_t i = 0;
  ASSERT_TRUE(file.ReadInt(i));
  EXPECT_EQ(i, 1);

  dir.Write("blocker", "a plain file in the way of the folder");
  ASSERT_TRUE(file.OpenForWrite(dir.System("blocker/b.vsf")));
  ASSERT_TRUE(file.WriteBool(true));
  EXPECT_FALSE(file.Close());
  // Opening c.vsf would have to drop the unsaved bytes of b.vsf, so it is refused and the file
  // stays open for writing.
  EXPECT_FALSE(file.OpenForWrite(dir.System("c.vsf"))) << "the failed close blocks a new open";
  EXPECT_TRUE(file.IsOpenForWrite());
  std::filesystem::remove(dir.Path() / "blocker");
  ASSERT_TRUE(file.Close()) << "retried with the same bytes";
  EXPECT_EQ(dir.Read("blocker/b.vsf"), Str(VsfFile({0, 1})));

  {
    // The inner block ends the object's life without a call to Close.
    CVSFile dying;
    ASSERT_TRUE(dying.OpenForWrite(dir.System("d.vsf")));
    ASSERT_TRUE(dying.WriteString("x"));
  }
  EXPECT_EQ(dir.Read("d.vsf"), Str(VsfFile({3, 'x', 0}))) << "written when the object goes";
}

}  // namespace
