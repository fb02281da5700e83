// The message-skip store: bits and records, its ".msk" file, and damaged files that must
// leave the store as it was.
#include <gtest/gtest.h>

#include "services/msgskip/msg_skip.h"
#include "shell/components/shell_components.h"
#include "tests/shell/support/shell_test_support.h"
#include "testsupport/writers/store_files.h"

namespace {

using msgskip::CMsgSkip;
using shell_test::NoticeRecorder;
using shell_test::TempFolder;
using testsupport::writers::Bytes;
using testsupport::writers::MskFile;

// The folder helper reads and writes files as strings while the writer builds byte vectors, so one
// side is converted before they are compared.
std::string Str(const Bytes& b) { return std::string(b.begin(), b.end()); }

TEST(MsgSkip, ReadBitsAreMostSignificantFirstAndBounded)
{
  TempFolder dir;
  CMsgSkip store;
  store.SetMessageRead(9);
  EXPECT_FALSE(store.IsMessageRead(9)) << "disabled before Init";
  ASSERT_TRUE(store.Init(dir.System("a.msk"), 12));
  // Twelve messages are numbered 0 to 11 and take two bytes. Numbers 12 and 13 would still fit in
  // the spare bits of the second byte, so the limit has to be the message count and not the size
  // of the bit array.
  for (int m : {-1, 12, 13}) {
    store.SetMessageRead(m);
    EXPECT_FALSE(store.IsMessageRead(m)) << m;
  }
  store.SetMessageRead(9);
  store.SetMessageRead(0);
  EXPECT_TRUE(store.IsMessageRead(9));
  EXPECT_FALSE(store.IsMessageRead(8));
  ASSERT_TRUE(store.Save());
  // Message 0 is the top bit of byte 0, 0x80. Message 9 is byte 9 / 8 = 1, bit 9 % 8 = 1 from the
  // top, so 0x80 >> 1 = 0x40.
  EXPECT_EQ(dir.Read("a.msk"), Str(MskFile("", 12, {0x80, 0x40}, {})));
}

TEST(MsgSkip, ReadLengthKeepsTheLongestForOneIdAndAnotherIdReplaces)
{
  TempFolder dir;
  CMsgSkip store;
  ASSERT_TRUE(store.Init(dir.System("a.msk"), 1));
  store.SetReadLength("n", 5, 10);
  // A shorter length for the same id is ignored, so text once read up to 10 stays read.
  store.SetReadLength("n", 5, 3);
  EXPECT_TRUE(store.IsReadLength("n", 5, 10));
  EXPECT_FALSE(store.IsReadLength("n", 5, 11));
  EXPECT_FALSE(store.IsReadLength("m", 5, 1));
  // There is one record per name. A new id replaces it even with a shorter length, and what was
  // known of id 5 is lost.
  store.SetReadLength("n", 6, 3);
  EXPECT_TRUE(store.IsReadLength("n", 6, 3));
  EXPECT_FALSE(store.IsReadLength("n", 5, 1));
}

TEST(MsgSkip, FileWrittenForFewerMessagesLoadsButNotForMore)
{
  TempFolder dir;
  const std::string path = dir.System("s.msk");
  {
    CMsgSkip store;
    ASSERT_TRUE(store.Init(path, 100));
    store.SetMessageRead(99);
    store.SetReadLength("b", 1, 2);
    store.SetReadLength("a", 3, 4);
    ASSERT_TRUE(store.Save());
  }
  // 100 bits need 13 bytes. Message 99 is in byte 12, which starts at message 96, and 0x80 >> 3 =
  // 0x10.
  Bytes bits(13, 0);
  bits[12] = 0x10;
  // The records come out in name order, although "b" was set before "a".
  EXPECT_EQ(dir.Read("s.msk"), Str(MskFile("", 100, bits, {{"a", 3, 4}, {"b", 1, 2}})));

  CMsgSkip more;
  // Init already reads an existing file, so no Load is needed here. The messages from 100 on have
  // no bit in the file and start unread.
  ASSERT_TRUE(more.Init(path, 120));
  EXPECT_TRUE(more.IsMessageRead(99));
  EXPECT_FALSE(more.IsMessageRead(100));
  EXPECT_TRUE(more.IsReadLength("a", 3, 4));

  CMsgSkip fewer;
  // Init succeeds even though the file, with 13 bytes of bits, is too large for 80 messages, which
  // need 10. The store is enabled but takes nothing from the file, neither bits nor records.
  ASSERT_TRUE(fewer.Init(path, 80));
  EXPECT_FALSE(fewer.Load());
  for (int m = 0; m < 80; ++m) ASSERT_FALSE(fewer.IsMessageRead(m)) << m;
  EXPECT_FALSE(fewer.IsReadLength("a", 3, 4));
}

TEST(MsgSkip, KeptTextAndFirstOfRepeatedNamesSurviveARoundTrip)
{
  TempFolder dir;
  // The text is not used by the store's queries but must be written back byte for byte. Of the two
  // records named "x" the first one wins, and the second is gone after saving. Message 7 is the
  // lowest bit of its byte, 0x01.
  dir.Write("k.msk", Str(MskFile("\x8A\xBF", 8, {0x01}, {{"x", 1, 1}, {"x", 2, 2}})));
  CMsgSkip store;
  ASSERT_TRUE(store.Init(dir.System("k.msk"), 8));
  EXPECT_TRUE(store.IsMessageRead(7));
  EXPECT_TRUE(store.IsReadLength("x", 1, 1));
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(dir.Read("k.msk"), Str(MskFile("\x8A\xBF", 8, {0x01}, {{"x", 1, 1}})));
}

TEST(MsgSkip, DamagedFilesLeaveTheStoreAsItWas)
{
  const Bytes whole = MskFile("", 8, {0xFF}, {{"r", 1, 1}});
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"signature",
       [] {
         Bytes b = MskFile("", 8, {0xFF}, {});
         b[2] = 'X';
         return b;
       }()},
      {"version", MskFile("", 8, {0xFF}, {}, 1)},
      {"byte count 0", MskFile("", 0, {}, {})},
      {"cut in the bits", Bytes(whole.begin(), whole.begin() + 20)},
      {"cut in a record", Bytes(whole.begin(), whole.end() - 2)},
      {"record count past the end",
       [&] {
         Bytes b = MskFile("", 8, {0xFF}, {});
         // Without records the file ends in their count, so raising its last byte announces
         // records that are not there.
         b.back() = 0x7F;
         return b;
       }()},
  };
  for (const auto& c : cases) {
    TempFolder dir;
    CMsgSkip store;
    // The file does not exist yet, so the store starts blank and gets its own state before the
    // damaged file is put in place.
    ASSERT_TRUE(store.Init(dir.System("d.msk"), 8));
    store.SetMessageRead(1);
    store.SetReadLength("old", 1, 1);
    dir.Write("d.msk", Str(c.bytes));
    NoticeRecorder notices;
    EXPECT_FALSE(store.Load()) << c.what;
    // Damaged content makes Load fail without a notice, unlike a file that cannot be read at all.
    EXPECT_TRUE(notices.Texts().empty()) << c.what;
    EXPECT_TRUE(store.IsMessageRead(1)) << c.what;
    // The file sets all eight bits and some cases carry record "r", so a partial load would show
    // up as message 0 being read or as "r" being known.
    EXPECT_FALSE(store.IsMessageRead(0)) << c.what;
    EXPECT_TRUE(store.IsReadLength("old", 1, 1)) << c.what;
    EXPECT_FALSE(store.IsReadLength("r", 1, 1)) << c.what;
  }
}

