// Activities over a game folder written by the test: the look-up order of the activity
// files, the activity text read into parts and written back, the save record with the
// merge against the file read again, and damaged or hostile input.
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "datafiles/mainex/main_ex_file.h"
#include "datafiles/opkfactory/opkfactory.h"
#include "foundation/filesystem/file_path.h"
#include "foundation/report/report.h"
#include "parts/core/scene/save_streams.h"
#include "parts/core/scene/scene.h"
#include "parts/core/tree/part.h"
#include "tests/parts/core/parts_fixture.h"
#include "testsupport/archive/opk_writer.h"
#include "testsupport/fakes/engine_main_system.h"
#include "testsupport/parts/activity_texts.h"
#include "testsupport/reports/report_recorder.h"

namespace {

using parts::core::CActivityData;
using parts::core::CGUIComponent;
using parts::core::CGUIScene;
using parts_test::Sjis;
using testsupport::parts::ActivityPartNode;
using testsupport::parts::ActivityText;
using testsupport::parts::WriteActivityText;
namespace archive = testsupport::archive;

// The span only looks into text, so the string has to outlive it; a temporary lasts no longer than
// the full expression it is passed in.
std::span<const uint8_t> Bytes(const std::string& text)
{
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// A => B => C nested, D with a listed child E that has no node; links by name, intents,
// closed marks, end keys and an extension.
ActivityText Nested()
{
  // C sits inside the very part it names as clipper, so the link is a name that has to end up as
  // A's automatic number.
  const ActivityPartNode c = ActivityPartNode("C").Line("アルファ = 20").Line("アルファクリッパー = \"A\"");
  const ActivityPartNode a = ActivityPartNode("A")
                                 .Line("アルファ = 10")
                                 .Intent({"next", "menu"}, 2)
                                 .Child(ActivityPartNode("B").Closed(1).Child(c));
  // E appears only in D's child list, yet it must still get a name and a part, which makes five
  // names from four nodes. Method 0 with no destinations is the form that must not become an
  // intent.
  const ActivityPartNode d = ActivityPartNode("D").Intent({}, 0).Listed("E");
  // The keys are given as 27, 13 so that a dump showing 13, 27 proves they are kept sorted.
  return ActivityText().EndKeys({27, 13}).Part(a).Part(d).Extension("値 = 7");
}

// Gives each test its own game folder, an engine started on it in debug mode, and a scene using
// that engine. Tests write loose files with WriteFile, load or create activities in the scene, and
// look at them through Data, PartOf and Dump. Reports go to m_reports through the global log sink
// for as long as a test runs.
class Activities : public ::testing::Test {
protected:
  void SetUp() override
  {
    // Process id and test name keep tests running side by side out of each other's folders; the
    // removal below clears what an earlier run with the same id may have left.
    m_folder =
        std::filesystem::temp_directory_path() / ("brenvik-activities-" + std::to_string(::getpid()) + "-" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
    ASSERT_TRUE(MainEXFile_Init());
    report::LogSinkCache() = &m_reports;
    // The places use backslashes while WriteFile below makes the same folders with forward
    // slashes, so the look-ups also depend on the engine taking both as separators.
    m_places.firstFolder = m_folder.string() + "\\DebugData\\01_First\\Activity";
    m_places.lastFolder = m_folder.string() + "\\DebugData\\02_Last\\Activity";
    m_places.debugMode = true;
    m_engine.Start(m_places);
  }
  void TearDown() override
  {
    // The scene is cleared first, while the engine and the readers its activities refer to by id
    // are still up. The sink is global and points into this fixture, so it has to be reset before
    // the fixture goes.
    scene.Clear();
    m_engine.Close();
    report::LogSinkCache() = nullptr;
    MainEXFile_Term();
    std::filesystem::remove_all(m_folder);
  }

  void WriteFile(const std::string& relative, const std::string& text)
  {
    std::filesystem::create_directories((m_folder / relative).parent_path());
    std::ofstream(m_folder / relative, std::ios::binary) << text;
  }
  // The name has to be one the scene holds, since a reference cannot stand for a missing activity.
  // Fetch it again after a load, which rebuilds the activities.
  CActivityData& Data(const std::string& name)
  {
    CActivityData* data = scene.FindActivity(name);
    EXPECT_NE(data, nullptr) << name;
    return *data;
  }
  // Goes from the activity's name table to a number and from there to the scene's part table, so a
  // name whose part was deleted gives null.
  CGUIComponent* PartOf(const std::string& activity, const char* name)
  {
    return scene.FindComponent(Data(activity).GetNumber(name));
  }
  std::string Dump(const std::string& activity)
  {
    std::string text;
    EXPECT_TRUE(scene.GetActivityText(activity, text));
    return text;
  }
  // The scene saved and loaded again into itself.
  bool SaveAndLoad()
  {
    // The load runs only when the save succeeded, and it reads the activity files again from disk,
    // so a test can change them before calling this.
    std::vector<uint8_t> stream;
    return parts::core::SaveSceneStream(scene, nullptr, stream) && parts::core::LoadSceneStream(scene, stream);
  }

  parts_test::FakeHost host;
  std::filesystem::path m_folder;
  testsupport::reports::CReportRecorder m_reports;
  parts::core::SActivityPlaces m_places;
  parts::core::CActivityEngine m_engine;
  // Declared last so that it is destroyed first: it holds references to the host and the engine
  // above.
  CGUIScene scene{host, &m_engine};
};

TEST_F(Activities, FilesAreFoundInTheFirstFolderTheArchiveAndTheLastFolderInThatOrder)
{
  filesystem::CFilePath::InitStartDirectory(m_folder.string());
  const common::CRef<IOPKFactory> archives = MakeOPKFactory();
  // Every copy's content tells where it lies: "a" in the archive, "first" and "last" in the
  // folders. "both" is in all three places, "archive" in the archive and the last folder, and
  // "late" in the last folder only, so each answer shows which place won.
  ASSERT_TRUE(archive::WriteBytes((m_folder / "Pact.opk").string(),
                                  archive::WriteArchiveV3({{{"both.pact", {'a'}}, {"archive.pact", {'a'}}}})));
  WriteFile("DebugData/01_First/Activity/both.pact", "first");
  WriteFile("DebugData/02_Last/Activity/both.pact", "last");
  WriteFile("DebugData/02_Last/Activity/archive.pact", "last");
  WriteFile("DebugData/02_Last/Activity/sub/late.pact", "late");
  m_places.archives = archives.Get();
  // The buffer starts with an 'x' so that a read which appended instead of replacing would show
  // up, as "xa" instead of "a".
  const auto read = [&](const std::string& name) {
    std::vector<uint8_t> bytes{'x'};
    return m_engine.ReadFile(name, bytes) ? std::string(bytes.begin(), bytes.end()) : "<none>";
  };
  // Without debug mode only the archive counts: "both" changes from "first" to "a", and "late" is
  // no longer found.
  for (bool debug : {true, false}) {
    m_places.debugMode = debug;
    m_engine.Start(m_places);
    EXPECT_EQ(read("both"), debug ? "first" : "a");
    EXPECT_EQ(read("archive.pact"), "a");
    // The file on disk is late.pact, so the extension asked for is replaced; names without one
    // work too.
    EXPECT_EQ(read("sub\\late.txt"), debug ? "late" : "<none>");
    EXPECT_EQ(m_engine.FileExists("sub\\late"), debug);
    EXPECT_TRUE(m_engine.FileExists("archive"));
    EXPECT_EQ(m_engine.WriteFile("made", "text"), debug);
    // Removing the file tells whether the write happened and that it went to the first folder, and
    // it leaves nothing behind for the next pass.
    EXPECT_EQ(std::filesystem::remove(m_folder / "DebugData/01_First/Activity/made.pact"), debug);
  }
  // The pass without debug mode already missed "late", so earlier reports are dropped before
  // counting the one for this name.
  m_reports.texts.clear();
  EXPECT_EQ(read("missing"), "<none>");
  ASSERT_EQ(m_reports.texts.size(), 1u);
  EXPECT_EQ(m_reports.texts[0], Sjis("アクティビティファイルが存在しません【missing】\n"));
}

TEST_F(Activities, InitNeedsTheArchiveFactoryAndTheStartUpSettings)
{
  filesystem::CFilePath::InitStartDirectory(m_folder.string());
  const common::CRef<IOPKFactory> archives = MakeOPKFactory();
  WriteFile("DebugData/01_First/Activity/loose.pact", "x");
  testsupport::fakes::EngineMainSystem main;
  // Each step supplies one more of the things Init needs, so each failure has a single cause: no
  // main system, then no archive factory, then no start-up settings.
  EXPECT_FALSE(m_engine.Init(nullptr));
  EXPECT_FALSE(m_engine.Init(&main)) << "no archive factory";
  main.Answer(guids::IOPKFactory, archives.Get());
  main.withIni = false;
  EXPECT_FALSE(m_engine.Init(&main));
  main.withIni = true;
  // The pass without debug mode comes first: SetUp started the engine with it on, so not finding
  // "loose" shows that Init takes the mode from the main system. Init is also called again here
  // with no Close in between.
  for (bool debug : {false, true}) {
    main.debugMode = debug;
    ASSERT_TRUE(m_engine.Init(&main)) << "no archive file is no failure";
    EXPECT_EQ(m_engine.FileExists("loose"), debug);
  }
  // The main system and the factory are locals that end before TearDown, which then closes the
  // engine a second time.
  m_engine.Close();
}

TEST_F(Activities, TextMakesNestedPartsWithTheirLinksAndWritesTheSameLayoutBack)
{
  ASSERT_TRUE(scene.CreateActivityFromData("menu", WriteActivityText(Nested())));
  CActivityData& a = Data("menu");
  ASSERT_EQ(a.GetNames().size(), 5u);
  CGUIComponent* partA = PartOf("menu", "A");
  CGUIComponent* partB = PartOf("menu", "B");
  CGUIComponent* partC = PartOf("menu", "C");
  ASSERT_TRUE(partA && partB && partC && PartOf("menu", "E"));
  EXPECT_GT(partA->GetNumber(), 1000000000) << "automatic numbers";
  EXPECT_EQ(partB->GetModel().Data().parent, partA->GetNumber());
  EXPECT_EQ(partC->GetModel().Data().parent, partB->GetNumber());
  EXPECT_EQ(PartOf("menu", "D")->GetModel().Data().children, std::vector<int32_t>{a.GetNumber("E")});
  EXPECT_EQ(partA->GetModel().Data().alpha, 10);
  EXPECT_EQ(partC->GetModel().Data().alphaClipper, partA->GetNumber()) << "links resolve by name";
  EXPECT_TRUE(a.IsClosedName("B"));
  EXPECT_FALSE(a.IsClosedName("A"));
  EXPECT_EQ(a.GetActivityStringList("A"), (std::vector<std::string>{"next", "menu"}));
  EXPECT_EQ(a.FindIntent("A")->method, 2);
  EXPECT_EQ(a.FindIntent("D"), nullptr) << "method 0 without destinations is no intent";
  EXPECT_EQ(a.GetEndKeys(), (std::set<int32_t>{13, 27}));
  EXPECT_EQ(a.GetExtensionText(), Sjis("値 = 7"));
  ASSERT_NE(a.GetReaderId(), -1);
  EXPECT_EQ(MainEXFile_GetReader(a.GetReaderId())->GetInt(Sjis("値").c_str(), 0), 7);

  // Searching backwards from position 0 can only match at the start, so this compares the head of
  // the text. Each level adds one star and tab: A's name has one, its fields two, B's name three
  // and B's fields four.
  const std::string text = Dump("menu");
  EXPECT_EQ(text.rfind(Sjis("パーツバージョン = 18\r\n\r\nバージョン = 5\r\n\r\n終了キー = [13, 27, ]\r\n\r\n"
                            "アクティビティ\r\n\r\n*\t\"A\"\r\n"),
                       0),
            0u);
  EXPECT_NE(text.find(Sjis("*\t*\t子パーツリスト = [\"B\", ]\r\n*\t*\t子パーツ\r\n\r\n*\t*\t*\t\"B\"\r\n")),
            std::string::npos);
  EXPECT_NE(text.find(Sjis("*\t*\t*\t*\t閉じている = 1\r\n")), std::string::npos);
  EXPECT_NE(text.find(Sjis("*\t*\t遷移先 = [\"next\", \"menu\", ]\r\n*\t*\t遷移方法 = 2\r\n")), std::string::npos);
  EXPECT_NE(text.find(Sjis("アルファクリッパー = \"A\"\r\n")), std::string::npos);
  // The nested line for B has three stars, so a line break followed by one star and "B" could only
  // be a second, top-level copy.
  EXPECT_EQ(text.find(Sjis("\r\n*\t\"B\"")), std::string::npos) << "B is written inside A only";
  const std::string tail = Sjis("\r\n拡張 = \"値 = 7\"\r\n\r\n");
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);

  // Read back into a second activity: the same text again.
  ASSERT_TRUE(scene.CreateActivityFromData("copy", text));
  // "menu" is still open, so the same part names live in two activities at once, each with its own
  // numbers; the dump holds names, which is why the texts can be equal.
  EXPECT_EQ(Dump("copy"), text);
}

TEST_F(Activities, NamesTakenTwiceFailWithoutAddingTheActivity)
{
  const std::string text = WriteActivityText(Nested());
  ASSERT_TRUE(scene.CreateActivityFromData("menu", text));
  const int32_t parts = scene.GetTable().GetPartCount();
  EXPECT_FALSE(scene.CreateActivityFromData("menu", text));
  EXPECT_FALSE(scene.CreateActivity("menu"));
  EXPECT_EQ(scene.GetTable().GetPartCount(), parts) << "a taken name makes no parts";

  // Y is used once inside X and once at the top level: names are unique across the whole activity,
  // not just among siblings.
  const ActivityText twice =
      ActivityText().Part(ActivityPartNode("X").Child(ActivityPartNode("Y"))).Part(ActivityPartNode("Y"));
  EXPECT_FALSE(scene.CreateActivityFromData("twice", WriteActivityText(twice)));
  EXPECT_FALSE(scene.HasActivity("twice"));
  EXPECT_FALSE(
      scene.CreateActivityFromData("bad", WriteActivityText(ActivityText().Part(ActivityPartNode("X", "ない")))));
  EXPECT_FALSE(scene.HasActivity("bad"));

  // Names and numbers pair one to one, so a taken number is refused like a taken name. Removing
  // "a" frees 5 for "b". Removing an absent name succeeds but is not remembered as a removal.
  CActivityData data;
  EXPECT_TRUE(data.AddName("a", 5));
  EXPECT_FALSE(data.AddName("a", 6));
  EXPECT_FALSE(data.AddName("b", 5));
  EXPECT_TRUE(data.RemoveName("a"));
  EXPECT_TRUE(data.RemoveName("absent"));
  EXPECT_EQ(data.GetRemovedNames(), std::set<std::string>{"a"});
  EXPECT_TRUE(data.AddName("b", 5));
  EXPECT_FALSE(data.LoadText(Bytes(text), nullptr));
}

TEST_F(Activities, ClosingHandsBackUserValuesAndDeletesAllButControllerParts)
{
  ASSERT_TRUE(scene.CreateActivityFromData("menu", WriteActivityText(Nested())));
  CActivityData& a = Data("menu");
  PartOf("menu", "A")->GetModel().SetUserValue(11);
  const int32_t numberA = a.GetNumber("A");
  const int32_t root = scene.GetControllers().GetActiveRootNumber();
  // D's part goes while its name stays in the activity, so closing has to cope with a name that
  // leads to no part.
  scene.GetTable().DeleteComponent(a.GetNumber("D"));
  ASSERT_TRUE(a.AddName("root", root));
  std::vector<int32_t> values{99};
  // Values are appended, one for each name, so the 99 already there stays in front. A gives 11;
  // parts with no value set and the deleted D both give -1, so six names make seven entries.
  ASSERT_TRUE(scene.CloseActivity("menu", values));
  // Names in order A, B, C, D, E, root.
  EXPECT_EQ(values, (std::vector<int32_t>{99, 11, -1, -1, -1, -1, -1}));
  EXPECT_EQ(scene.FindComponent(numberA), nullptr);
  EXPECT_NE(scene.FindComponent(root), nullptr) << "a controller's part stays";
  EXPECT_FALSE(scene.HasActivity("menu"));
  EXPECT_FALSE(scene.CloseActivity("menu", values));
}

TEST_F(Activities, SaveDataRestoresTheTablesAndMergesTheFileReadAgain)
{
  ActivityText file = Nested();
  WriteFile("DebugData/01_First/Activity/screen.pact", WriteActivityText(file));
  ASSERT_TRUE(scene.LoadActivity("menu", "screen"));
  EXPECT_FALSE(scene.LoadActivity("menu", "screen"));
  CActivityData& a = Data("menu");
  const int32_t numberC = a.GetNumber("C");
  // The record keeps removed names, which is what stops E from coming back when the changed file
  // lists it again.
  EXPECT_TRUE(a.RemoveName("E"));
  // This key is there to be lost: the file's keys replace the saved ones, so 13, 27 and 5 become
  // just 9.
  a.AddEndKey(5);
  // The new file has no D and so says nothing about its intent; the saved one has to survive
  // although the name D itself is dropped.
  a.SetIntent("D", "far", 3);
  // The file changes: D goes, F comes inside A, E is back in the file.
  file.parts.pop_back();
  file.parts[0].Child(ActivityPartNode("F").Line("アルファ = 33"));
  file.Part(ActivityPartNode("E"));
  file.endKeys = {9};
  WriteFile("DebugData/01_First/Activity/screen.pact", WriteActivityText(file));
  ASSERT_TRUE(SaveAndLoad());

  CActivityData& b = Data("menu");
  EXPECT_EQ(scene.GetActivityFileName("menu"), "screen");
  std::vector<std::string> names;
  for (const auto& [name, number] : b.GetNames()) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C", "F"})) << "D dropped, E stays removed, F made";
  // Parts already in the record keep their numbers, so links saved as numbers still lead to the
  // same parts; only F gets a new one.
  EXPECT_EQ(b.GetNumber("C"), numberC);
  EXPECT_EQ(PartOf("menu", "F")->GetModel().Data().alpha, 33);
  EXPECT_EQ(PartOf("menu", "F")->GetModel().Data().parent, b.GetNumber("A"));
  EXPECT_EQ(PartOf("menu", "A")->GetModel().Data().children.back(), b.GetNumber("F"));
  EXPECT_FALSE(b.IsClosedName("B")) << "closed names are not saved";
  EXPECT_EQ(b.GetExtensionText(), "");
  EXPECT_NE(b.GetReaderId(), -1) << "the reader of the whole file";
  EXPECT_EQ(b.GetEndKeys(), std::set<int32_t>{9});
  EXPECT_EQ(b.FindIntent("D")->method, 3);
}

TEST_F(Activities, ActivitiesWithoutAReadableFileKeepWhatTheirRecordRestored)
{
  ASSERT_TRUE(scene.CreateActivity("empty"));
  // No part numbered 5 is made, so this also shows that the name table is restored without asking
  // for the part.
  Data("empty").AddName("x", 5);
  WriteFile("DebugData/01_First/Activity/gone.pact", WriteActivityText(Nested()));
  ASSERT_TRUE(scene.LoadActivity("gone", "gone"));
  std::filesystem::remove(m_folder / "DebugData/01_First/Activity/gone.pact");
  // A file name from save data that leaves the activity folder is not followed.
  WriteFile("DebugData/01_First/outside.pact", WriteActivityText(ActivityText().Part(ActivityPartNode("Z"))));
  ASSERT_TRUE(scene.CreateActivity("escape"));
  scene.GetActivityEngine()->WriteFile("..\\outside", "x");  // refused as well
  EXPECT_EQ(std::filesystem::file_size(m_folder / "DebugData/01_First/outside.pact"),
            WriteActivityText(ActivityText().Part(ActivityPartNode("Z"))).size());
  std::vector<uint8_t> stream;
  ASSERT_TRUE(parts::core::SaveSceneStream(scene, nullptr, stream));
  // The record of "escape" names no file; the stream gets one that climbs out.
  const std::string plain = std::string("escape") + '\0' + '\0';
  // The name and the empty file name follow each other, each ended by a zero byte, so "escape" and
  // two zeros mark the record.
  const auto at = std::search(stream.begin(), stream.end(), plain.begin(), plain.end());
  ASSERT_NE(at, stream.end());
  const std::string hostile = "..\\outside";
  // Six letters and their zero make 7, so the path goes in before the second zero, which then ends
  // it as the file name.
  stream.insert(at + 7, hostile.begin(), hostile.end());
  m_reports.texts.clear();
  ASSERT_TRUE(parts::core::LoadSceneStream(scene, stream));
  EXPECT_EQ(Data("empty").GetNumber("x"), 5);
  EXPECT_EQ(Data("gone").GetNames().size(), 5u);
  EXPECT_TRUE(Data("escape").GetNames().empty()) << "the file outside the folder was not merged";
  EXPECT_EQ(scene.GetActivityFileName("escape"), hostile);
}

TEST_F(Activities, QuotedTextsAreEscapedSoTheyReadBack)
{
  ASSERT_TRUE(scene.CreateActivity("q"));
  CActivityData& q = Data("q");
  // A quote, a backslash and a line break are the characters that would end or alter a quoted text
  // if written as they are.
  const std::string odd = "a\"b\\c\nd";
  const std::string name = "n\\a\nme";
  const int32_t number = scene.GetTable().AllocateAutoNumber();
  CGUIComponent* part = scene.GetOrCreateComponent(number);
  part->GetModel().SetSoundName(odd, 3);
  ASSERT_TRUE(q.AddName(name, number));
  // A name holding a double quote is dumped escaped and found again by its own name.
  const std::string quoted = "a\"b";
  const int32_t quotedNumber = scene.GetTable().AllocateAutoNumber();
  scene.GetOrCreateComponent(quotedNumber)->GetModel().SetSoundName(odd, 2);
  ASSERT_TRUE(q.AddName(quoted, quotedNumber));
  q.SetIntent(name, odd, 1);
  // The extension is itself a text with an escaped quote inside, so the dump has to escape it once
  // more and reading has to undo just that one layer.
  q.SetExtensionText("k = \"q\\\"x\"");
  ASSERT_NE(q.GetReaderId(), -1);
  const std::string text = Dump("q");
  ASSERT_TRUE(scene.CreateActivityFromData("copy", text));
  CActivityData& copy = Data("copy");
  ASSERT_TRUE(copy.HasName(name));
  EXPECT_EQ(PartOf("copy", name.c_str())->GetModel().Data().soundNames[3], odd);
  ASSERT_TRUE(copy.HasName(quoted));
  EXPECT_EQ(PartOf("copy", quoted.c_str())->GetModel().Data().soundNames[2], odd);
  EXPECT_EQ(copy.GetActivityStringList(name), std::vector<std::string>{odd});
  EXPECT_EQ(copy.GetExtensionText(), q.GetExtensionText());
  EXPECT_EQ(Dump("copy"), text);

  // An activity without parts reads back too.
  ASSERT_TRUE(scene.CreateActivity("empty"));
  ASSERT_TRUE(scene.CreateActivityFromData("empty copy", Dump("empty")));
  EXPECT_EQ(Dump("empty copy"), Dump("empty"));
}

TEST_F(Activities, DamagedRecordsFailTheLoad)
{
  ASSERT_TRUE(scene.CreateActivity("a"));
  Data("a").AddName("x", 5);
  Data("a").AddName("y", 6);
  std::vector<uint8_t> stream;
  ASSERT_TRUE(parts::core::SaveSceneStream(scene, nullptr, stream));
  // Each cut drops 1 to 29 bytes from the end, so the record breaks off at many different places,
  // inside fields as well as between them.
  for (size_t cut = 1; cut < 30; ++cut) {
    std::vector<uint8_t> shorter(stream.begin(), stream.end() - static_cast<std::ptrdiff_t>(cut));
    EXPECT_FALSE(parts::core::LoadSceneStream(scene, shorter)) << cut;
  }
  // Two names for one number.
  const std::string y = std::string("y") + '\0';
  auto at = std::search(stream.begin(), stream.end(), y.begin(), y.end());
  ASSERT_NE(at, stream.end());
  // at points to the letter y, at[1] is its zero and at[2] the lowest byte of its number, so 6
  // becomes 5, the number x already has.
  at[2] = 5;
  EXPECT_FALSE(parts::core::LoadSceneStream(scene, stream));
  EXPECT_EQ(Data("a").GetNumber("y"), 6) << "a failed load leaves the scene as it was";
}

}  // namespace
