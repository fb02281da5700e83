// Sound files: the sound archives with their timemaps, the loose debug folders, and the
// loop points read from loose files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "datafiles/definitions/services.h"
#include "datafiles/opkfactory/opkfactory.h"
#include "foundation/common/sjis.h"
#include "foundation/filesystem/file_functions.h"
#include "foundation/filesystem/file_path.h"
#include "media/nembo/sound_file_list.h"
#include "platform/window/message_box.h"
#include "testsupport/archive/opk_writer.h"
#include "testsupport/audio/ogg/ogg_encoder.h"
#include "testsupport/audio/wav_writer.h"
#include "testsupport/definitions/definition_writer.h"
#include "testsupport/fakes/engine_main_system.h"

namespace {

namespace defs = testsupport::definitions;
namespace audio = testsupport::audio;
using testsupport::archive::SEntryLayout;

// Stereo 16-bit WAV image. The seed varies the samples, so two images of the same length can be
// told apart when a test asks which file was delivered.
std::vector<uint8_t> Wav(uint32_t frames, uint32_t seed = 1)
{
  audio::WavLayout layout;
  layout.pcm = audio::MakePcm(2, 16, frames, seed);
  return audio::MakeWav(layout);
}

std::vector<uint8_t> TextBytes(const std::string& text) { return {text.begin(), text.end()}; }

// Writes a chunk header: the four id characters and the size, low byte first, so 44100 becomes 44
// AC 00 00. `id` must have at least four characters.
void Put(std::vector<uint8_t>& out, const char* id, uint32_t size)
{
  out.insert(out.end(), id, id + 4);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(size >> (8 * i)));
}

struct RawChunk {
  std::string id;
  std::vector<uint8_t> body;
  // Written in place of the body's real size when set, to make headers that lie about their chunk.
  std::optional<uint32_t> statedSize;
};

// RIFF WAVE images in chunk orders and sizes the writer does not make.
std::vector<uint8_t> RawWav(const std::vector<RawChunk>& chunks)
{
  std::vector<uint8_t> out;
  // The RIFF size counts just the "WAVE" id and stays 4 whatever chunks follow.
  Put(out, "RIFF", 4);
  out.insert(out.end(), {'W', 'A', 'V', 'E'});
  for (const RawChunk& c : chunks) {
    // Bodies follow one another without pad bytes, so an odd body puts the next header at an odd
    // position.
    Put(out, c.id.c_str(), c.statedSize.value_or(static_cast<uint32_t>(c.body.size())));
    out.insert(out.end(), c.body.begin(), c.body.end());
  }
  return out;
}

std::vector<uint8_t> FmtBody()
{
  const uint8_t fmt[16] = {1, 0, 2, 0, 0x44, 0xAC, 0, 0, 0x10, 0xB1, 2, 0, 4, 0, 16, 0};
  return {fmt, fmt + 16};
}

