// Fuzz seeds of the folder settings files (written by write-fuzz-seeds) match their
// writers and read as meant.
#include <gtest/gtest.h>

#include "shell/folders/korv4x_path.h"
#include "shell/folders/screenshot_files.h"
#include "testsupport/fakes/machine_seeds.h"

namespace {

// First compares the stored seed files with what the writers produce now, so a change of format
// shows up as a difference, then reads each seed to check that it is accepted or refused as its
// name says.
TEST(FolderFuzzSeeds, MatchTheWritersAndReadAsMeant)
{
  const testsupport::seeds::SeedFiles saveFolder = testsupport::fakes::SaveFolderSeeds();
  const testsupport::seeds::SeedFiles screenshot = testsupport::fakes::ScreenshotSeeds();
  EXPECT_EQ(testsupport::seeds::CheckSeedCorpus("save_folder_setting", saveFolder), std::vector<std::string>{});
  EXPECT_EQ(testsupport::seeds::CheckSeedCorpus("screenshot_settings", screenshot), std::vector<std::string>{});

  for (const auto& [name, bytes] : saveFolder) {
    korv40::CSaveFolderSetting setting;
    // Choices by name are accepted except choice3.ini; trailing.ini is accepted as well, and any
    // other seed must be refused.
    const bool whole = name.starts_with("choice") && name != "choice3.ini";
    EXPECT_EQ(setting.FromBytes(bytes.data(), bytes.size()), whole || name == "trailing.ini") << name;
  }
  for (const auto& [name, bytes] : screenshot) {
    korv40::CScreenshotFolderPath path;
    // The same seeds go through both screenshot readers, so each one must also refuse the files
    // meant for the other.
    EXPECT_EQ(path.FromBytes(bytes.data(), bytes.size()), name == "folder.sav" || name == "folder_sjis.sav") << name;
    EXPECT_EQ(korv40::CScreenshotSaveType::FromBytes(bytes.data(), bytes.size()), name == "type.sav") << name;
  }
}

}  // namespace
