/*
 * Tests the factory that keeps archive sets under numeric ids, first directly and then through the
 * script library's functions. The data-files service owns the factory, the factory hands out a set
 * for each id, and archives opened under one id gather in its set. The library functions reach the
 * factory through a bound source, which has to be set before use and cleared before the fixture
 * ends.
 */
#include "archive_fixture.h"

#include "datafiles/data_files_service.h"
#include "datafiles/library/opkfactory_library.h"
#include "datafiles/opkfactory/opkfactory.h"

namespace opkfactory_test {
namespace {

class FactoryTest : public ArchiveFolder {
protected:
  void SetUp() override
  {
    // The start directory is set first, so archive names resolve inside the test's folder.
    ArchiveFolder::SetUp();
    ASSERT_TRUE(m_files.CreateArchiveFactory());
  }
  // Fetched anew on each call, because CreateArchiveFactory replaces the object.
  IOPKFactory* Factory() { return static_cast<IOPKFactory*>(m_files.ArchiveFactory()); }

  // The data files own the program's factory; this test's own.
  datafiles::CDataFiles m_files;
};

TEST_F(FactoryTest, ExistsReplacesTheExtension)
{
  Put("Data.opk", testsupport::archive::WriteArchiveV2({}));
  std::filesystem::create_directories(m_folder / "Folder.opk");
  IOPKFactory* factory = Factory();
  EXPECT_TRUE(factory->Exists("Data.qnt"));
  EXPECT_TRUE(factory->Exists("Data"));
  EXPECT_FALSE(factory->Exists("Other.qnt"));
  EXPECT_FALSE(factory->Exists("Folder"));  // a folder is not an archive
}

TEST_F(FactoryTest, SetsByIdCollectArchives)
{
  // The archive names derive from this one: the extension is dropped and a suffix added, so
  // "game.ini" gives "gameCG.opk".
  const std::string code = "game.ini";
  Put(opkfactory::SoundArchiveName(code), testsupport::archive::WriteArchiveV3({{{"bgm01.ogg", Bytes("s")}}}));
  Put(opkfactory::VoiceArchiveName(code), testsupport::archive::WriteArchiveV2({{{"v0001.ogg", Bytes("v")}}}));
  Put(opkfactory::CGArchiveName(code), testsupport::archive::WriteArchiveV2({{{"bg01.png", Bytes("c")}}}));
  EXPECT_EQ(opkfactory::CGArchiveName(code), "gameCG.opk");

  IOPKFactory* factory = Factory();
  ASSERT_TRUE(factory->Open(opkfactory::kSetSound, opkfactory::SoundArchiveName(code).c_str()));
  ASSERT_TRUE(factory->Open(opkfactory::kSetSound, opkfactory::VoiceArchiveName(code).c_str()));
  // Opening the same archive again succeeds but adds nothing: the count below is 2, one sound
  // entry and one voice entry.
  ASSERT_TRUE(factory->Open(opkfactory::kSetSound, opkfactory::VoiceArchiveName(code).c_str()));
  ASSERT_TRUE(factory->Open(opkfactory::kSetCG, opkfactory::CGArchiveName(code).c_str()));
  // No scenario archive was written to the folder, so this open has to fail.
  EXPECT_FALSE(factory->Open(opkfactory::kSetScenario, opkfactory::kScenarioArchiveName));

  EXPECT_EQ(factory->GetFile(opkfactory::kSetSound)->GetCount(), 2);
  EXPECT_TRUE(factory->GetFile(opkfactory::kSetSound)->Exists("V0001"));
  EXPECT_EQ(factory->GetFile(opkfactory::kSetCG)->GetCount(), 1);
  // A failed open leaves its set behind, empty.
  EXPECT_EQ(factory->GetFile(opkfactory::kSetScenario)->GetCount(), 0);
  // Repeated calls give the same set object, not a new one for each call.
  EXPECT_EQ(factory->GetFile(opkfactory::kSetCG), factory->GetFile(opkfactory::kSetCG));
}

TEST_F(FactoryTest, EveryArchiveRebuilt)
{
  EXPECT_TRUE(m_files.IsEveryArchiveRebuilt());  // no sets yet
  Put("good.opk", testsupport::archive::WriteArchiveV2({}));
  // The second field of the layout clears the rebuilt mark in the header. One such archive in one
  // set is enough to turn the answer for the whole factory to false.
  Put("old.opk", testsupport::archive::WriteArchiveV3({{}, 0}));
  ASSERT_TRUE(Factory()->Open(2, "good"));
  EXPECT_TRUE(m_files.IsEveryArchiveRebuilt());
  ASSERT_TRUE(Factory()->Open(3, "old"));
  EXPECT_FALSE(m_files.IsEveryArchiveRebuilt());
}

TEST_F(FactoryTest, ReplacedFactoryStaysAliveForItsHolders)
{
  Put("a.opk", testsupport::archive::WriteArchiveV2({{{"x", Bytes("1")}}}));
  // Share adds a reference. Without it the second CreateArchiveFactory would drop the service's
  // own and could leave this test with a dead pointer.
  auto held = common::CRef<IOPKFactory>::Share(Factory());
  ASSERT_TRUE(held->Open(2, "a"));
  ASSERT_TRUE(m_files.CreateArchiveFactory());
  EXPECT_NE(Factory(), held.Get());
  EXPECT_EQ(held->GetFile(2)->GetCount(), 1);
  // The new factory starts without the old one's sets, so id 2 is empty here while the held
  // factory still has its entry.
  EXPECT_EQ(Factory()->GetFile(2)->GetCount(), 0);
}

TEST_F(FactoryTest, LibraryFunctions)
{
  namespace lib = opkfactory::library;
  lib::BindFactorySource(nullptr);
  EXPECT_FALSE(lib::Open(4, "scene")) << "without a factory";
  // The source captures this fixture, so it has to be unbound at the end of the test.
  lib::BindFactorySource([this] { return Factory(); });
  Put("scene.opk", testsupport::archive::WriteArchiveV2(
                       {{{"ev\\room01.png", Bytes("1")}, {"ev\\room010.png", Bytes("2")}, {"room01x", Bytes("3")}}}));
  EXPECT_EQ(lib::GetCount(9), 0);  // unknown id: an empty set
  EXPECT_EQ(lib::GetName(9, 0), "");
  EXPECT_TRUE(lib::Exists("scene.txt"));
  ASSERT_TRUE(lib::Open(4, "scene"));
  EXPECT_EQ(lib::GetCount(4), 3);
  EXPECT_EQ(lib::GetName(4, 2), "room01x");

  // Function indexes 4, 5 and 6: containing, prefix and suffix searches.
  EXPECT_EQ(lib::CollectContaining(4, "room01"), 3);
  // The prefix is compared with the whole name including its folder. "ev\room01" starts with "ev",
  // which leaves only "room01x".
  EXPECT_EQ(lib::CollectPrefix(4, "room"), 1);
  EXPECT_EQ(lib::GetCollectedName(4, 0), "room01x");
  EXPECT_EQ(lib::CollectSuffix(4, "01"), 1);
  // A new search replaces the previous result: one name is left of the suffix search, and index 1
  // is already past the end.
  EXPECT_EQ(lib::GetCollectedCount(4), 1);
  EXPECT_EQ(lib::GetCollectedName(4, 0), "ev\\room01");
  EXPECT_EQ(lib::GetCollectedName(4, 1), "");
  EXPECT_EQ(std::string(lib::kFunctionNames[5]), "CollectPrefix");
  EXPECT_EQ(lib::kFunctionCount, 9);
  lib::BindFactorySource(nullptr);
}

}  // namespace
}  // namespace opkfactory_test
