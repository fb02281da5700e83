// Readers, their creators and reload, and the reader list's priority rules.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "datafiles/definitions/reader.h"
#include "datafiles/definitions/services.h"
#include "foundation/common/sjis.h"
#include "foundation/common/string_wrapper.h"
#include "testsupport/definitions/definition_writer.h"

using namespace testsupport::definitions;

namespace {

// Each test has its own folder, and the message boxes are collected in `shown`. The folder name
// joins the random seed, the test name and the process id, so test processes running side by side
// do not delete each other's files.
class DefinitionReaders : public ::testing::Test {
protected:
  void SetUp() override
  {
    exfile::SetMessageBoxHandler([this](const std::string& text) { shown.push_back(text); });
    folder = std::filesystem::temp_directory_path() /
             ("defs_reader_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
              ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
  }
  void TearDown() override
  {
    // The handler refers to this fixture and must not outlive it.
    exfile::SetMessageBoxHandler(nullptr);
    std::filesystem::remove_all(folder);
  }
  // Takes finished bytes, not records, so that tests can also write damaged files.
  static void Write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
  {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::vector<std::string> shown;
  std::filesystem::path folder;
};

// The lines that open the box of a failed creator; the log of the parse follows them. Expected
// texts go through SJIS because the messages are compared byte for byte.
std::string Header() { return common::SJIS("外部定義の解析に失敗しました。\n===== ログ =====\n"); }

// The bytes are gone when this returns, so the reader has to keep whatever it needs later. The
// caller owns the reader, unless it is handed to a list.
IEXReader* FromRecords(const std::vector<Record>& records)
{
  const auto bytes = BuildDefinitionFile(records);
  return exfile::CreateEXReaderFromBinaryMemory(bytes.data(), bytes.size());
}

}  // namespace

TEST_F(DefinitionReaders, MissingBinaryFileGivesEmptyReaderUntilReload)
{
  const std::string path = (folder / "main.ex").string();
  IEXReader* reader = exfile::CreateEXReaderFromBinaryFile(path);
  ASSERT_NE(reader, nullptr);
  // A missing file is not an error: the reader is made empty, shows nothing and keeps the path for
  // Reload.
  EXPECT_FALSE(reader->Exists("x"));
  EXPECT_TRUE(shown.empty());
  Write(path, BuildDefinitionFile({{"x", Int(3)}}));
  EXPECT_TRUE(reader->Reload());
  EXPECT_EQ(reader->GetInt("x", 0), 3);
  // A file that breaks afterwards: the reload fails and the log holds why.
  FileOptions version2;
  version2.version = 2;
  Write(path, BuildDefinitionFile({{"x", Int(3)}}, version2));
  EXPECT_FALSE(reader->Reload());
  reader->Release();
}

TEST_F(DefinitionReaders, FailedCreatorShowsItsLog)
{
  // Twelve bytes are enough to be taken for a binary file, whose header then fails to read. The
  // log names that step first and the binary format's general message after it.
  std::vector<uint8_t> twelve = {'H', 'E', 'A', 'D', 8, 0, 0, 0, 'E', 'X', 'T', 'F'};
  EXPECT_EQ(exfile::CreateEXReaderFromMemory(twelve.data(), twelve.size()), nullptr);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], Header() + common::SJIS("外部定義ファイル\nヘッダの読み込みに失敗しました。\n") +
                          common::SJIS("外部定義バイナリファイルの解析に失敗しました。\n"));

  shown.clear();
  // The same data one byte shorter is refused before any parse, so the box holds a single message
  // without the log heading.
  EXPECT_EQ(exfile::CreateEXReaderFromMemory(twelve.data(), 11), nullptr);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], common::SJIS("外部定義ファイルが不正です\n"));

  // An existing file that does not parse names the generic message after the format's.
  shown.clear();
  const std::string path = (folder / "bad.ex").string();
  // The repeated name "v" is what makes this file fail.
  Write(path, BuildDefinitionFile({{"v", Int(1)}, {"v", Int(1)}}));
  EXPECT_EQ(exfile::CreateEXReaderFromBinaryFile(path), nullptr);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], Header() + common::SJIS("定義名が重複しています\n") +
                          common::SJIS("外部定義バイナリファイルの解析に失敗しました。\n"));
}

TEST_F(DefinitionReaders, MemoryDetectionAndTextSources)
{
  const auto bytes = BuildDefinitionFile({{"x", Int(1)}});
  IEXReader* binary = exfile::CreateEXReaderFromMemory(bytes.data(), bytes.size());
  ASSERT_NE(binary, nullptr);
  EXPECT_EQ(binary->GetInt("x", 0), 1);
  // Reload returns true here although the data is lost, so its result alone does not say that a
  // reader still has definitions.
  EXPECT_TRUE(binary->Reload());  // nothing remembered: stays empty
  EXPECT_FALSE(binary->Exists("x"));
  binary->Release();

  // Files of other extensions are skipped without a message, and Reload keeps them empty.
  IEXReader* ini = exfile::CreateEXReaderFromTextFile((folder / "setup.ini").string());
  ASSERT_NE(ini, nullptr);
  EXPECT_TRUE(ini->Reload());
  EXPECT_EQ(ini->GetDefineCount(), 0);
  ini->Release();
  EXPECT_TRUE(shown.empty());

  // A missing or empty folder gives an empty reader.
  IEXReader* none = exfile::CreateEXReaderFromTextFolder((folder / "nothing").string());
  ASSERT_NE(none, nullptr);
  none->Release();
}

