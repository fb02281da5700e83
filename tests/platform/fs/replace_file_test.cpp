#include "platform/fs/replace_file.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/platform/fs/fs_temp_folder.h"

namespace {

// Removes the hook whatever the test's outcome.
struct HookGuard {
  HookGuard(platform::fs::WriteHook hook, size_t chunk)
  {
    platform::fs::SetWriteHookForTesting(std::move(hook), chunk);
  }
  ~HookGuard() { platform::fs::SetWriteHookForTesting(nullptr); }
};

size_t CountEntries(const stdfs::path& folder)
{
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : stdfs::directory_iterator(folder)) ++n;
  return n;
}

TEST_F(TempFolder, AReplacementIsWholeOrNothing)
{
  Touch("slot.sav", "old contents");
  const std::string big(10000, 'n');
  ASSERT_TRUE(platform::fs::ReplaceFile(sys + "\\slot.sav", big.data(), big.size()));
  EXPECT_EQ(Slurp("slot.sav"), big);

  struct Case {
    const char* name;
    uint64_t failAt;  // offset of the chunk that fails
  } cases[] = {{"first chunk", 0}, {"half-way", 4096}, {"last chunk", 9216}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint64_t reached = 0;
    HookGuard guard(
        [&](const std::string&, uint64_t offset, size_t) {
          reached = offset;
          return offset < c.failAt;
        },
        1024);
    const std::string other(10000, 'x');
    EXPECT_FALSE(platform::fs::ReplaceFile(sys + "\\slot.sav", other.data(), other.size()));
    EXPECT_EQ(reached, c.failAt);
    EXPECT_EQ(Slurp("slot.sav"), big);
    EXPECT_EQ(CountEntries(root), 1u) << "the temporary file is removed";
  }
}

TEST_F(TempFolder, ReplacingKeepsPermissionsAndRefusesWhatIsNoPlainFile)
{
  Touch("a.sav", "a");
  stdfs::permissions(root / "a.sav", stdfs::perms::owner_read | stdfs::perms::owner_write);
  ASSERT_TRUE(platform::fs::ReplaceFile(sys + "\\a.sav", "bb", 2));
  EXPECT_EQ(stdfs::status(root / "a.sav").permissions(), stdfs::perms::owner_read | stdfs::perms::owner_write);
  EXPECT_EQ(Slurp("a.sav"), "bb");

  // A new file in a new place, an empty file, and targets that must stay as they are.
  ASSERT_TRUE(platform::fs::ReplaceFile(sys + "\\new.sav", "", 0));
  EXPECT_TRUE(stdfs::is_regular_file(root / "new.sav"));
  EXPECT_EQ(stdfs::file_size(root / "new.sav"), 0u);
  stdfs::create_directories(root / "folder.sav");
  EXPECT_FALSE(platform::fs::ReplaceFile(sys + "\\folder.sav", "x", 1));
  EXPECT_TRUE(stdfs::is_directory(root / "folder.sav"));
  EXPECT_FALSE(platform::fs::ReplaceFile(sys + "\\missing\\x.sav", "x", 1));
  EXPECT_EQ(CountEntries(root), 3u);
}

}  // namespace
