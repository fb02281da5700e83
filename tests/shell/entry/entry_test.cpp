/*
 * Checks the steps around program start: choosing the start folder, joining the arguments into one
 * command line, handing over to a patch library, and the platform's library loader and instance
 * lock beneath them. The tests work on real files in temporary folders and load a real shared
 * library built for them. Choosing a folder can change the current folder of the whole process, so
 * tests that depend on it first create a KeepCurrentFolder, which puts it back at the end.
 */
#include <gtest/gtest.h>

#include "platform/system/dynamic_library.h"
#include "platform/system/instance_lock.h"
#include "shell/entry/entry.h"
#include "tests/shell/support/shell_test_support.h"

namespace {

using shell_test::TempFolder;

// Restores the current folder when it goes.
class KeepCurrentFolder {
public:
  // Remembers the folder at construction, so the object has to be created before the test first
  // changes it.
  KeepCurrentFolder() : m_folder(std::filesystem::current_path()) {}
  ~KeepCurrentFolder() { std::filesystem::current_path(m_folder); }

private:
  std::filesystem::path m_folder;
};

TEST(Entry, StartFolderMovesToTheExecutableFolderOnlyWhenOnlyItHoldsTheStartUpFile)
{
  KeepCurrentFolder keep;
  TempFolder current;
  TempFolder exe;
  std::filesystem::current_path(current.Path());

  // Neither holds it: the current folder stays.
  EXPECT_EQ(entry::ChooseStartFolder(current.System(), exe.System()), current.System());

  // A folder named like the start-up file counts as absent.
  std::filesystem::create_directories(current.Path() / "BrenvikStart.ini");
  exe.Write("BrenvikStart.ini", "");
  EXPECT_EQ(entry::ChooseStartFolder(current.System(), exe.System()), exe.System());
  // Choosing the executable's folder also makes it the current folder of the process; the returned
  // path alone isn't the whole effect.
  EXPECT_EQ(std::filesystem::current_path(), exe.Path());

  // Both hold it: the current folder wins.
  std::filesystem::current_path(current.Path());
  // The folder of that name has to go before a file can take its place.
  std::filesystem::remove(current.Path() / "BrenvikStart.ini");
  current.Write("BrenvikStart.ini", "");
  EXPECT_EQ(entry::ChooseStartFolder(current.System(), exe.System()), current.System());
  EXPECT_EQ(std::filesystem::current_path(), current.Path());
}

TEST(Entry, CommandLineIsJoinedSoTheCutterSeesTheSameValues)
{
  EXPECT_EQ(entry::JoinCommandLine({}), "");
  // For a switch with a value only the part after "=" is quoted, while a plain word with a space
  // is quoted whole. Arguments without spaces stay as they are.
  EXPECT_EQ(entry::JoinCommandLine({"-D=a b", "word", "two words", "/H=ff"}), "-D=\"a b\" word \"two words\" /H=ff");
  // The second byte of this character in code page 932 is 0x5C, the same as a backslash, and it
  // must pass through unchanged.
  EXPECT_EQ(entry::JoinCommandLine({"-D=表"}), "-D=" + common::ToSjis("表"));
}

TEST(Entry, PatchHandOffNeedsAPlainFileWithTheExport)
{
  KeepCurrentFolder keep;
  TempFolder game;
  std::filesystem::current_path(game.Path());
  // Starts as true to prove that the call itself clears it when there is no patch.
  bool ran = true;
  EXPECT_EQ(entry::RunPatchIfPresent(game.System(), "", ran), 0);
  EXPECT_FALSE(ran);

  // A file that is no library: the hand-off happens and gives 0.
  game.Write("ZorozerOviPatch.so", "not a library");
  // A return of 0 alone doesn't tell whether a patch was there; ran does.
  EXPECT_EQ(entry::RunPatchIfPresent(game.System(), "", ran), 0);
  EXPECT_TRUE(ran);

  // copy_file refuses to overwrite, so the false library is removed first.
  std::filesystem::remove(game.Path() / "ZorozerOviPatch.so");
  std::filesystem::copy_file(BRENVIK_TEST_PATCH, game.Path() / "ZorozerOviPatch.so");
  // The folder is passed with a trailing separator this time and has to work just as well; 42 is
  // the value the loaded library returns.
  EXPECT_EQ(entry::RunPatchIfPresent(game.System() + "\\", "-X=1", ran), 42);
  EXPECT_TRUE(ran);
}

TEST(DynamicLibrary, DllNamesBecomeSharedObjects)
{
  EXPECT_EQ(platform::system::SharedLibraryName("dir/Plugin.dll"), "dir/Plugin.so");
  EXPECT_EQ(platform::system::SharedLibraryName("dir/Plugin.DLL"), "dir/Plugin.so");
  EXPECT_EQ(platform::system::SharedLibraryName("dir/Plugin.so"), "dir/Plugin.so");

  TempFolder folder;
  std::filesystem::copy_file(BRENVIK_TEST_PATCH, folder.Path() / "Patch.so");
  platform::system::DynamicLibrary library;
  // Asks for Patch.dll while only Patch.so exists, so opening must convert the name by itself.
  ASSERT_TRUE(library.Open((folder.Path() / "Patch.dll").string()));
  EXPECT_NE(library.Symbol("RunPatch"), nullptr);
  EXPECT_EQ(library.Symbol("Missing"), nullptr);
  library.Close();
  EXPECT_FALSE(library.IsOpen());
  EXPECT_FALSE(library.Open((folder.Path() / "Absent.dll").string()));
  // A failed Open leaves a reason behind for the caller to report.
  EXPECT_FALSE(library.LastError().empty());
}

TEST(InstanceLock, OneHolderPerNameAndNamesNeverBecomePaths)
{
  TempFolder folder;
  std::string name = "BrenvikLockTest" + folder.Path().filename().string().substr(14);
  platform::system::InstanceLock first;
  // Both locks live in one process, so the second must be refused even though no other process is
  // involved.
  platform::system::InstanceLock second;
  ASSERT_EQ(first.Acquire(name), platform::system::InstanceLock::Result::Acquired);
  EXPECT_EQ(second.Acquire(name), platform::system::InstanceLock::Result::AlreadyHeld);
  first.Release();
  EXPECT_EQ(second.Acquire(name), platform::system::InstanceLock::Result::Acquired);
  second.Release();
  // The test removes the lock file itself once both locks are released.
  std::filesystem::remove(platform::system::InstanceLock::LockPath(name));

  // Slashes and dots in the name must not lead out of the lock folder, since the name becomes part
  // of a file name.
  std::string path = platform::system::InstanceLock::LockPath("../../etc/x");
  std::string file = path.substr(path.find_last_of('/') + 1);
  EXPECT_EQ(file.find('/'), std::string::npos);
  EXPECT_EQ(file.find(".."), std::string::npos);
}

}  // namespace
