/*
 * Checks where the program keeps its user files and how the small settings files there are read.
 * CKorv4xPath takes the game name and the base folders in Init and derives the user folder from
 * them, guided by an optional setting file in the game folder. The other tests cover the two
 * system variable maps and the screenshot settings, which are saved and loaded as small binary
 * files. Throughout, a file with a wrong signature, version, value or length counts as if it were
 * not there.
 */
#include <gtest/gtest.h>

#include "platform/fs/path.h"
#include "shell/folders/korv4x_path.h"
#include "shell/folders/screenshot_files.h"
#include "shell/folders/system_variable.h"
#include "tests/shell/support/shell_test_support.h"
#include "testsupport/writers/folder_file_writer.h"

namespace {

using korv40::CKorv4xPath;
using shell_test::TempFolder;

using testsupport::writers::SettingFile;

// Only choices 1 and 2 in an intact version 0 file move the user folder away from "data";
// everything else falls back to it.
TEST(Korv4xPath, SaveFolderChoicePicksTheBase)
{
  struct Case {
    const char* name;
    std::string setting;  // empty: no file
    const char* base;     // "data", "config" or "game"
  };
  const Case cases[] = {
      {"no file", "", "data"},
      {"choice 0", SettingFile(0, 0), "data"},
      {"choice 1", SettingFile(0, 1), "config"},
      {"choice 2", SettingFile(0, 2), "game"},
      {"version 1", SettingFile(1, 1), "data"},
      {"choice 3", SettingFile(0, 3), "data"},
      {"bad signature", SettingFile(0, 1, "SFSX"), "data"},
      {"short file", SettingFile(0, 1).substr(0, 11), "data"},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    if (!c.setting.empty()) folder.Write("game/InstallInfo/SaveFolderSetting.ini", c.setting);
    // The first case writes no file, so the game folder has to be made here.
    std::filesystem::create_directories(folder.Path() / "game");
    CKorv4xPath path;
    ASSERT_TRUE(path.Init("Game", folder.System("game"), folder.System("data"), folder.System("config")));
    std::string game = folder.System("game") + "\\";
    EXPECT_EQ(path.GetGameFolder(), game) << c.name;
    EXPECT_EQ(path.GetStartFolder(), game) << c.name;
    // Choice 2 uses the game folder itself, with no subfolder; the other bases get the two folder
    // levels below them.
    std::string expected =
        std::string(c.base) == "game" ? game : folder.System(std::string(c.base) + "/ZureruvUrer/Game") + "\\";
    EXPECT_EQ(path.GetUserFolder(), expected) << c.name;
    if (std::string(c.base) != "game") {
      EXPECT_TRUE(std::filesystem::is_directory(folder.Path() / c.base / "ZureruvUrer" / "Game")) << c.name;
    }
  }
}

TEST(Korv4xPath, TheGameNameIsOneFolderUnderTheUserFolder)
{
  TempFolder folder;
  std::filesystem::create_directories(folder.Path() / "game");
  // Names with separators, a drive or only dots, which would climb out of the user folder if they
  // were joined to the path as they are.
  for (const char* name : {"..\\..\\x", "../../y", "C:\\z", ".."}) {
    CKorv4xPath path;
    ASSERT_TRUE(path.Init(name, folder.System("game"), folder.System("data"), ""));
    const std::string user = path.GetUserFolder();
    const std::string inside = folder.System("data/ZureruvUrer") + "\\";
    // Stops here on a mismatch, because the next line cuts the string at that length.
    ASSERT_EQ(user.substr(0, inside.size()), inside) << name;
    EXPECT_EQ(platform::fs::Split(user.substr(inside.size())).names.size(), 1u) << name;
  }
  // Nothing was made beside the maker's folder.
  std::vector<std::string> made;
  for (const auto& e : std::filesystem::directory_iterator(folder.Path() / "data")) made.push_back(e.path().filename());
  EXPECT_EQ(made, std::vector<std::string>{"ZureruvUrer"});
  // Four names must give four folders, so no two of them may end up as the same name.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path() / "data/ZureruvUrer"), {}), 4);
}

TEST(Korv4xPath, EmptyBeforeInitAndOneTrailingSeparator)
{
  CKorv4xPath path;
  EXPECT_STREQ(path.GetGameFolder(), "");
  EXPECT_STREQ(path.GetUserFolder(), "");
  // Two trailing separators shrink to one, the separator inside the path stays, and a missing one
  // is added.
  EXPECT_EQ(korv40::WithOneSeparator("a\\b\\\\"), "a\\b\\");
  EXPECT_EQ(korv40::WithOneSeparator("a\\b"), "a\\b\\");
  // A trailing trail byte 0x5C (表) is not a separator.
  std::string hyou = common::ToSjis("表");
  EXPECT_EQ(korv40::WithOneSeparator("a\\" + hyou), "a\\" + hyou + "\\");
}

TEST(SystemVariable, TwoIndependentMapsInByteOrder)
{
  korv40::CSystemVariable vars;
  EXPECT_STREQ(vars.Get("absent"), "");
  EXPECT_FALSE(vars.Exists("absent"));
  EXPECT_EQ(vars.GetCount(), 0);

  // Set out of order, so reading by index shows the sorting.
  vars.Set("b", "B");
  vars.Set("a", "A");
  vars.Set("\x82\xA0", "high");  // a code page 932 name sorts after ASCII bytes
  EXPECT_STREQ(vars.GetValueAt(0), "A");
  EXPECT_STREQ(vars.GetValueAt(1), "B");
  EXPECT_STREQ(vars.GetValueAt(2), "high");
  // An index past the end or below 0 gives an empty string instead of failing.
  EXPECT_STREQ(vars.GetValueAt(3), "");
  EXPECT_STREQ(vars.GetValueAt(-1), "");
  // Setting an existing name replaces its value and adds no entry: of the three names, two remain
  // after the erase below.
  vars.Set("a", "A2");
  EXPECT_STREQ(vars.Get("a"), "A2");
  vars.Erase("a");
  EXPECT_FALSE(vars.Exists("a"));
  EXPECT_EQ(vars.GetCount(), 2);

  EXPECT_EQ(vars.GetCount2(), 0);
  // The same name in the second map has its own value, and erasing it there leaves the first map
  // as it was.
  vars.Set2("b", "second");
  EXPECT_STREQ(vars.Get2("b"), "second");
  EXPECT_STREQ(vars.Get("b"), "B");
  vars.Erase2("b");
  EXPECT_FALSE(vars.Exists2("b"));
  EXPECT_TRUE(vars.Exists("b"));
}

}  // namespace