TEST_F(DefinitionReaders, ListPriorityCountsAndIndexedNames)
{
  // The list asks its readers from front to back. Both readers define "x", with different types,
  // so each check shows which of them answered.
  IEXReaderList* list = exfile::CreateEXReaderList();
  Column col{1, "c"};
  IEXReader* back = FromRecords({{"x", Table({col}, {{Int(4)}})},
                                 {"t1", Tree(Node{"t1"})},
                                 {"t2", Tree(Node{"t2"})},
                                 {"t3", Tree(Node{"t3"})},
                                 {"only", Int(8)}});
  IEXReader* front = FromRecords({{"x", Int(1)}, {"u1", Tree(Node{"u1"})}, {"u2", Tree(Node{"u2"})}});
  // `back` is added first and still ends up behind `front`, because AddFirst puts a reader ahead
  // of those already there. From here on the list owns both.
  ASSERT_TRUE(list->AddLast(back));
  ASSERT_TRUE(list->AddFirst(front));
  EXPECT_FALSE(list->AddFirst(nullptr));

  // `front` holds "x" as the int 1 and hides the table of the same name in `back`. GetTable still
  // reaches that table, since `front` has none to give.
  EXPECT_EQ(list->GetInt("x", 0), 1);
  EXPECT_EQ(list->GetType("x"), 1);
  ASSERT_NE(list->GetTable("x"), nullptr);  // first non-null answer, not tied to Exists
  EXPECT_EQ(list->GetTable("x")->GetInt(0, 0, 0), 4);
  EXPECT_EQ(list->GetInt("only", 0), 8);
  EXPECT_EQ(list->GetInt("absent", -3), -3);
  common::CStringWrapper out;
  list->GetString(&out, "absent", "d");
  EXPECT_EQ(out.Str(), "d");

  // Two trees in `front` and three in `back`.
  EXPECT_EQ(list->GetNodeCount(), 5);
  // `front` has "x", `back` has "x" and "only"; the shared name is counted twice.
  EXPECT_EQ(list->GetDefineCount(), 1 + 2);
  std::string secondReaderFirstTree;
  // The name is asked from `back` itself, so the check does not depend on the order in which a
  // reader lists its trees.
  back->GetNodeName(&out, 0);
  secondReaderFirstTree = out.Str();
  // Indices run on from one reader to the next: 0 and 1 are the trees of `front`, so 2 is the
  // first of `back` and 4 the last of all.
  EXPECT_TRUE(list->GetNodeName(&out, 2));
  EXPECT_EQ(out.Str(), secondReaderFirstTree);
  EXPECT_FALSE(list->GetNodeName(&out, 5));
  // Without an array to fill the answer is false, even though "t1" exists.
  EXPECT_FALSE(list->GetNodeNames(nullptr, "t1"));
  EXPECT_FALSE(list->GetNodeNames(nullptr, nullptr));
  list->Release();  // releases both readers (checked by the leak sanitizer)
}

TEST_F(DefinitionReaders, ListReloadShowsOneBoxPerFailingReader)
{
  const std::string path = (folder / "a.ex").string();
  IEXReaderList* list = exfile::CreateEXReaderList();
  // The file does not exist yet, so both creators give empty readers and show nothing.
  list->AddLast(exfile::CreateEXReaderFromBinaryFile(path));
  list->AddLast(exfile::CreateEXReaderFromBinaryFile(path));
  // Too little for a valid file, so both readers fail when they read the path again.
  Write(path, {'H', 'E', 'A', 'D', 1, 0, 0, 0});
  // The list returns true even when its readers fail; the boxes are the only sign of it.
  EXPECT_TRUE(list->Reload());
  EXPECT_EQ(shown, std::vector<std::string>(2, common::SJIS("外部定義ファイルの解析に失敗しました。")));
  list->Release();
}

namespace {

// Stands in for the virtual machine's script array: the test passes this object disguised
// as an IVMArray and the installed writer turns it back.
struct FakeNameArray {
  std::vector<std::string> names;
};

// Replaces the names held so far, so the second call in the test below sees "d1" alone and not
// "n1" and "n2" as well.
bool WriteFake(IVMArray* array, const std::vector<std::string>& names)
{
  // Valid only because the pointer was made from a FakeNameArray; nothing may use it as a real
  // IVMArray in between.
  reinterpret_cast<FakeNameArray*>(array)->names = names;
  return true;
}

}  // namespace

TEST_F(DefinitionReaders, NodeAndDefineNamesGoToTheScriptArray)
{
  // The writer is shared by the whole process, so the test takes it out again at its end.
  exfile::SetScriptArrayWriter(&WriteFake);
  // "n1" and "n2" have no value and are listed as nodes; "d1" has one and is listed as a
  // definition.
  IEXReader* reader = FromRecords({{"t", Tree(Node{"t", std::nullopt, {Node{"n1"}, Node{"d1", Int(1)}, Node{"n2"}}})}});
  FakeNameArray array;
  auto* asArray = reinterpret_cast<IVMArray*>(&array);
  EXPECT_TRUE(reader->GetNodeNames(asArray, "t"));
  EXPECT_EQ(array.names, (std::vector<std::string>{"n1", "n2"}));
  EXPECT_TRUE(reader->GetDefineNames(asArray, "t"));
  EXPECT_EQ(array.names, (std::vector<std::string>{"d1"}));
  EXPECT_FALSE(reader->GetNodeNames(asArray, ""));
  EXPECT_FALSE(reader->GetNodeNames(asArray, "u"));
  reader->Release();
  exfile::SetScriptArrayWriter(nullptr);
}
