#pragma once
// A game folder for the CG manager: the start directory, the CG archive and the debug
// folders written by the test, a main system answering what the manager asks for, and the
// report function and message boxes captured.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "contracts/mainsystem/guids.h"
#include "datafiles/opkfactory/opkfactory.h"
#include "foundation/filesystem/file_path.h"
#include "foundation/report/report.h"
#include "graphics/cgmanager/cg_manager.h"
#include "graphics/decodecg/decode_cg.h"
#include "graphics/surfacefactory/surface_factory.h"
#include "tests/graphics/surface_helpers.h"
#include "testsupport/archive/opk_writer.h"
#include "testsupport/fakes/engine_main_system.h"
#include "testsupport/reports/report_recorder.h"

namespace graphics_test {

// A surface factory and a picture decoder over it, made for the test, for the call that
// starts a manager over them.
struct TestCGServices {
  common::CRef<ISurfaceFactory> factory = common::CRef<ISurfaceFactory>::Adopt(new surfacefactory::CSurfaceFactory);
  common::CRef<IDecodeCG2> decoder = common::CRef<IDecodeCG2>::Adopt(new decodecg::CDecodeCG(factory.Get()));
  cgmanager::SCGServices Get() const { return {decoder.Get(), factory.Get()}; }
};

using CReports = testsupport::reports::CReportRecorder;

class CGFolder : public ::testing::Test {
protected:
  void SetUp() override
  {
    // Suite, test and process: tests of one name in two suites, and the shares of one test
    // program running side by side, keep their folders apart.
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name() + "-" + std::to_string(::getpid());
    for (char& c : name)
      if (c == '/') c = '_';
    m_folder = std::filesystem::temp_directory_path() / ("brenvik-cg-" + name);
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
    filesystem::CFilePath::InitStartDirectory(m_folder.string());
    report::LogSinkCache() = &m_reports;
    m_archives = MakeOPKFactory();
    m_main.Answer(guids::IOPKFactory, m_archives.Get());
    m_manager = common::CRef<cgmanager::CCGManager>::Adopt(new cgmanager::CCGManager);
  }
  void TearDown() override
  {
    m_manager.Reset();
    report::LogSinkCache() = nullptr;
    std::filesystem::remove_all(m_folder);
  }

  // The CG archive "gameCG.opk" with these entries.
  void WriteArchive(const std::vector<testsupport::archive::SEntryLayout>& entries)
  {
    ASSERT_TRUE(testsupport::archive::WriteBytes((m_folder / "gameCG.opk").string(),
                                                 testsupport::archive::WriteArchiveV3({entries})));
  }
  // A file below the start directory ("DebugData/01_First/CG/a.qnt").
  void WriteFile(const std::string& relative, const std::vector<uint8_t>& bytes)
  {
    std::filesystem::create_directories((m_folder / relative).parent_path());
    ASSERT_TRUE(testsupport::archive::WriteBytes((m_folder / relative).string(), bytes));
  }
  bool Init()
  {
    return m_manager->Init(&m_main, m_cg.Get(), [this](const std::string& text) { m_shown.push_back(text); });
  }
  cgmanager::CCGManager& Manager() { return *m_manager.Get(); }
  common::CRef<ISurface> Load(const std::string& name) { return common::CRef<ISurface>::Adopt(Manager().LoadCG(name)); }

  std::filesystem::path m_folder;
  // The fixture's manager.
  common::CRef<cgmanager::CCGManager> m_manager;
  common::CRef<IOPKFactory> m_archives;  // what the main system hands out
  TestCGServices m_cg;                   // what Init starts the fixture's manager over
  testsupport::fakes::EngineMainSystem m_main;
  CReports m_reports;
  std::vector<std::string> m_shown;
};

}  // namespace graphics_test
