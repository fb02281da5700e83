// Volume groups: "Volume.sav", the game's group tree, and each channel's playing volume.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "contracts/definitions/exreader.h"
#include "contracts/folders/folder_interfaces.h"
#include "contracts/startup/ini_interfaces.h"
#include "datafiles/definitions/reader.h"
#include "foundation/common/memory.h"
#include "foundation/common/sjis.h"
#include "foundation/filesystem/file_functions.h"
#include "media/nembo/group_tree.h"
#include "media/nembo/sound_channel.h"
#include "media/nembo/volume_changer.h"
#include "media/nembo/volume_manager.h"
#include "platform/window/message_box.h"
#include "tests/media/nembo/buffer_fixture.h"
#include "tests/media/nembo/recording_buffer.h"
#include "testsupport/definitions/definition_writer.h"

namespace {

namespace defs = testsupport::definitions;
using nembo::VolumeRecords;

TEST(VolumeSave, ReadsGroupsAndRefusesDamagedFiles)
{
  struct Row {
    std::vector<uint8_t> bytes;
    bool ok;
    int volume0, mute0, volume1, mute1;  // afterwards, from defaults 100 / unmuted
  };
  // The second byte is the group count, followed by three bytes per group: the volume, the mute
  // byte and one that is 0 in these rows. Two groups therefore need 2 + 2 x 3 = 8 bytes. The row
  // with 7 bytes is refused as a whole, so group 0 keeps 100 although its own three bytes are
  // complete.
  const Row rows[] = {
      {{0, 2, 80, 0, 0, 50, 1, 0}, true, 80, 0, 50, 1},
      {{7, 2, 80, 0, 0, 50, 9, 0}, true, 80, 0, 50, 1},  // first byte ignored, any mute byte mutes
      {{0, 1, 200, 0, 0}, true, 100, 0, 100, 0},         // volumes are clamped
      {{0, 0}, true, 100, 0, 100, 0},
      {{0, 2, 80, 0, 0, 50, 1}, false, 100, 0, 100, 0},  // cut inside group 1: nothing taken
      {{0}, false, 100, 0, 100, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(row.bytes));
    VolumeRecords records;
    EXPECT_EQ(nembo::ReadVolumeSave(row.bytes, records), row.ok);
    EXPECT_EQ(records[0].volume, row.volume0);
    EXPECT_EQ(records[0].mute, row.mute0 != 0);
    EXPECT_EQ(records[1].volume, row.volume1);
    EXPECT_EQ(records[1].mute, row.mute1 != 0);
  }
  // Groups above 63 are read and dropped.
  std::vector<uint8_t> many{0, 70};
  // Each group's volume is its own number, so a record filled from the wrong group would show.
  // Group 63 must hold 63, and the six groups after it must neither fail the read nor overwrite
  // it.
  for (int i = 0; i < 70; ++i) many.insert(many.end(), {static_cast<uint8_t>(i), 0, 0});
  VolumeRecords records;
  EXPECT_TRUE(nembo::ReadVolumeSave(many, records));
  EXPECT_EQ(records[63].volume, 63);

  records[0] = {80, false};
  records[1] = {50, true};
  // The count, not the size of the records, decides how much is written. The result is byte for
  // byte the first row of the table above, so writing and reading mirror each other.
  EXPECT_EQ(nembo::WriteVolumeSave(records, 2), (std::vector<uint8_t>{0, 2, 80, 0, 0, 50, 1, 0}));
}

// One object serves as both interfaces that Bind takes. The save path is the user folder plus the
// folder name from GetSaveFolder, and VolumeFile::SaveFile must build the same one. The returned
// pointers point into the string, so it must not change while a caller still holds them.
struct Folders : IKorv4xPath, IKorv40Ini2 {
  std::string user;
  const char* GetGameFolder() override { return user.c_str(); }
  const char* GetStartFolder() override { return user.c_str(); }
  const char* GetUserFolder() override { return user.c_str(); }
  int GetIniFileVersion() override { return 1; }
  const char* GetGameName() override { return "game"; }
  const char* GetRegName() override { return "game"; }
  const char* GetCodeName() override { return "code.wex"; }
  const char* GetDLLFolder() override { return ""; }
  const char* GetLoadDLL(int) override { return nullptr; }
  const char* GetSaveFolder() override { return "SaveData"; }
};

class VolumeFile : public ::testing::Test {
protected:
  void SetUp() override
  {
    // The test name and process id keep tests that run at the same time out of each other's
    // folder. Whatever an earlier run left under the same name is removed first.
    dir = std::filesystem::temp_directory_path() /
          (std::string("volume_sav_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
           std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The manager gets the system form of the path with a closing backslash, while the tests reach
    // the same folder by its real path.
    folders.user = filesystem::FromNative(dir.string()) + "\\";
    manager.Bind(&folders, &folders, nullptr);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::filesystem::path SaveFile() const { return dir / "SaveData" / "Volume.sav"; }
  // Creates the save folder itself, since a test may write before the manager has ever saved. The
  // stream is a temporary, so the file is closed by the time this returns.
  void WriteSave(const std::vector<uint8_t>& bytes)
  {
    std::filesystem::create_directories(SaveFile().parent_path());
    std::ofstream(SaveFile(), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }

  std::filesystem::path dir;
  Folders folders;
  nembo::CSoundVolumeManager manager;
  platform::window::RecordingMessageBoxSink boxes;
  // While this object lives, message boxes land in the list above instead of on the screen. It is
  // declared after the list, so it is gone before the list is.
  platform::window::ScopedMessageBoxSink sink{&boxes};
};

TEST_F(VolumeFile, SavesAndLoadsTheGroups)
{
  EXPECT_TRUE(manager.Load());  // no file yet: the defaults stand
  manager.SetGroupCount(3);
  manager.SetGroupVolume(1, 40);
  manager.SetGroupMute(2, true);
  ASSERT_TRUE(manager.Save());
  // A second manager starts from the defaults, so the values found below can only have come from
  // the file.
  nembo::CSoundVolumeManager again;
  again.Bind(&folders, &folders, nullptr);
  ASSERT_TRUE(again.Load());
  EXPECT_EQ(again.GetGroupVolume(1), 40);
  EXPECT_TRUE(again.GetGroupMute(2));
  EXPECT_EQ(again.GetGroupCount(), 0);  // loading does not change the count
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(VolumeFile, DamagedOrUnwritableFilesAreShown)
{
  WriteSave({0, 2, 80, 0, 0, 50, 1});
  // The damaged file holds a complete 80 for group 0. Setting 30 first shows that a failed load
  // leaves the current volumes alone and does not fall back to the defaults either.
  manager.SetGroupVolume(0, 30);
  EXPECT_FALSE(manager.Load());
  EXPECT_EQ(manager.GetGroupVolume(0), 30);
  ASSERT_EQ(boxes.shown.size(), 1u);
  const std::string parse = common::ToUtf8(boxes.shown[0].text);
  // The real path, "/" between the names, not the system form of the save path.
  EXPECT_EQ(parse, "セーブファイル【 " + SaveFile().string() + " 】\nの解析に失敗しました");

  // An empty file is not treated like a missing one: a missing file loads as success with the
  // defaults, this one fails. It is also reported as a read failure, not as the parse failure
  // above.
  WriteSave({});
  EXPECT_FALSE(manager.Load());
  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_NE(common::ToUtf8(boxes.shown[1].text).find("の読み込みに失敗しました"), std::string::npos);

  // A folder where the file should be: the write fails and says so.
  std::filesystem::remove(SaveFile());
  // The child folder makes the obstacle non-empty, so it cannot simply be removed or replaced by a
  // file.
  std::filesystem::create_directories(SaveFile() / "x");
  EXPECT_FALSE(manager.Save());
  ASSERT_EQ(boxes.shown.size(), 3u);
  EXPECT_EQ(common::ToUtf8(boxes.shown[2].text),
            "セーブファイル【 " + SaveFile().string() + " 】\nの保存に失敗しました");

  // Without folders there is no path to name, so both calls fail quietly and the count of boxes
  // stays at 3.
  nembo::CSoundVolumeManager unbound;
  EXPECT_FALSE(unbound.Save());
  EXPECT_FALSE(unbound.Load());
  EXPECT_EQ(boxes.shown.size(), 3u);
}

// The main definitions of a current game: groups 0-6 in the group table, with the voice
// column set for group 7 and -1 for group 6; group 8 has no row.
IEXReader* CurrentScheme(const std::vector<defs::Record>& extra = {})
{
  // The number that opens a column matches the kind of its values: 1 for the Int columns, 2 for
  // the Float one. The group column is the key by which rows are found.
  const defs::Column key{1, "group", true};
  const defs::Column volume{2, common::SJIS("デフォルトボリューム")};
  const defs::Column voice{1, common::SJIS("対応音声グループ番号")};
  std::vector<std::vector<defs::Value>> rows;
  const float volumes[] = {1.0f, 0.8f, 0.55f, 1.2f, 0.5f, 0.9f, 0.7f, 0.6f};
  // Eight rows, groups 0 to 7. Only group 7 gets a voice number, 2; the others hold -1. The volume
  // 1.2 of group 3 is above full on purpose, to show where clamping happens.
  for (int g = 0; g < 8; ++g) rows.push_back({defs::Int(g), defs::Float(volumes[g]), defs::Int(g == 7 ? 2 : -1)});
  std::vector<defs::Record> records{
      {common::SJIS("Ｅ＿サウンドグループ設定"), defs::Table({key, volume, voice}, rows)}};
  // Extra entries sit beside the group table, so a test can add internal volumes without building
  // a scheme of its own.
  records.insert(records.end(), extra.begin(), extra.end());
  const auto bytes = defs::BuildDefinitionFile(records);
  return exfile::CreateEXReaderFromBinaryMemory(bytes.data(), bytes.size());
}

// An older game: parents 6 -> 7 and 7 -> 6 (a cycle), 4 -> 0.
IEXReader* OlderScheme()
{
  const defs::Column key{1, "group", true};
  const defs::Column parent{1, common::SJIS("親サウンドグループ番号")};
  const auto bytes = defs::BuildDefinitionFile(
      {{common::SJIS("Ｅ＿ＳＥボリューム計算"),
        defs::Table({key, parent},
                    {{defs::Int(4), defs::Int(0)}, {defs::Int(6), defs::Int(7)}, {defs::Int(7), defs::Int(6)}})},
       {common::SJIS("Ｅ＿ムービー内部ボリューム率"), defs::Int(40)}});
  // The caller owns the reader returned and has to release it. This scheme has no group table,
  // which leaves the group count and the default volumes to the start-up settings.
  return exfile::CreateEXReaderFromBinaryMemory(bytes.data(), bytes.size());
}

TEST(GroupTree, CurrentSchemeFromTheGroupTable)
{
  // Two entries compete for the movie volume, 0.3 here and 90 percent in the older form. The tree
  // must answer 0.3, so the newer entry wins.
  IEXReader* reader = CurrentScheme({{common::SJIS("Ｅ＿サウンド＿内部ボリューム＿ＢＧＭ"), defs::Float(0.25f)},
                                     {common::SJIS("Ｅ＿サウンド＿内部ボリューム＿ムービー"), defs::Float(0.3f)},
                                     {common::SJIS("Ｅ＿ムービー内部ボリューム率"), defs::Int(90)}});
  ASSERT_NE(reader, nullptr);
  nembo::CGroupTree tree;
  tree.SetReader(reader);
  // The test gives up its reference before the first query, so the tree's answers must not depend
  // on the caller keeping the reader.
  reader->Release();
  EXPECT_EQ(tree.GetGroupCount(), 8);
  // Pairs of group and parent. Group 7 has a voice number and hangs under 5; group 6 with -1 and
  // group 8 without a row hang under 3. Group 0 is its own parent, so a walk up the tree must not
  // wait for a -1 to end.
  const int parents[][2] = {{0, 0}, {4, 0}, {5, 0}, {6, 3}, {7, 5}, {8, 3}};
  for (const auto& p : parents) EXPECT_EQ(tree.GetParentGroup(p[0]), p[1]) << p[0];
  EXPECT_EQ(tree.GetDefaultVolume(2), 0.55f);
  // A group without a row gets 0.8, which the manager below turns into 80 percent.
  EXPECT_EQ(tree.GetDefaultVolume(40), 0.8f);
  // Only group 1 has an entry, 0.25. Group 2 shows the fallback of 0.5, while groups 0 and 9 are
  // not reduced at all. The group numbers are stored as floats merely to share the array and are
  // cast back.
  const float internal[][2] = {{0, 1.0f}, {1, 0.25f}, {2, 0.5f}, {9, 1.0f}};
  for (const auto& k : internal) EXPECT_EQ(tree.GetInternalVolume(static_cast<int>(k[0])), k[1]) << k[0];
  EXPECT_EQ(tree.GetMovieVolume(), 0.3f);

  nembo::CSoundVolumeManager manager;
  manager.Bind(nullptr, nullptr, &tree);
  // Takes the tree's factors over as percentages. The 1.2 of group 3 stays 120 as a default, but
  // the volume in use is clamped to 100.
  manager.SetDefaultVolumes();
  EXPECT_EQ(manager.GetDefaultVolume(2), 55);
  EXPECT_EQ(manager.GetDefaultVolume(3), 120);  // unclamped
  EXPECT_EQ(manager.GetGroupVolume(3), 100);
  EXPECT_EQ(manager.GetGroupVolume(40), 80);
}

TEST(GroupTree, OlderSchemeFromTheStartupFile)
{
  IEXReader* reader = OlderScheme();
  ASSERT_NE(reader, nullptr);
  nembo::CGroupTree tree;
  tree.SetReader(reader);
  reader->Release();
  EXPECT_EQ(tree.GetGroupCount(), 0);  // no start-up entries
  EXPECT_EQ(tree.GetDefaultVolume(1), 0.8f);
  // Three entries make the group count 3. The -1 for group 1 means no value of its own, so it
  // takes the common 90, as does group 5 beyond the list.
  tree.SetStartupVolumes({true, {70, -1, 30}, 90});
  EXPECT_EQ(tree.GetGroupCount(), 3);
  // Percent x 0.01 in single precision.
  const float defaults[][2] = {{0, 70 * 0.01f}, {1, 90 * 0.01f}, {2, 30 * 0.01f}, {5, 90 * 0.01f}};
  for (const auto& d : defaults) EXPECT_EQ(tree.GetDefaultVolume(static_cast<int>(d[0])), d[1]) << d[0];
  EXPECT_EQ(tree.GetParentGroup(6), 7);
  // Unlike the current scheme, where group 8 without a row still got a parent, a missing row gives
  // -1 here.
  EXPECT_EQ(tree.GetParentGroup(3), -1);  // no row
  EXPECT_EQ(tree.GetMovieVolume(), 40 * 0.01f);

  // A tree that was never given a reader still answers: no parent, and 0.5 for both the movie and
  // the internal volume.
  nembo::CGroupTree empty;
  EXPECT_EQ(empty.GetParentGroup(3), -1);
  EXPECT_EQ(empty.GetMovieVolume(), 0.5f);
  EXPECT_EQ(empty.GetInternalVolume(2), 0.5f);
}

// Channels on recording buffers, with the changer told every group's volume.
struct ChangerRig {
  nembo_test::FakeTimer timer;
  nembo_test::RecordingFactory factory;
  nembo::CSoundChannelList channels;
  nembo::CGroupTree tree;
  nembo::CVolumeChanger changer{&tree, false, true};
  // Takes over the caller's reference to the reader, which may be null. The tree is filled before
  // the changer gets its channels.
  explicit ChangerRig(IEXReader* reader)
  {
    tree.SetReader(reader);
    if (reader) reader->Release();
    channels.Init(&factory, &timer);
    changer.SetChannelList(&channels);
  }
  nembo::CSoundChannel* Channel(int group, bool streaming = false, const char* name = "se")
  {
    // The default name stands for an ordinary sound. An empty name on a streaming channel is what
    // makes the changer treat it as a movie, so the name is part of the test data.
    nembo::CSoundChannel* channel = channels.CreateChannel(streaming);
    IMemory* memory = common::CIMemory::Create();
    memory->Alloc(4);
    channel->LoadMemory(name, memory);
    memory->Release();
    channel->SetGroup(group);
    return channel;
  }
  // Reads the volume that reached the buffer, not the one the changer would compute, so it also
  // shows that a change was passed on to the channel.
  float PlayingVolume(nembo::CSoundChannel* channel) { return channel->Buffer()->GetVolume(); }
};

TEST(VolumeChanger, MutesFollowTheGroupTree)
{
  ChangerRig rig(CurrentScheme());
  nembo::CSoundChannel* five = rig.Channel(5);
  nembo::CSoundChannel* voiced = rig.Channel(7);    // parent 5
  nembo::CSoundChannel* unvoiced = rig.Channel(6);  // parent 3
  nembo::CSoundChannel* three = rig.Channel(3);
  nembo::CSoundChannel* music = rig.Channel(1);
  struct Row {
    int group;
    bool silences[5];  // five, voiced, unvoiced, three, music
  };
  // A mute reaches down the tree, not up or sideways: muting 5 silences its child 7, muting 3
  // silences 6, and muting the master group 0 silences all five channels.
  const Row rows[] = {
      {5, {true, true, false, false, false}},
      {3, {false, false, true, true, false}},
      {0, {true, true, true, true, true}},
  };
  nembo::CSoundChannel* all[] = {five, voiced, unvoiced, three, music};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.group);
    rig.changer.OnGroupMuteChanged(row.group, true);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(rig.PlayingVolume(all[i]) == 0.0f, row.silences[i]) << i;
    // Each row has to start unmuted. A mute left over from group 5 would break the next row, which
    // expects that channel to be heard.
    rig.changer.OnGroupMuteChanged(row.group, false);
  }
  // Music at user volume 80 under a master at 100 plays at 0.8 x the internal 0.5.
  rig.changer.OnGroupVolumeChanged(1, 80);
  EXPECT_FLOAT_EQ(rig.PlayingVolume(music), 0.4f);
  // Volumes above 100 reach the factor unclamped; the player clamps the result.
  rig.changer.OnGroupVolumeChanged(7, 150);
  EXPECT_FLOAT_EQ(rig.changer.GroupFactor(7), 1.5f);
}

TEST(VolumeChanger, CyclesEndAndTheWindowAndMoviesCount)
{
  ChangerRig rig(OlderScheme());
  rig.changer.OnGroupVolumeChanged(0, 50);
  rig.changer.OnGroupVolumeChanged(6, 40);
  rig.changer.OnGroupVolumeChanged(7, 20);
  // The walk from 6 goes to 7 and back to 6, where it has to stop. Each of the two counts once,
  // and the master's 0.5 still applies although the cycle never leads to group 0: 0.5 x 0.2 x 0.4
  // = 0.04.
  EXPECT_FLOAT_EQ(rig.changer.GroupFactor(6), 0.5f * 0.2f * 0.4f);
  // Here the parent is the master itself. It must count once: 0.5, not 0.25.
  EXPECT_FLOAT_EQ(rig.changer.GroupFactor(4), 0.5f);
  EXPECT_FLOAT_EQ(rig.changer.GroupFactor(12), 0.5f);  // no row: parent -1

  nembo::CSoundChannel* movie = rig.Channel(4, true, "");
  nembo::CSoundChannel* named = rig.Channel(4, true, "bgm");
  // Both channels stream in group 4. The nameless one is also multiplied by the movie rate of 40
  // percent and gets 0.2; the named one stays at 0.5.
  EXPECT_FLOAT_EQ(rig.changer.GetChannelVolume(movie), 0.5f * 0.4f);
  EXPECT_FLOAT_EQ(rig.changer.GetChannelVolume(named), 0.5f);
  movie->Load("", 0);  // data from memory: nameless
  movie->SetGroup(4);
  EXPECT_TRUE(movie->GetName().empty());

  // An inactive window silences channels unless background play is on. Turning that on brings back
  // the full 0.5, so the group volumes were kept in the meantime.
  rig.changer.SetWindowActive(false);
  EXPECT_EQ(rig.changer.GetChannelVolume(named), 0.0f);
  rig.changer.SetBackgroundPlay(true);
  EXPECT_FLOAT_EQ(rig.changer.GetChannelVolume(named), 0.5f);
  EXPECT_EQ(rig.changer.GetChannelVolume(nullptr), 1.0f);
}

TEST(VolumeManager, TellsListenersAndClampsOnlyWhatItKeeps)
{
  struct Listener : IChangeVolumeCallback {
    std::vector<std::pair<int, int>> volumes;
    std::vector<std::pair<int, bool>> mutes;
    void OnGroupVolumeChanged(int g, int v) override { volumes.emplace_back(g, v); }
    void OnGroupMuteChanged(int g, bool m) override { mutes.emplace_back(g, m); }
  } listener;
  nembo::CSoundVolumeManager manager;
  manager.AddListener(&listener);
  // Listeners are told the value as it was passed, 150, while the manager keeps 100. Group 70 is
  // outside the 64 groups: listeners still hear of it, but nothing is stored, so it reads back as
  // volume 0 and unmuted.
  manager.SetGroupVolume(3, 150);
  manager.SetGroupVolume(70, 20);
  manager.SetGroupMute(70, true);
  EXPECT_EQ(manager.GetGroupVolume(3), 100);
  EXPECT_EQ(manager.GetGroupVolume(70), 0);
  EXPECT_FALSE(manager.GetGroupMute(70));
  EXPECT_EQ(listener.volumes, (std::vector<std::pair<int, int>>{{3, 150}, {70, 20}}));
  EXPECT_EQ(listener.mutes, (std::vector<std::pair<int, bool>>{{70, true}}));
  // A count above 64 is refused and leaves the old count of 0; it is not cut down to 64. Valid
  // group numbers end at 63, so asking for the name of group 64 gives null.
  manager.SetGroupCount(65);
  EXPECT_EQ(manager.GetGroupCount(), 0);
  manager.SetGroupCount(64);
  EXPECT_EQ(manager.GetGroupCount(), 64);
  EXPECT_EQ(manager.GetGroupName(64), nullptr);
}

}  // namespace