namespace {

TEST(ScreenshotFiles, RoundTripAndDamagedFilesCountAsAbsent)
{
  shell_test::TempFolder folder;
  std::string settings = folder.System("Save") + "\\";
  korv40::CScreenshotFolderPath path;
  EXPECT_FALSE(path.Load(settings));
  path.SetFolder("\\home\\pictures");
  ASSERT_TRUE(path.Save(settings));
  // Signature and version take 4 bytes each; the folder has 14 characters and its ending zero,
  // which makes 15, so 23 in all.
  EXPECT_EQ(std::filesystem::file_size(folder.Path() / "Save/ScreenshotFolderPath.sav"), 4u + 4u + 15u);
  korv40::CScreenshotFolderPath loaded;
  ASSERT_TRUE(loaded.Load(settings));
  EXPECT_EQ(loaded.GetFolder(), "\\home\\pictures");

  // Each literal holds zero bytes, so its length must be given; without it the string would end at
  // the first one.
  const std::string damaged[] = {
      std::string("SSF\0\1\0\0\0x\0", 10),  // version 1
      std::string("SSX\0\0\0\0\0x\0", 10),  // signature
      std::string("SSF\0\0\0\0\0x", 9),     // folder without its end
      std::string("SSF\0\0\0", 6),          // short version
  };
  for (const std::string& bytes : damaged) {
    folder.Write("Save/ScreenshotFolderPath.sav", bytes);
    EXPECT_FALSE(loaded.Load(settings));
    // A failed load keeps the folder read before.
    EXPECT_EQ(loaded.GetFolder(), "\\home\\pictures");
  }

  // No such file has been saved yet, so the load fails; after Save below it succeeds.
  EXPECT_FALSE(korv40::CScreenshotSaveType::Load(settings));
  ASSERT_TRUE(korv40::CScreenshotSaveType::Save(settings));
  EXPECT_TRUE(korv40::CScreenshotSaveType::Load(settings));
  // Signature and version are right, but the last four bytes hold 1, which is not accepted.
  folder.Write("Save/ScreenshotSaveType.sav", std::string("SST\0\0\0\0\0\1\0\0\0", 12));
  EXPECT_FALSE(korv40::CScreenshotSaveType::Load(settings));
}

}  // namespace
