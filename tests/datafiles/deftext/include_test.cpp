/*
 * Loads definition text from real files to check how #include finds, reads and refuses other
 * files. Each test writes its files into a fresh temporary folder, parses one of them by name and
 * looks at the definitions or the log. Paths are resolved from the folder of the file that holds
 * the #include, and constants flow both into and out of the included text.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "test_support.h"

using namespace exfile;

namespace {

// A temporary folder of definition text files, removed afterwards.
class IncludeTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    // The test name in the path keeps tests that run at the same time out of each other's folder.
    m_root = std::filesystem::temp_directory_path() /
             ("deftext_include_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an aborted run may have left, since TearDown did not run then.
    std::filesystem::remove_all(m_root);
    std::filesystem::create_directories(m_root / "sub");
  }
  void TearDown() override { std::filesystem::remove_all(m_root); }

  void Write(const std::string& name, const std::string& text)
  {
    // Binary mode keeps line ends as given. The temporary stream closes at the end of the
    // statement, so the file is complete before it is parsed.
    std::ofstream(m_root / name, std::ios::binary) << text;
  }
  std::string PathOf(const std::string& name) { return (m_root / name).string(); }

  deftext_test::ParseResult Parse(const std::string& name, CDefineDataFactory& f)
  {
    CDebugOutputWrapper log;
    deftext_test::ParseResult r;
    r.ok = LoadDefinitionTextFile(PathOf(name), f, &log);
    r.log = common::ToUtf8(log.Text());
    return r;
  }

  std::filesystem::path m_root;
};

}  // namespace

TEST_F(IncludeTest, IncludesAreRelativeToTheIncludingFile)
{
  // After C++ unescaping the file holds two backslashes, which the scanner's string escape reduces
  // to one. second.txt is found in sub because first.txt, which names it, lies there.
  Write("main.txtex", "#include \"sub\\\\first.txt\"\nx = A y = B");
  Write("sub/first.txt", "const int A = 1 #include \"second.txt\"");
  Write("sub/second.txt", "const int B = (A + 1)");
  // A constant of an included file is known to the text that follows the include.
  CDefineDataFactory f;
  auto r = Parse("main.txtex", f);
  ASSERT_TRUE(r.ok) << r.log;
  EXPECT_EQ(f.FindDefine("x")->GetInt(0), 1);
  EXPECT_EQ(f.FindDefine("y")->GetInt(0), 2);
}

TEST_F(IncludeTest, RefusesRepeatedMissingAndMalformedIncludes)
{
  Write("self.txt", "#include \"self.txt\"");
  // A second include of the same file is refused even without a cycle, whether directly or through
  // another file as in viaother.txt.
  Write("twice.txt", "#include \"a.txt\" #include \"a.txt\"");
  Write("viaother.txt", "#include \"a.txt\" #include \"b.txt\"");
  Write("a.txt", "a = 1");
  Write("b.txt", "#include \"a.txt\"");
  Write("missing.txt", "#include \"nothere.txt\"");
  Write("noliteral.txt", "#include x");
  Write("atend.txt", "#include");
  struct Case {
    const char* file;
    const char* message;
  };
  const Case cases[] = {
      {"self.txt", "#includの再帰宣言が検出されました　【Line：1】【Name：self.txt】【Type：TOKEN_STRING】\n"},
      {"twice.txt", "#includの再帰宣言が検出されました"},
      {"viaother.txt", "#includの再帰宣言が検出されました"},
      {"missing.txt", "#includに指定されたファイルが存在しません"},
      {"noliteral.txt", "#includの次は 必ず文字列を記述してください　【Line：1】【Name：x】"},
      {"atend.txt", "#includの次は 必ず文字列を記述してください\n"},
  };
  for (const auto& c : cases) {
    CDefineDataFactory f;
    auto r = Parse(c.file, f);
    EXPECT_FALSE(r.ok) << c.file;
    // rfind at position 0 is a starts-with test, so later messages of the log do not matter.
    EXPECT_EQ(r.log.rfind(c.message, 0), 0u) << c.file << "\n" << r.log;
  }
}

TEST_F(IncludeTest, AnUnreadableFileFailsWithoutAMessage)
{
  CDefineDataFactory f;
  auto r = Parse("absent.txt", f);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.log, "");
}
