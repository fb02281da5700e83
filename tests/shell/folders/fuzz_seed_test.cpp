// Fuzz seeds of the folder settings files: the save-folder choice as the tests write it,
// and the screenshot files as the runtime itself writes them, each with damaged variants.
#include <gtest/gtest.h>

#include "shell/folders/korv4x_path.h"
#include "shell/folders/screenshot_files.h"
#include "testsupport/seeds/seed_corpus.h"
#include "tests/shell/folders/folder_file_writer.h"
#include "tests/shell/support/shell_test_support.h"

namespace {

using foldertest::SettingFile;
using testsupport::SeedBytes;

testsupport::SeedFiles SaveFolderSeeds()
{
  return {{"choice0.ini", SeedBytes(SettingFile(0, 0))},
          {"choice1.ini", SeedBytes(SettingFile(0, 1))},
          {"choice2.ini", SeedBytes(SettingFile(0, 2))},
          {"choice3.ini", SeedBytes(SettingFile(0, 3))},
          {"version1.ini", SeedBytes(SettingFile(1, 1))},
          {"signature.ini", SeedBytes(SettingFile(0, 1, "SFSX"))},
          {"short.ini", SeedBytes(SettingFile(0, 1).substr(0, 11))},
          {"trailing.ini", SeedBytes(SettingFile(0, 2) + "more")}};
}

std::vector<uint8_t> Saved(const shelltest::TempFolder& folder, const char* name)
{
  return SeedBytes(folder.Read(name));
}

testsupport::SeedFiles ScreenshotSeeds()
{
  shelltest::TempFolder folder;
  const std::string settings = folder.System() + "\\";
  korv40::CScreenshotFolderPath path;
  path.SetFolder("\\home\\pictures");
  path.Save(settings);
  testsupport::SeedFiles seeds = {{"folder.sav", Saved(folder, korv40::CScreenshotFolderPath::kFileName)}};
  path.SetFolder(common::ToSjis("\\home\\写真"));
  path.Save(settings);
  seeds.emplace_back("folder_sjis.sav", Saved(folder, korv40::CScreenshotFolderPath::kFileName));
  korv40::CScreenshotSaveType::Save(settings);
  seeds.emplace_back("type.sav", Saved(folder, korv40::CScreenshotSaveType::kFileName));
  std::vector<uint8_t> cut = seeds[0].second;
  cut.pop_back();  // the folder without its end
  seeds.emplace_back("folder_cut.sav", cut);
  seeds.emplace_back("type_1.sav", SeedBytes(std::string("SST\0\0\0\0\0\1\0\0\0", 12)));
  seeds.emplace_back("version1.sav", SeedBytes(std::string("SSF\0\1\0\0\0x\0", 10)));
  seeds.emplace_back("no_signature_end.sav", SeedBytes("SSFSSTSSF"));
  return seeds;
}

TEST(FolderFuzzSeeds, MatchTheWritersAndReadAsMeant)
{
  const testsupport::SeedFiles saveFolder = SaveFolderSeeds();
  const testsupport::SeedFiles screenshot = ScreenshotSeeds();
  EXPECT_EQ(testsupport::CheckSeedCorpus("save_folder_setting", saveFolder), std::vector<std::string>{});
  EXPECT_EQ(testsupport::CheckSeedCorpus("screenshot_settings", screenshot), std::vector<std::string>{});

  for (const auto& [name, bytes] : saveFolder) {
    korv40::CSaveFolderSetting setting;
    const bool whole = name.starts_with("choice") && name != "choice3.ini";
    EXPECT_EQ(setting.FromBytes(bytes.data(), bytes.size()), whole || name == "trailing.ini") << name;
  }
  for (const auto& [name, bytes] : screenshot) {
    korv40::CScreenshotFolderPath path;
    EXPECT_EQ(path.FromBytes(bytes.data(), bytes.size()), name == "folder.sav" || name == "folder_sjis.sav")
        << name;
    EXPECT_EQ(korv40::CScreenshotSaveType::FromBytes(bytes.data(), bytes.size()), name == "type.sav") << name;
  }
}

}  // namespace
