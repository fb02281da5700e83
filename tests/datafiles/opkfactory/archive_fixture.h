/*
 * Gives the archive tests a private folder as the program's start directory and collects reported
 * errors in memory. A test describes an archive as a layout, turns it into bytes in either
 * version, stores it with Put and then opens it by name; Reports() shows what was reported. SetUp
 * has to run before the first archive is opened, and derived fixtures with a SetUp of their own
 * must call it first.
 */
#pragma once
// A temporary game folder with archives written by the test-side writer, and a capture
// of the report function.
#include "foundation/common/interface.h"
#include "foundation/filesystem/file_path.h"
#include "foundation/report/report.h"
#include "testsupport/archive/opk_writer.h"
#include "testsupport/reports/report_recorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace opkfactory_test {

using testsupport::archive::SArchiveLayout;
using testsupport::archive::SEntryLayout;

enum class EVersion { V2, V3 };

inline std::vector<uint8_t> Write(EVersion v, const SArchiveLayout& layout)
{
  return v == EVersion::V2 ? testsupport::archive::WriteArchiveV2(layout)
                           : testsupport::archive::WriteArchiveV3(layout);
}

// A literal passed here ends at its first zero byte, so data containing zeros has to be appended
// separately.
inline std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

class CStringOut final : public IString {
public:
  const char* Get() override { return m_text.c_str(); }
  void Set(const char* text) override { m_text = text ? text : ""; }
  // The start value tells a call that never set the text from one that set an empty string.
  std::string m_text = "untouched";
};

using testsupport::reports::CReportRecorder;

// The test's own folder as the start directory.
class ArchiveFolder : public ::testing::Test {
protected:
  void SetUp() override
  {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    // Names of parameterised tests contain slashes, as in "Versions/OPKFileTest", which would
    // otherwise create nested folders.
    for (char& c : name)
      if (c == '/') c = '_';
    m_folder = std::filesystem::temp_directory_path() / ("brenvik-archive-" + name);
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
    filesystem::CFilePath::InitStartDirectory(Folder());
    report::LogSinkCache() = &m_recorder;
  }
  void TearDown() override
  {
    // The sink points to a member of this fixture and must be cleared before the fixture goes
    // away.
    report::LogSinkCache() = nullptr;
    std::filesystem::remove_all(m_folder);
  }
  const std::vector<std::string>& Reports() const { return m_recorder.texts; }

  // Writes <folder>/<file> and returns its system path.
  std::string Put(const std::string& file, const std::vector<uint8_t>& bytes)
  {
    EXPECT_TRUE(testsupport::archive::WriteBytes((m_folder / file).string(), bytes));
    return Folder() + "\\" + file;
  }
  std::string Folder() const { return m_folder.string(); }

  std::filesystem::path m_folder;
  CReportRecorder m_recorder;
};

}  // namespace opkfactory_test
