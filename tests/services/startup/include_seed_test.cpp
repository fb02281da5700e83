// The start-up fuzz seeds that include files, read in the include folder the fuzz entry
// point lays out: each as the start-up file and as an include of another one.
#include <gtest/gtest.h>

#include "services/startup/ini_file.h"
#include "tests/shell/support/shell_test_support.h"
#include "testsupport/seeds/include_fixtures.h"
#include "testsupport/seeds/seed_corpus.h"

namespace {

struct SeedCase {
  const char* seed;
  bool ok;
  const char* message;  // a part of the first message; "" for none
};

TEST(StartupIncludeSeeds, ReachTheIncludeFolderAsMeant)
{
  const testsupport::seeds::IncludeFolder folder = testsupport::seeds::StartupIncludeFolder();
  testsupport::seeds::SeedFiles corpus;
  for (const auto& [name, text] : folder.seeds) corpus.emplace_back(name, testsupport::seeds::SeedBytes(text));
  EXPECT_EQ(testsupport::seeds::CheckSeedCorpus("startup_ini", corpus), std::vector<std::string>{});

  const SeedCase cases[] = {
      {"include_tree.ini", true, ""},
      {"include_self.ini", false, "self.inc 】は読み込み中のファイルをインクルードしています"},
      {"include_back.ini", false, "】は読み込み中のファイルをインクルードしています"},
      {"include_missing.ini", false, "gone.inc 】の読み込みに失敗しました"},
      {"include_broken.ini", false, "broken.inc 】解析エラー"},
  };
  for (const SeedCase& c : cases) {
    SCOPED_TRACE(c.seed);
    shell_test::TempFolder game;
    testsupport::seeds::LayOut(folder, game.Path());
    std::string text;
    for (const auto& [name, bytes] : folder.seeds)
      if (name == c.seed) text = bytes;
    game.Write("BrenvikStart.ini", text);
    game.Write("fuzz.inc", text);
    for (const char* start : {"BrenvikStart.ini", "with_input.ini"}) {
      shell_test::NoticeRecorder notices;
      startup::CIniFile ini;
      EXPECT_EQ(ini.Parse(game.System(start)), c.ok) << start;
      const std::vector<std::string> shown = notices.Texts();
      if (*c.message) {
        ASSERT_FALSE(shown.empty()) << start;
        EXPECT_NE(shown.front().find(c.message), std::string::npos) << shown.front();
      } else {
        EXPECT_TRUE(shown.empty()) << start;
        // Every file of the tree was read: the nested, the deeper and the optional one.
        EXPECT_STREQ(ini.GetGameName(), "Included");
        EXPECT_STREQ(ini.GetCodeName(), "deep.wex");
        EXPECT_STREQ(ini.GetSaveFolder(), "Optional");
        EXPECT_EQ(ini.GetLoadDLLList(), (std::vector<std::string>{"x.dll", "a.dll"}));
      }
    }
  }
}

}  // namespace