class SoundFiles : public ::testing::Test {
protected:
  void SetUp() override
  {
    dir = std::filesystem::temp_directory_path() /
          (std::string("sound_files_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
           std::to_string(::getpid()));
    // Clears what an earlier run with the same process id may have left.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // Makes the test directory the start directory, where the lists then look for archives and
    // DebugData.
    filesystem::CFilePath::InitStartDirectory(filesystem::FromNative(dir.string()));
    // The handler holds `this`, so TearDown has to take it out before the fixture is destroyed.
    exfile::SetMessageBoxHandler([this](const std::string& text) { definitionBoxes.push_back(text); });
    archives = MakeOPKFactory();
  }
  common::CRef<IOPKFactory> archives;  // made anew for each test
  void TearDown() override
  {
    exfile::SetMessageBoxHandler(nullptr);
    std::filesystem::remove_all(dir);
  }
  // Writes an archive with the given entries into the test directory. The ASSERT leaves this
  // helper, not the calling test; the test goes on, marked as failed.
  void Archive(const std::string& name, const std::vector<SEntryLayout>& entries)
  {
    ASSERT_TRUE(
        testsupport::archive::WriteBytes((dir / name).string(), testsupport::archive::WriteArchiveV3({entries})));
  }
  // Writes a loose file under the test directory and makes the folders on the way, which the file
  // write needs to find in place.
  void Loose(const std::string& relative, const std::vector<uint8_t>& bytes)
  {
    std::filesystem::create_directories((dir / relative).parent_path());
    ASSERT_TRUE(audio::WriteFile((dir / relative).string(), bytes));
  }
  // A binary timemap with SE_Door (group 2, loop 10..20) and a text one with the rest.
  std::vector<SEntryLayout> UsualEntries()
  {
    // Column type 3 goes with string cells and type 1 with integers, so the cells of a row must
    // follow the same order.
    const defs::Column name{3, "name"};
    const defs::Column group{1, "group"};
    const defs::Column start{1, "start"};
    const defs::Column end{1, "end"};
    const auto binary = defs::BuildDefinitionFile(
        {{"SoundInfo", defs::Table({name, group, start, end},
                                   {{defs::Str("SE_Door"), defs::Int(2), defs::Int(10), defs::Int(20)}})}});
    // "1" and "001" are separate names here. The row of "001" stops after its group, while "x"
    // states a loop of 0 to 0; the tests tell these two apart.
    const std::string text =
        "SoundInfo(string name, int group, int start, int end)\n"
        "{ \"bgm01\", 3, 100, 200; \"1\", 2, 5, 6; \"x\", 4, 0, 0; \"001\", 1, }\n";
    // SE_Door and bgm01 have sound data as well as rows. The names "1", "x" and "001" exist in the
    // timemap alone.
    return {{"SE_Door.wav", Wav(100, 1)},
            {"bgm01.wav", Wav(44100, 2)},
            {"timemap_a.ex", binary},
            {"timemap_b.txt", TextBytes(text)}};
  }

  std::filesystem::path dir;
  std::vector<std::string> definitionBoxes;
  platform::window::RecordingMessageBoxSink boxes;
  // Declared after `boxes`, so it is taken out before the record it writes to is destroyed. `list`
  // comes last and goes first, while both are still there.
  platform::window::ScopedMessageBoxSink sink{&boxes};
  nembo::CSoundFileList list;
};

TEST_F(SoundFiles, ArchivesAndTimemapsAnswerByName)
{
  Archive("codeSound.opk", UsualEntries());  // no voice archive: skipped
  // The archive name comes from the code name: "code.wex" loses its extension and gains
  // "Sound.opk".
  ASSERT_TRUE(list.Open("code.wex", false, archives.Get()));
  // A text timemap is read as text at once, without a failed binary attempt shown.
  EXPECT_TRUE(definitionBoxes.empty()) << common::ToUtf8(definitionBoxes.front());
  EXPECT_TRUE(boxes.shown.empty());

  // Names from the archives match in any of these cases, and with or without the extension.
  for (const char* name : {"SE_Door", "se_door", "SE_DOOR", "SE_Door.wav"}) {
    SCOPED_TRACE(name);
    const auto info = list.FindSoundInfo(name);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->group, 2);
    EXPECT_EQ(info->loopStart, 10);
    EXPECT_EQ(info->loopEnd, 20);
  }
  const auto noLoop = list.FindSoundInfo("001");  // a row without loop cells
  ASSERT_TRUE(noLoop);
  EXPECT_EQ(noLoop->group, 1);
  EXPECT_FALSE(noLoop->HasLoopPoints());
  // Both cells are 0 but they are present, so this counts as a loop; it is the missing cells that
  // mean none.
  const auto explicitLoop = list.FindSoundInfo("x");
  ASSERT_TRUE(explicitLoop);
  EXPECT_TRUE(explicitLoop->HasLoopPoints());

  // Number 1 is spelled with three digits, so it finds "001" and not the row named "1". Number 2
  // has no "002" row and gives an empty name, and -1 leads to the bgm names with two digits.
  EXPECT_EQ(list.GetSoundName(1), "001");
  EXPECT_EQ(list.GetSoundName(2), "");
  EXPECT_EQ(list.GetSoundName(-1), "bgm01");

  // The caller owns a reference to the returned memory and has to release it.
  IMemory* data = list.GetData("BGM01");
  ASSERT_NE(data, nullptr);
  // The same length and seed as in UsualEntries give the same bytes again.
  const auto wav = Wav(44100, 2);
  EXPECT_EQ(std::vector<uint8_t>(static_cast<uint8_t*>(data->GetData()),
                                 static_cast<uint8_t*>(data->GetData()) + data->GetSize()),
            wav);
  data->Release();
  // 44100 frames at 44100 Hz.
  EXPECT_EQ(list.GetLengthMs("bgm01"), 1000);
  EXPECT_TRUE(list.Exists("se_door"));

  EXPECT_EQ(list.GetData("none"), nullptr);
  EXPECT_FALSE(list.FindSoundInfo("none"));
  EXPECT_FALSE(list.Exists("none"));
  EXPECT_EQ(list.GetLengthMs("none"), 0);
  EXPECT_FALSE(list.Open("code.wex", false, archives.Get()));  // once only
}

