#pragma once
// A game folder for the adventure engine: the start directory with the scenario archive
// and debug folders the test writes, a main system answering debug mode, the start-up
// file and the main definitions, and the report lines (code page 932), boxes and editor
// starts captured.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "contracts/mainsystem/guids.h"
#include "datafiles/definitions/reader.h"
#include "datafiles/opkfactory/opkfactory.h"
#include "foundation/common/sjis.h"
#include "foundation/filesystem/file_path.h"
#include "foundation/report/report.h"
#include "platform/system/start_program.h"
#include "platform/window/message_box.h"
#include "scenario/advengine/adv_engine.h"
#include "testsupport/archive/opk_writer.h"
#include "testsupport/fakes/engine_main_system.h"
#include "testsupport/reports/report_recorder.h"

namespace advengine_test {

class EngineFolder : public ::testing::Test {
protected:
  void SetUp() override
  {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    m_folder = std::filesystem::temp_directory_path() / ("brenvik-adv-" + name + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
    filesystem::CFilePath::InitStartDirectory(m_folder.string());
    report::LogSinkCache() = &m_reports;
    platform::system::SetProgramStarterForTesting([this](const std::vector<std::string>& argv) {
      m_started.push_back(argv);
      return true;
    });
    m_archives = MakeOPKFactory();
    m_main.Answer(guids::IOPKFactory, m_archives.Get());
    m_engine = common::CRef<advengine::CADVEngine>::Adopt(new advengine::CADVEngine);
  }
  void TearDown() override
  {
    m_engine.Reset();
    platform::system::SetProgramStarterForTesting(nullptr);
    report::LogSinkCache() = nullptr;
    std::filesystem::remove_all(m_folder);
  }

  // The scenario archive "gameSF.opk" with these entries.
  void WriteArchive(const std::vector<testsupport::archive::SEntryLayout>& entries)
  {
    ASSERT_TRUE(testsupport::archive::WriteBytes((m_folder / "gameSF.opk").string(),
                                                 testsupport::archive::WriteArchiveV3({entries})));
  }
  // A file below the start directory ("DebugData/01_First/SF/a.txt").
  void WriteFile(const std::string& relative, const std::string& text)
  {
    std::filesystem::create_directories((m_folder / relative).parent_path());
    ASSERT_TRUE(testsupport::archive::WriteBytes((m_folder / relative).string(),
                                                 std::vector<uint8_t>(text.begin(), text.end())));
  }
  // Main definitions from definition text (UTF-8, converted).
  void SetDefinitions(const std::string& utf8)
  {
    const std::string text = common::ToSjis(utf8);
    IEXReader* reader =
        exfile::CreateEXReaderFromTextMemory(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    ASSERT_NE(reader, nullptr);
    if (!m_readers) {
      m_readers = common::CRef<IEXReaderList>::Adopt(exfile::CreateEXReaderList());
      m_main.AnswerCounted(guids::IEXReaderList, m_readers.Get());
    }
    m_readers->AddLast(reader);
  }
  bool Open(bool debug)
  {
    m_main.debugMode = debug;
    return Engine().OpenScenarioArchive(&m_main);
  }
  advengine::CADVEngine& Engine() { return *m_engine.Get(); }
  std::string Path(const std::string& relative) const { return (m_folder / relative).string(); }

  std::filesystem::path m_folder;
  common::CRef<IOPKFactory> m_archives;  // what the main system hands out
  common::CRef<advengine::CADVEngine> m_engine;
  testsupport::fakes::EngineMainSystem m_main;
  common::CRef<IEXReaderList> m_readers;  // the main definitions, once set
  testsupport::reports::CReportRecorder m_reports;
  std::vector<std::vector<std::string>> m_started;
  platform::window::RecordingMessageBoxSink m_boxes;
  platform::window::ScopedMessageBoxSink m_boxScope{&m_boxes};
};

}  // namespace advengine_test
