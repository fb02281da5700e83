// Loading the debug-information file: missing, good, old versions, and the record
// answers.
#include "datafiles/debugfile/debug_file.h"
#include "testsupport/debuginfo/debug_file_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

namespace dbg = testsupport::debuginfo;
using debugfile::CDebugFile;

// Gives each test a folder of its own on disk, made before the test and removed after it, for the
// tests that go through Load and a path instead of LoadBytes.
class DebugFileFolder : public ::testing::Test {
protected:
  void SetUp() override
  {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The test name and the process id are both in the folder name, so tests running at the same
    // time in several processes do not share files.
    m_folder = std::filesystem::temp_directory_path() /
               (std::string("brenvik_debugfile_") + info->name() + "_" + std::to_string(::getpid()));
    // A run that ended before TearDown may have left a folder of the same name behind; its files
    // would otherwise be seen by this test.
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
  }
  void TearDown() override { std::filesystem::remove_all(m_folder); }

  std::string Write(const std::string& name, const dbg::Bytes& bytes)
  {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the path is handed to Load. Binary mode keeps line-end bytes as they are, and an empty
    // `bytes` still creates the file.
    std::ofstream(m_folder / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return (m_folder / name).string();
  }

  std::filesystem::path m_folder;
};

TEST_F(DebugFileFolder, NoFileIsNoFailureAndLeavesDebugModeOff)
{
  CDebugFile file;
  // True here means only that nothing went wrong. A caller that wants to know whether debug
  // information is present has to ask IsDebugMode.
  EXPECT_TRUE(file.Load((m_folder / "code.DebugA").string()));
  EXPECT_FALSE(file.IsDebugMode());
  // A folder of that name is no file either.
  std::filesystem::create_directories(m_folder / "folder.DebugA");
  EXPECT_TRUE(file.Load((m_folder / "folder.DebugA").string()));
  EXPECT_FALSE(file.IsDebugMode());
}

TEST_F(DebugFileFolder, AnEmptyFileFailsAndAGoodOneSwitchesDebugModeOn)
{
  CDebugFile file;
  // A file that exists with zero bytes is a failure, unlike a path with no file.
  EXPECT_FALSE(file.Load(Write("empty.DebugA", {})));
  EXPECT_FALSE(file.IsDebugMode());
  // The same object is used again, so a failed load must not keep a later good one from
  // succeeding.
  ASSERT_TRUE(file.Load(Write("code.DebugA", dbg::WriteDebugFile(dbg::SampleInfo()))));
  EXPECT_TRUE(file.IsDebugMode());
  EXPECT_EQ(file.GetFunctionCount(), 2);
  // The machine's face answers from the same records.
  korv43vm::IDebugFile& face = file;
  EXPECT_EQ(face.GetFunctionCount(), 2);
}

// Loads `info` into the caller's object and returns that object. The encoded bytes are gone when
// this returns, so what the tests read afterwards must not point into them.
CDebugFile& Loaded(CDebugFile& file, const dbg::DebugInfo& info)
{
  const dbg::Bytes bytes = dbg::WriteDebugFile(info);
  EXPECT_TRUE(file.LoadBytes(bytes)) << file.LoadError().Describe();
  return file;
}

// The expected values are those of dbg::SampleInfo and have to change together with it. Lookups by
// index and by name are compared as pointers, since both must hand out the same record.
TEST(DebugFile, HandsOutEveryRecordAsStored)
{
  CDebugFile file;
  Loaded(file, dbg::SampleInfo());

  ASSERT_EQ(file.GetSourceCount(), 3);
  EXPECT_STREQ(file.GetSourceName(0), "main.src");
  IMemory* text = file.GetSourceText(0);
  ASSERT_NE(text, nullptr);
  // The three lines take 11, 1 and 1 characters plus two for each line end, which makes 19; the
  // closing zero byte makes 20.
  ASSERT_EQ(text->GetSize(), 20) << "the text and a zero byte";
  EXPECT_STREQ(static_cast<const char*>(text->GetData()), "void main()\r\n{\r\n}\r\n");
  EXPECT_STREQ(file.GetSourceName(1), "empty.src");
  EXPECT_EQ(file.GetSourceText(1), nullptr) << "an empty text has a name and no text";
  EXPECT_EQ(file.GetSourceText(3), nullptr);
  EXPECT_EQ(file.GetSourceName(-1), nullptr);

  IDebugFileFunction* main = file.FindFunction("main");
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(file.GetFunction(0), main);
  EXPECT_EQ(main->GetReturnTypeCode(), 10);
  EXPECT_STREQ(main->GetReturnTypeName(), "int");
  ASSERT_EQ(main->GetVariableCount(), 2);
  EXPECT_STREQ(main->GetVariableName(0), "count");
  // The four forms of the value are stored separately and not converted from one another: the int
  // is 7 while the float is 1.5.
  EXPECT_TRUE(main->HasVariableValue(0));
  EXPECT_EQ(main->GetVariableInt(0), 7);
  EXPECT_TRUE(main->GetVariableBool(0));
  EXPECT_FLOAT_EQ(main->GetVariableFloat(0), 1.5f);
  EXPECT_STREQ(main->GetVariableString(0), "seven");
  EXPECT_FALSE(main->HasVariableValue(1));
  EXPECT_EQ(main->GetVariableTypeCode(1), 13);
  EXPECT_STREQ(main->GetVariableTypeName(1), "Point");
  EXPECT_STREQ(main->GetText(), "main text");
  EXPECT_EQ(main->GetValue(), 5);
  // Outside the variables every answer is empty.
  EXPECT_EQ(main->GetVariableName(2), nullptr);
  // Zero could also be a stored value, so HasVariableValue is the call that tells a missing one
  // apart.
  EXPECT_EQ(main->GetVariableInt(-1), 0);
  EXPECT_FALSE(main->HasVariableValue(2));
  EXPECT_EQ(main->GetVariableTypeName(2), nullptr);
  EXPECT_EQ(file.FindFunction("Main"), nullptr) << "names are case-sensitive";
  EXPECT_EQ(file.GetFunction(2), nullptr);

  IDebugFileStruct* point = file.FindStruct("Point");
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(file.GetStruct(0), point);
  EXPECT_STREQ(point->GetText(), "struct text");
  EXPECT_EQ(point->GetValue(), 9);
  ASSERT_EQ(point->GetMemberCount(), 2);
  // Members differ here from functions, structs and constants, where a repeated name finds the
  // later record.
  EXPECT_EQ(point->FindMember("Move"), point->GetMember(0)) << "the first of two members of one name";
  EXPECT_EQ(point->GetMember(1)->GetVariableCount(), 1);
  EXPECT_EQ(point->GetMember(2), nullptr);
  EXPECT_EQ(point->FindMember("Stay"), nullptr);

  IDebugFileConstVariable* limit = file.FindConstVar("LIMIT");
  ASSERT_NE(limit, nullptr);
  EXPECT_EQ(file.GetConstVarCount(), 1);
  EXPECT_EQ(limit->GetInt(), 99);
  EXPECT_TRUE(limit->GetBool());
  EXPECT_STREQ(limit->GetTypeName(), "int");
  EXPECT_STREQ(limit->GetText(), "const text");
  EXPECT_EQ(limit->GetValue(), 2);

  ASSERT_EQ(file.GetVarSourceListCount(), 2);
  EXPECT_EQ(file.GetVarSourceCount(0), 1);
  // The second list exists but is empty, and lists out of range give 0 as well, so this count
  // cannot tell the two apart.
  EXPECT_EQ(file.GetVarSourceCount(1), 0);
  EXPECT_EQ(file.GetVarSourceCount(-1), 0);
  EXPECT_EQ(file.GetVarSourceCount(2), 0);
  IDebugFileVarSource* g = file.GetVarSource(0, 0);
  ASSERT_NE(g, nullptr);
  // All ten numbers differ, so two fields read in the wrong order would show up in the comparison.
  const std::vector<int> values = {g->GetA(), g->GetB(), g->GetC(), g->GetD(), g->GetE(),
                                   g->GetF(), g->GetG(), g->GetH(), g->GetI(), g->GetTypeCode()};
  EXPECT_EQ(values, (std::vector<int>{11, 1, 2, 3, 4, 5, 6, 7, 8, 10}));
  EXPECT_STREQ(g->GetName(), "g_count");
  EXPECT_FLOAT_EQ(g->GetJ(), 0.25f);
  EXPECT_STREQ(g->GetK(), "k");
  EXPECT_EQ(file.GetVarSource(0, 1), nullptr);
  EXPECT_EQ(file.GetVarSource(-1, 0), nullptr);
}

TEST(DebugFile, ARepeatedNameFindsTheLaterRecordAndBothAreCounted)
{
  dbg::DebugInfo info;
  // Each round adds one function, one struct and one constant under the same names; only the text
  // tells the first round's records from the second's.
  for (const char* text : {"first", "second"}) {
    info.functions.emplace_back().name = "f";
    info.functions.back().textB = text;
    info.structs.emplace_back().name = "S";
    info.structs.back().text = text;
    info.constants.emplace_back().name = "C";
    info.constants.back().text = text;
  }
  CDebugFile file;
  Loaded(file, info);
  EXPECT_EQ(file.GetFunctionCount(), 2);
  // The name leads to index 1, while the earlier record still counts and keeps its place at index
  // 0.
  EXPECT_EQ(file.FindFunction("f"), file.GetFunction(1));
  EXPECT_STREQ(file.FindFunction("f")->GetText(), "second");
  EXPECT_EQ(file.GetStructCount(), 2);
  EXPECT_STREQ(file.FindStruct("S")->GetText(), "second");
  EXPECT_STREQ(file.FindConstVar("C")->GetText(), "second");
}

TEST(DebugFile, OlderVersionsLeaveOutWhatTheyDoNotCarry)
{
  dbg::DebugInfo info = dbg::SampleInfo();
  info.version = 3;
  // Both the file version and the variable-source version are lowered, so the checks below cover
  // the constants as well as the shorter variable-source records.
  info.varSourceVersion = 0;
  CDebugFile file;
  Loaded(file, info);
  EXPECT_TRUE(file.IsDebugMode());
  EXPECT_EQ(file.GetConstVarCount(), 0) << "version 3 has no constant section";
  EXPECT_EQ(file.FindConstVar("LIMIT"), nullptr);
  IDebugFileVarSource* g = file.GetVarSource(0, 0);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->GetG(), 6);
  // In the full sample this field is 7. Left out of the file, it falls back to -1, while the
  // fields after it fall back to zero or an empty text.
  EXPECT_EQ(g->GetH(), -1);
  EXPECT_EQ(g->GetI(), 0);
  EXPECT_EQ(g->GetJ(), 0.0f);
  EXPECT_STREQ(g->GetK(), "");
}

TEST(DebugFile, AReloadForgetsTheEarlierFile)
{
  CDebugFile file;
  Loaded(file, dbg::SampleInfo());
  // The second file is valid but holds no records, so the load succeeds and the zeros below can
  // only mean that the earlier records were dropped.
  Loaded(file, dbg::DebugInfo{});
  EXPECT_TRUE(file.IsDebugMode());
  EXPECT_EQ(file.GetFunctionCount(), 0);
  EXPECT_EQ(file.FindStruct("Point"), nullptr);
  EXPECT_EQ(file.GetSourceCount(), 0);
  EXPECT_EQ(file.GetVarSourceListCount(), 0);
}

}  // namespace
