// The definition-text fuzz seeds that include files, read in the include folder the fuzz
// entry point lays out: each as the text file and as an include of another one.
#include <gtest/gtest.h>

#include <filesystem>

#include "datafiles/definitions/define_data.h"
#include "datafiles/definitions/error_log.h"
#include "datafiles/deftext/definition_text.h"
#include "foundation/common/sjis.h"
#include "testsupport/seeds/include_fixtures.h"
#include "testsupport/seeds/seed_corpus.h"

namespace {

using namespace exfile;

struct SeedCase {
  const char* seed;
  bool ok;
  const char* message;  // a part of the log; "" for an empty log
};

TEST(DefinitionIncludeSeeds, ReachTheIncludeFolderAsMeant)
{
  const testsupport::seeds::IncludeFolder folder = testsupport::seeds::DefinitionIncludeFolder();
  testsupport::seeds::SeedFiles corpus;
  for (const auto& [name, text] : folder.seeds) corpus.emplace_back(name, testsupport::seeds::SeedBytes(text));
  EXPECT_EQ(testsupport::seeds::CheckSeedCorpus("definition_text", corpus), std::vector<std::string>{});

  const SeedCase cases[] = {
      {"include_tree.txt", true, ""},
      {"include_self.txt", false, "#includの再帰宣言が検出されました"},
      {"include_back.txt", false, "#includの再帰宣言が検出されました"},
      {"include_missing.txt", false, "#includに指定されたファイルが存在しません"},
      {"include_broken.txt", false, "式の構文が正しくありません"},
  };
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() /
      ("deftext_include_seeds_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  for (const SeedCase& c : cases) {
    SCOPED_TRACE(c.seed);
    std::filesystem::remove_all(root);
    testsupport::seeds::LayOut(folder, root);
    for (const auto& [name, bytes] : folder.seeds)
      if (name == c.seed) testsupport::seeds::LayOut({{{"fuzz.txt", bytes}}, {}}, root);
    for (const char* start : {"fuzz.txt", "with_input.txt"}) {
      CDefineDataFactory factory;
      CDebugOutputWrapper log;
      EXPECT_EQ(LoadDefinitionTextFile((root / start).string(), factory, &log), c.ok) << start;
      const std::string text = common::ToUtf8(log.Text());
      if (*c.message) {
        EXPECT_NE(text.find(c.message), std::string::npos) << text;
      } else {
        EXPECT_EQ(text, "");
        // Constants of the nested includes reached the including text.
        ASSERT_NE(factory.FindDefine("x"), nullptr);
        EXPECT_EQ(factory.FindDefine("x")->GetInt(0), 1);
        ASSERT_NE(factory.FindDefine("inner"), nullptr);
        EXPECT_EQ(factory.FindDefine("inner")->GetInt(0), 3);
      }
    }
  }
  std::filesystem::remove_all(root);
}

}  // namespace
