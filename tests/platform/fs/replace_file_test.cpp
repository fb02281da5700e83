#include "platform/fs/replace_file.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/system/file_size_signal.h"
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

// The pid of a process that has ended.
pid_t EndedProcess()
{
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

TEST_F(TempFolder, ASaveRemovesTheTemporaryFilesOfEndedRuns)
{
  const std::string dead = std::to_string(EndedProcess());
  const std::string self = std::to_string(getpid());
  const struct {
    std::string name;
    bool kept;
  } entries[] = {
      {".slot.sav." + dead + "-3.tmp", false},
      {".other.sav." + dead + "-0.tmp", false},  // any save of the folder
      {".slot.sav." + self + "-9.tmp", true},    // a save of this run, still going
      {".slot.sav.1-0.tmp", true},               // its process runs
      {"slot.sav." + dead + "-3.tmp", true},     // not hidden
      {".slot.sav." + dead + "-x.tmp", true},    // not our pattern
      {".slot.sav." + dead + "-3.tmp.keep", true},
  };
  for (const auto& e : entries) Touch(e.name, "partial");
  stdfs::create_directory(root / (".dir." + dead + "-1.tmp"));
  ASSERT_TRUE(platform::fs::ReplaceFile(sys + "\\slot.sav", "new", 3));
  for (const auto& e : entries) EXPECT_EQ(stdfs::exists(root / e.name), e.kept) << e.name;
  EXPECT_TRUE(stdfs::is_directory(root / (".dir." + dead + "-1.tmp")));
  EXPECT_EQ(Slurp("slot.sav"), "new");
}

// In a child, whose limit and signal settings end with it: the write beyond the limit
// fails as a write, the old file stays and the temporary file is removed.
TEST_F(TempFolder, AFileSizeLimitIsAFailedWrite)
{
  Touch("slot.sav", "old");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    platform::system::IgnoreFileSizeSignal();
    const rlimit limit{4096, 4096};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
    const std::string big(64 * 1024, 'b');
    const bool replaced = platform::fs::ReplaceFile(sys + "\\slot.sav", big.data(), big.size());
    _exit(replaced ? 3 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Slurp("slot.sav"), "old");
  EXPECT_EQ(CountEntries(root), 1u) << "the temporary file is removed";
}

}  // namespace