TEST(MsgSkip, UnreadableFilesAndFailedWritesAreToldToThePlayer)
{
  TempFolder dir;
  dir.Write("e.msk", "");
  NoticeRecorder notices;
  CMsgSkip empty;
  // An empty file counts as unreadable: the player gets a notice, but Init still succeeds and the
  // store works from a blank state.
  EXPECT_TRUE(empty.Init(dir.System("e.msk"), 8));
  EXPECT_TRUE(empty.IsEnabled());
  ASSERT_EQ(notices.Texts().size(), 1u);
  EXPECT_EQ(notices.Texts()[0], "セーブファイル【 " + dir.Native("e.msk") + " 】\nの読み込みに失敗しました");

  dir.Write("blocker", "x");  // a file where the save needs a folder
  CMsgSkip blocked;
  ASSERT_TRUE(blocked.Init(dir.System("blocker\\s.msk"), 8));
  EXPECT_FALSE(blocked.Save());
  // The count is 2 only after the save, so Init on the path below the blocking file gave no notice
  // of its own.
  ASSERT_EQ(notices.Texts().size(), 2u);
  EXPECT_EQ(notices.Texts()[1], "セーブファイル【 " + dir.Native("blocker\\s.msk") + " 】\nの保存に失敗しました");

  CMsgSkip nothing;
  // With 0 messages Save reports success without writing; this path could not be written.
  ASSERT_TRUE(nothing.Init(dir.System("blocker\\n.msk"), 0));
  EXPECT_TRUE(nothing.Save()) << "nothing to keep";
}

TEST(MsgSkip, ComponentRowsEnableAndSaveTheProcessStore)
{
  TempFolder dir;
  // The store belongs to the whole process and may be left from elsewhere, so it is removed first
  // to make the calls without a store meaningful.
  components::DestroyMessageSkipStore();
  EXPECT_FALSE(components::InitMessageSkip(dir.System("c.msk"), 8)) << "no store";
  EXPECT_FALSE(components::SaveMessageSkip());
  ASSERT_TRUE(components::CreateMessageSkipStore({}));
  ASSERT_TRUE(components::InitMessageSkip(dir.System("c.msk"), 8));
  components::MessageSkipStore()->SetMessageRead(2);
  EXPECT_TRUE(components::SaveMessageSkip());
  // Message 2 is the third bit from the top: 0x80 >> 2 = 0x20.
  EXPECT_EQ(dir.Read("c.msk"), Str(MskFile("", 8, {0x20}, {})));
  EXPECT_TRUE(components::DestroyMessageSkipStore());
  EXPECT_FALSE(components::DestroyMessageSkipStore());
}

}  // namespace
