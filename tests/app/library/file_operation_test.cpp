/*
 * Runs the file operation library on real files under the fixture's root folder and compares its
 * results with what the disk then holds. Calls go by function number with paths in system form,
 * while the checks use the standard file system functions on the same places. Results beyond the
 * yes or no come back through variables and arrays that the caller passes in and releases itself.
 * The deletion tests also depend on process-wide state, the folder guard and the current folder,
 * which have to be put back before the test ends.
 */
#include <gtest/gtest.h>
#include <sys/time.h>

#include <ctime>

#include "foundation/fileoperation/file_operation.h"
#include "tests/app/library/library_calls.h"

namespace desklibs_test {
namespace {

using FileOperation = LibraryCalls;

// The values are the function numbers the library is called with, so the order is fixed: a name
// added or moved in the middle would make the later ones call the wrong function.
enum FileFunction {
  kExistFile = 0,
  kDeleteFile,
  kCopyFile,
  kGetCreationTime,
  kGetLastAccessTime,
  kGetLastWriteTime,
  kGetFileSize,
  kExistFolder,
  kCreateFolder,
  kDeleteFolder,
  kGetFileList,
  kGetFileListRecursive,
  kGetFolderList,
};

TEST_F(FileOperation, TestsOfFilesAndFoldersAndTheirSizes)
{
  Touch("dir/a.txt", "12345");
  Touch("dir/empty.bin", "");
  struct Case {
    const char* path;
    bool file, folder, sized;
    int size;
  };
  // An empty file and a missing one both give size 0; only the returned bool tells them apart.
  const Case cases[] = {
      {"dir/a.txt", true, false, true, 5},     {"DIR/A.TXT", true, false, true, 5},  // names are matched ignoring case
      {"dir/empty.bin", true, false, true, 0}, {"dir", false, true, false, 0},
      {"dir/", false, true, false, 0},         {"missing", false, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(CallBool("FileOperation", kExistFile, {Text(Sys(c.path))}), c.file);
    EXPECT_EQ(CallBool("FileOperation", kExistFolder, {Text(Sys(c.path))}), c.folder);
    CHLLValue size = RefInt();
    EXPECT_EQ(CallBool("FileOperation", kGetFileSize, {Text(Sys(c.path)), size}), c.sized);
    EXPECT_EQ(*size.GetRefInt(), c.size);
    size.Release();
  }
  // The functions are numbered 0 to 12, so 13 is the first number without one.
  EXPECT_EQ(Call("FileOperation", 13, {}).type, -1);
}

TEST_F(FileOperation, CopyTakesTheNewFileFirstAndDeleteRemovesIt)
{
  Touch("old.txt", "existing");
  // The target starts out longer than the source, so leftover bytes would show if the copy did not
  // cut it to the new length.
  Touch("new.txt", "to be replaced by a longer text");
  EXPECT_TRUE(CallBool("FileOperation", kCopyFile, {Text(Sys("new.txt")), Text(Sys("old.txt"))}));
  EXPECT_EQ(Slurp("new.txt"), "existing");
  EXPECT_EQ(Slurp("old.txt"), "existing");
  EXPECT_FALSE(CallBool("FileOperation", kCopyFile, {Text(Sys("x.txt")), Text(Sys("missing.txt"))}));
  EXPECT_FALSE(CallBool("FileOperation", kCopyFile, {Text(Sys("x.txt")), Text(sys)})) << "a folder is no file";
  // The failed copies must not leave an empty target behind.
  EXPECT_FALSE(std::filesystem::exists(root / "x.txt"));

  EXPECT_TRUE(CallBool("FileOperation", kDeleteFile, {Text(Sys("new.txt"))}));
  EXPECT_FALSE(CallBool("FileOperation", kDeleteFile, {Text(Sys("new.txt"))}));
}

TEST_F(FileOperation, FileTimesComeInLocalTimeAndFoldersGiveZeros)
{
  Touch("t.txt");
  // 2021-03-04 05:06:07 local time, a Thursday.
  std::tm when{};
  // Years count from 1900 and months from 0, so 121 and 2 stand for March 2021.
  when.tm_year = 121;
  when.tm_mon = 2;
  when.tm_mday = 4;
  when.tm_hour = 5;
  when.tm_min = 6;
  when.tm_sec = 7;
  // A negative value has mktime work out itself whether summer time applies on that date.
  when.tm_isdst = -1;
  const time_t t = std::mktime(&when);
  // The first entry sets the access time and the second the write time.
  const struct timeval times[2] = {{t, 0}, {t, 0}};
  ASSERT_EQ(::utimes((root / "t.txt").c_str(), times), 0);

  auto timeOf = [&](int fn, const std::string& path, std::vector<int>& fields) {
    CHLLArgs args{Text(path)};
    // The seven fields start at -7, a value no result has, so a field the library leaves alone is
    // noticed.
    for (int i = 0; i < 7; ++i) args.push_back(RefInt(-7));
    // The call takes the argument list by move, so this copy is what the fields are read from and
    // released through.
    CHLLArgs kept = args;  // the records share their pages
    bool ok = CallBool("FileOperation", fn, std::move(args));
    fields.clear();
    for (int i = 1; i <= 7; ++i) fields.push_back(*kept[size_t(i)].GetRefInt());
    for (CHLLValue& v : kept) v.Release();
    return ok;
  };
  std::vector<int> fields;
  EXPECT_TRUE(timeOf(kGetLastWriteTime, Sys("t.txt"), fields));
  // The order is year, month, day, day of the week, hour, minute, second. The first 4 is the day
  // and the second is Thursday, counted from Sunday as 0.
  EXPECT_EQ(fields, (std::vector<int>{2021, 3, 4, 4, 5, 6, 7}));
  EXPECT_TRUE(timeOf(kGetLastAccessTime, Sys("t.txt"), fields));
  EXPECT_EQ(fields, (std::vector<int>{2021, 3, 4, 4, 5, 6, 7}));
  EXPECT_TRUE(timeOf(kGetCreationTime, Sys("t.txt"), fields));
  // utimes cannot set the creation time, so only a lower bound for the year can be checked.
  EXPECT_GE(fields[0], 2021);
  // A folder and a missing file fail alike, and the fields are overwritten with zeros rather than
  // left at -7.
  for (const std::string& path : {sys, Sys("missing.txt")}) {
    for (int fn : {kGetCreationTime, kGetLastAccessTime, kGetLastWriteTime}) {
      EXPECT_FALSE(timeOf(fn, path, fields)) << path;
      EXPECT_EQ(fields, std::vector<int>(7, 0)) << path;
    }
  }
}

TEST_F(FileOperation, CreateFolderMakesEveryLevel)
{
  EXPECT_TRUE(CallBool("FileOperation", kCreateFolder, {Text(Sys("a/b/c/"))}));
  EXPECT_TRUE(std::filesystem::is_directory(root / "a/b/c"));
  EXPECT_TRUE(CallBool("FileOperation", kCreateFolder, {Text(Sys("a/b"))})) << "an existing folder";
  Touch("file");
  // A plain file stands where a parent folder would have to be, so the level below it cannot be
  // made.
  EXPECT_FALSE(CallBool("FileOperation", kCreateFolder, {Text(Sys("file/sub"))}));
}

TEST_F(FileOperation, DeleteFolderStopsAtAHiddenFileAndKeepsWhatItDeleted)
{
  // Sub-folders go first in sorted order: "a" is emptied and removed, "b" holds a hidden
  // file and stops the deletion before "c" and the folder's own files.
  Touch("tree/a/one.txt");
  Touch("tree/a/deep/two.txt");
  Touch("tree/b/.hidden");
  Touch("tree/b/seen.txt");
  Touch("tree/c/three.txt");
  Touch("tree/own.txt");
  EXPECT_FALSE(CallBool("FileOperation", kDeleteFolder, {Text(Sys("tree"))}));
  EXPECT_FALSE(std::filesystem::exists(root / "tree/a"));
  // The visible file goes before the folder's removal fails, and the failure does not bring it
  // back.
  EXPECT_FALSE(std::filesystem::exists(root / "tree/b/seen.txt"));
  EXPECT_TRUE(std::filesystem::exists(root / "tree/b/.hidden"));
  EXPECT_TRUE(std::filesystem::exists(root / "tree/c/three.txt"));
  EXPECT_TRUE(std::filesystem::exists(root / "tree/own.txt"));

  std::filesystem::remove(root / "tree/b/.hidden");
  // With the hidden file gone the same call finishes what the first one left, also with a
  // separator at the end of the path.
  EXPECT_TRUE(CallBool("FileOperation", kDeleteFolder, {Text(Sys("tree\\"))}));
  EXPECT_FALSE(std::filesystem::exists(root / "tree"));
  EXPECT_FALSE(CallBool("FileOperation", kDeleteFolder, {Text(Sys("tree"))}));
}

TEST_F(FileOperation, DeleteFolderRemovesLinksWithoutFollowingThem)
{
  Touch("outside/keep.txt");
  Touch("tree/file.txt");
  // If the deletion went into the link as into a sub-folder, it would empty the folder outside the
  // tree.
  std::filesystem::create_directory_symlink(root / "outside", root / "tree/link");
  EXPECT_TRUE(CallBool("FileOperation", kDeleteFolder, {Text(Sys("tree"))}));
  EXPECT_FALSE(std::filesystem::exists(root / "tree"));
  EXPECT_TRUE(std::filesystem::exists(root / "outside/keep.txt"));
}

TEST_F(FileOperation, DeleteFolderRefusesGuardedFoldersAndTheFoldersHoldingThem)
{
  Touch("game/save/data.sav");
  Touch("game/other/x.txt");
  const std::string save = Sys("game/save");
  fileoperation::SetFolderGuard([save] { return std::vector<std::string>{save}; });
  const auto cwd = std::filesystem::current_path();
  // The current folder is refused too, which protects "game/other" although the guard does not
  // name it; "game" holds both.
  std::filesystem::current_path(root / "game/other");
  for (const char* path : {"game/save", "game/save/", "game", "game/other"}) {
    EXPECT_FALSE(CallBool("FileOperation", kDeleteFolder, {Text(Sys(path))})) << path;
  }
  // These name the same kinds of place indirectly: the current folder itself, the top of the file
  // system, and the fixture's root two levels up.
  EXPECT_FALSE(CallBool("FileOperation", kDeleteFolder, {Text(".")}));
  EXPECT_FALSE(CallBool("FileOperation", kDeleteFolder, {Text("\\")}));
  EXPECT_FALSE(CallBool("FileOperation", kDeleteFolder, {Text("..\\..")}));
  // Restored before the checks, since the current folder belongs to the whole process and later
  // tests would inherit it.
  std::filesystem::current_path(cwd);
  fileoperation::SetFolderGuard(nullptr);
  EXPECT_TRUE(std::filesystem::exists(root / "game/save/data.sav"));
  EXPECT_TRUE(std::filesystem::exists(root / "game/other/x.txt"));
  // The folder refused above can now be deleted, so it was the guard that held it.
  EXPECT_TRUE(CallBool("FileOperation", kDeleteFolder, {Text(Sys("game/save"))}));
}

TEST_F(FileOperation, ListingsFillArraysOfExactlyTheirLength)
{
  Touch("dir/b.txt");
  Touch("dir/a.txt");
  Touch("dir/.hidden");
  Touch("dir/sub/z.txt");
  Touch("dir/.hsub/y.txt");
  struct Case {
    int fn;
    const char* folder;
    std::vector<std::string> expected;
  };
  const std::string d = Sys("dir") + "\\";
  // Plain listings give bare names, the recursive one full paths with the sub-folders' files ahead
  // of the folder's own. Hidden files are left out, but hidden folders are listed and searched. A
  // missing folder, or a file in its place, gives an empty list and still succeeds.
  const Case cases[] = {
      {kGetFileList, "dir", {"a.txt", "b.txt"}},
      {kGetFileList, "missing", {}},
      {kGetFileList, "dir/sub/z.txt", {}},
      {kGetFolderList, "dir", {".hsub", "sub"}},
      {kGetFolderList, "missing", {}},
      {kGetFileListRecursive, "dir", {d + ".hsub\\y.txt", d + "sub\\z.txt", d + "a.txt", d + "b.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    // The array starts with three entries, more than some results and fewer than others, so it has
    // to shrink as well as grow.
    CHLLValue array = StringArray({"stale", "entries", "here"});
    EXPECT_TRUE(CallBool("FileOperation", c.fn, {Text(Sys(c.folder)), array}));
    EXPECT_EQ(Items(array), c.expected);
    array.Release();
  }
  EXPECT_FALSE(CallBool("FileOperation", kGetFileList, {Text(Sys("dir")), Int(3)})) << "no array";
}

}  // namespace
}  // namespace desklibs_test