TEST_F(SoundFiles, OpeningFailsOnBadArchivesAndTimemaps)
{
  struct Row {
    const char* what;
    std::vector<uint8_t> soundArchive;
    bool opens;
    // A box is expected just for an archive that cannot be read. The timemap failures make Open
    // return false without one.
    bool archiveBox;
  };
  const defs::Column name{3, "name"};
  // A well-formed definition file, so the refusal comes from the missing table and not from
  // parsing.
  const auto otherTable = defs::BuildDefinitionFile({{"Other", defs::Table({name}, {{defs::Str("a")}})}});
  // The broken timemap holds zero bytes, so its string is built with an explicit length of 19;
  // without it the text would stop at the first zero. The last row shows that an archive needs no
  // timemap to open.
  const Row rows[] = {
      {"not an archive", TextBytes("not an archive at all"), false, true},
      {"timemap of neither form",
       testsupport::archive::WriteArchiveV3({{{"timemap_a", TextBytes(std::string("HEAD\x0c\0\0\0EXTF broken", 19))}}}),
       false, false},
      {"no SoundInfo table", testsupport::archive::WriteArchiveV3({{{"timemap_a", otherTable}}}), false, false},
      {"no timemaps", testsupport::archive::WriteArchiveV3({{{"a", Wav(10)}}}), true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Each row writes a different gameSound.opk under the same name, so a new factory keeps the
    // previous row's archive out of this one.
    archives = MakeOPKFactory();
    boxes.shown.clear();
    ASSERT_TRUE(testsupport::archive::WriteBytes((dir / "gameSound.opk").string(), row.soundArchive));
    nembo::CSoundFileList fresh;
    EXPECT_EQ(fresh.Open("game.wex", false, archives.Get()), row.opens);
    // ASSERT, because the first box is read by index below.
    ASSERT_EQ(boxes.shown.size(), row.archiveBox ? 1u : 0u);
    if (row.archiveBox) {
      const std::string text = common::ToUtf8(boxes.shown[0].text);
      // rfind at position 0 asks whether the text starts with this. The path in the middle depends
      // on the temporary directory, so the beginning and the end are checked apart.
      EXPECT_EQ(text.rfind("OPKファイル【 ", 0), 0u) << text;
      EXPECT_NE(text.find("gameSound.opk 】の読み込みに失敗しました"), std::string::npos) << text;
    }
  }
  nembo::CSoundFileList none;
  EXPECT_FALSE(none.Open("game.wex", false, nullptr));
}

// Each list opens from the main system it is given: its code name, debug flag and
// archive factory; two lists side by side each read their own game's archive.
TEST_F(SoundFiles, EachListOpensFromTheMainSystemItIsGiven)
{
  Archive("codeSound.opk", UsualEntries());
  std::vector<SEntryLayout> theirs = UsualEntries();
  // An entry without a timemap row, so Exists has to answer from the archive's files.
  theirs.push_back({"theirs.wav", Wav(10, 1)});
  Archive("otherSound.opk", theirs);
  testsupport::fakes::EngineMainSystem mine, other;
  mine.codeName = "code.wex";
  other.codeName = "other.wex";
  // Each game's own archive factory, as each main system hands out its own.
  const common::CRef<IOPKFactory> otherArchives = MakeOPKFactory();
  // Sets what this main system hands out when asked for the archive factory.
  mine.Answer(guids::IOPKFactory, archives.Get());
  other.Answer(guids::IOPKFactory, otherArchives.Get());
  nembo::CSoundFileList otherList;
  ASSERT_TRUE(list.Open(&mine));
  ASSERT_TRUE(otherList.Open(&other));
  EXPECT_FALSE(list.Exists("theirs"));
  EXPECT_TRUE(otherList.Exists("theirs"));

  EXPECT_FALSE(nembo::CSoundFileList().Open(nullptr));
  testsupport::fakes::EngineMainSystem noIni;
  noIni.withIni = false;
  // The factory is still supplied, so the failure comes from the missing ini alone.
  noIni.Answer(guids::IOPKFactory, archives.Get());
  EXPECT_FALSE(nembo::CSoundFileList().Open(&noIni));
}

TEST_F(SoundFiles, DebugFoldersComeBeforeAndAfterTheArchives)
{
  Archive("codeSound.opk", UsualEntries());
  // Silence of 4410 stereo frames, a tenth of a second. The name also exists in the archive with
  // group 3 and loop 100 to 200, so the answer shows which source won.
  Loose("DebugData/01_First/Sound/5/bgm01.ogg", audio::EncodeOgg(std::vector<int16_t>(2 * 4410), 2, 44100));
  Loose("DebugData/02_Last/Sound/SE_Door.wav", Wav(10, 9));
  Loose("DebugData/02_Last/Sound/3_voice/deep/v1.wav", Wav(10, 3));
  Loose("DebugData/02_Last/Sound/3_voice/a.ogg", Wav(10, 4));
  Loose("DebugData/02_Last/Sound/3_voice/deep/a.wav", Wav(10, 5));
  // The duplicate is reported on stderr while the list opens, so the capture has to surround Open.
  testing::internal::CaptureStderr();
  ASSERT_TRUE(list.Open("code.wex", true, archives.Get()));
  const std::string err = testing::internal::GetCapturedStderr();
  // A folder's own files come before its sub-folders': a.ogg keeps the name.
  EXPECT_NE(err.find("デバッグサウンドフォルダ内で重複が発生しています【a】"), std::string::npos) << err;

  const auto first = list.FindSoundInfo("bgm01");
  ASSERT_TRUE(first);
  // The group comes from the folder "5", and without loop points of its own the loop spans the
  // whole file, 0 to 4410.
  EXPECT_EQ(first->group, 5);
  EXPECT_EQ(first->loopStart, 0);
  EXPECT_EQ(first->loopEnd, 4410);
  IMemory* ogg = list.GetData("bgm01");
  ASSERT_NE(ogg, nullptr);
  // The data must come from the loose file as well, not just the group and the loop.
  EXPECT_EQ(std::string(static_cast<char*>(ogg->GetData()), 3), "Ogg");
  ogg->Release();

  // The archive answers before the last folder, also for a name only the loose file spells.
  EXPECT_EQ(list.FindSoundInfo("SE_Door")->group, 2);
  // The number in front of "3_voice" is the group, also for files in folders below it.
  EXPECT_EQ(list.FindSoundInfo("v1")->group, 3);
  // Loose names must match in case, unlike the names in the archives.
  EXPECT_FALSE(list.FindSoundInfo("V1"));
  EXPECT_TRUE(list.Exists("v1"));
  EXPECT_EQ(list.FindSoundInfo("a")->group, 3);
  // a.ogg was written with seed 4 and deep/a.wav with seed 5, so the bytes show which of the
  // duplicates was kept.
  IMemory* a = list.GetData("a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(
      std::vector<uint8_t>(static_cast<uint8_t*>(a->GetData()), static_cast<uint8_t*>(a->GetData()) + a->GetSize()),
      Wav(10, 4));
  a->Release();
}

TEST_F(SoundFiles, LoosefileLoopPoints)
{
  audio::WavLayout withSmpl;
  withSmpl.pcm = audio::MakePcm(2, 16, 44100);
  withSmpl.after = {{"smpl",
                     [] {
                       // A smpl chunk with one loop is a 36-byte head and a 24-byte loop entry.
                       // Start and end follow the entry's first 8 bytes, at 44 and 48.
                       std::vector<uint8_t> body(60, 0);
                       body[44] = 0xE8, body[45] = 0x03;  // 1000
                       body[48] = 0xD0, body[49] = 0x07;  // 2000
                       return body;
                     }(),
                     std::nullopt}};
  audio::WavLayout emptyFirst;
  emptyFirst.pcm = audio::MakePcm(2, 16, 10);
  // A chunk of length 0 ahead of the data ends the search, so the file has no loop points even
  // though its PCM is intact.
  emptyFirst.before = {{"LIST", {}, std::nullopt}};
  struct Row {
    const char* what;
    std::vector<uint8_t> bytes;
    int32_t start, end;
  };
  // Without a smpl chunk the loop is the whole sound: 44100 frames give 0 to 44100. -1 for both
  // ends means that no loop points were found, which is also the answer for malformed files.
  const Row rows[] = {
      {"whole data", Wav(44100), 0, 44100},
      {"smpl after data", audio::MakeWav(withSmpl), 1000, 2000},
      {"data before fmt", RawWav({{"data", std::vector<uint8_t>(40), std::nullopt}, {"fmt ", FmtBody(), std::nullopt}}),
       -1, -1},
      {"empty chunk before data", audio::MakeWav(emptyFirst), -1, -1},
      {"chunk size past the end",
       RawWav({{"fmt ", FmtBody(), std::nullopt}, {"junk", {1, 2}, 0xFFFFFFF0u}, {"data", {0, 0, 0, 0}, std::nullopt}}),
       -1, -1},
      {"not a sound", TextBytes("plain text file"), -1, -1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Loose("f.wav", row.bytes);
    // Reads the file directly by path, without a list or an archive, so each row depends on the
    // bytes just written.
    const nembo::SSoundInfo info = nembo::ReadLoopPoints(filesystem::FromNative((dir / "f.wav").string()));
    EXPECT_EQ(info.loopStart, row.start);
    EXPECT_EQ(info.loopEnd, row.end);
  }
}

}  // namespace
