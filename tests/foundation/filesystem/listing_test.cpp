/*
 * Checks folder listings, existence queries and folder creation against small trees built on disk.
 * The expected lists are compared in order, so sorting is part of what is tested and not only the
 * set of names. The same order decides which entry a wildcard query looks at, because such a query
 * takes its answer from the first match.
 */
#include <gtest/gtest.h>

#include "foundation/filesystem/file_functions.h"
#include "foundation/filesystem/find_file.h"
#include "temp_folder.h"

namespace {

class Listing : public TempFolder {};

TEST_F(Listing, FlatListsAreSortedBytewise)
{
  // Byte order puts 'B' (0x42) before '_' (0x5F) before 'a' (0x61), and "a" before the longer
  // "ab". ".hidden" is missing from the file list, whereas ".hdir" does appear among the folders.
  for (const char* n : {"b.txt", "B.txt", "a", "ab", ".hidden", "_x"}) Touch(n);
  for (const char* d : {"dir2", ".hdir", "Dir1"}) std::filesystem::create_directories(root / d);
  std::vector<std::string> names;
  filesystem::FindFiles(sys, names);
  EXPECT_EQ(names, (std::vector<std::string>{"B.txt", "_x", "a", "ab", "b.txt"}));
  filesystem::FindFolders(sys, names);
  EXPECT_EQ(names, (std::vector<std::string>{".hdir", "Dir1", "dir2"}));
  // The vector still holds the folders from the call before; a folder that does not exist must
  // leave it empty and not keep old results.
  filesystem::FindFiles(sys + "\\missing", names);
  EXPECT_TRUE(names.empty());
}

TEST_F(Listing, RecursiveOrder)
{
  Touch("z.txt");
  Touch("a/b.txt");
  Touch("a/c/d.txt");
  Touch("a/c/g/h.txt");
  Touch("e/f.txt");
  std::vector<std::string> paths;
  filesystem::FindFoldersRecursive(sys, paths);
  // A parent comes before its children, so the list can be used to create folders from front to
  // back.
  EXPECT_EQ(paths, (std::vector<std::string>{sys + "\\a", sys + "\\a\\c", sys + "\\a\\c\\g", sys + "\\e"}));
  // Sub-folders' files first at every level, the folder's own last.
  filesystem::FindFilesRecursive(sys, paths);
  EXPECT_EQ(paths, (std::vector<std::string>{sys + "\\a\\c\\g\\h.txt", sys + "\\a\\c\\d.txt", sys + "\\a\\b.txt",
                                             sys + "\\e\\f.txt", sys + "\\z.txt"}));
}

TEST_F(Listing, ExistenceAndAttributes)
{
  Touch("f.txt");
  Touch(".h.txt");
  std::filesystem::create_directories(root / "dir");
  // The flags are the expected answers for a file, a folder and a hidden file. Paths may hold
  // wildcards.
  struct Case {
    std::string path;
    bool file, folder, hidden;
  } cases[] = {
      {sys + "\\f.txt", true, false, false}, {sys + "\\F.TXT", true, false, false},
      {sys + "\\dir", false, true, false},   {sys + "\\.h.txt", true, false, true},
      {sys + "\\*.txt", true, false, true},  // first match is ".h.txt"
      {sys + "\\d*", false, true, false},    {sys + "\\nothing", false, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(filesystem::IsFileExist(c.path), c.file) << c.path;
    EXPECT_EQ(filesystem::IsFolderExist(c.path), c.folder) << c.path;
    EXPECT_EQ(filesystem::IsHiddenFile(c.path), c.hidden) << c.path;
    EXPECT_FALSE(filesystem::IsSystemFile(c.path)) << c.path;
  }
}

TEST_F(Listing, CreateFolderTreeAndFindFile)
{
  EXPECT_TRUE(filesystem::CreateFolderTree(sys + "\\x\\y\\z"));
  EXPECT_TRUE(std::filesystem::is_directory(root / "x/y/z"));
  // Folders that are there already count as success, and so does a bare drive root, where nothing
  // is left to create.
  EXPECT_TRUE(filesystem::CreateFolderTree(sys + "\\x\\y"));
  EXPECT_TRUE(filesystem::CreateFolderTree("C:\\"));
  Touch("file");
  // "file" is a regular file, so no folder can be made below it.
  EXPECT_FALSE(filesystem::CreateFolderTree(sys + "\\file\\sub"));

  filesystem::CFindFile find;
  std::string name;
  // FindNext has nothing to continue before a FindFirst has succeeded.
  EXPECT_FALSE(find.FindNext(name));
  // Files and folders come in one sorted run: "file", then "x" from the tree created above.
  ASSERT_TRUE(find.FindFirst(sys + "\\*", name));
  EXPECT_EQ(name, "file");
  ASSERT_TRUE(find.FindNext(name));
  EXPECT_EQ(name, "x");
  EXPECT_TRUE(find.Current().folder);
  EXPECT_FALSE(find.FindNext(name));
  EXPECT_FALSE(find.FindFirst(sys + "\\*.none", name));
  // The failed FindFirst has ended the earlier search, so there is nothing left to step through.
  EXPECT_FALSE(find.FindNext(name));
}

}  // namespace
