// The movie player: the timer is the clock of a silent movie and the sound channel that
// of a movie with sound; frames are decoded on the player's thread and the earliest kept
// frame is drawn.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "foundation/common/sjis.h"
#include "media/movie/qmov_player.h"
#include "media/nembo/sound_buffer.h"
#include "media/nembo/sound_core.h"
#include "media/nembo/volume_changer.h"
#include "tests/media/nembo/buffer_fixture.h"
#include "tests/media/nembo/recording_buffer.h"
#include "testsupport/movie/qmov_writer.h"

namespace {

namespace tm = testsupport::movie;

class FakeTimer : public nembo::ITimer {
public:
  unsigned Get() override { return now; }
  unsigned now = 5000;
};

class MemorySurface : public ISurface {
public:
  MemorySurface(int w, int h) : m_w(w), m_h(h), m_px(static_cast<size_t>(w) * h * 4, 0) {}
  int AddRef() override { return 1; }
  int Release() override { return 1; }
  uint8_t* GetPixelAddress(int x, int y) override { return &m_px[(static_cast<size_t>(y) * m_w + x) * 4]; }
  uint8_t* GetAlphaAddress(int, int) override { return nullptr; }
  int GetWidth() override { return m_w; }
  int GetHeight() override { return m_h; }
  int GetBitsPerPixel() override { return 32; }
  int GetPitch() override { return m_w * 4; }
  int GetAlphaPitch() override { return 0; }
  bool HasColor() override { return true; }
  bool HasAlpha() override { return true; }

private:
  int m_w, m_h;
  std::vector<uint8_t> m_px;
};

// Pictures whose luminance tells their time: 16 + time / 10.
tm::PictureDesc TimedPicture(char type, uint32_t time)
{
  tm::PictureDesc p;
  p.type = type;
  p.time = time;
  tm::MacroBlockDesc mb;
  mb.type = tm::kIntra;
  // DC predictor 128 → samples 128; each step of the differential moves samples by one.
  for (int b : {0}) mb.blocks[b].dcDifferential = static_cast<int>(time / 10) + 16 - 128;
  p.macroBlocks = {mb};
  return p;
}

std::string WriteMovieFile(uint16_t size, tm::Bytes sound = {})
{
  tm::MovieDesc m = tm::FlatMovie(size, size);
  m.duration = 600;
  m.sound = std::move(sound);
  const std::pair<char, uint32_t> order[] = {{'I', 0}, {'P', 200}, {'B', 100}, {'I', 300}, {'P', 500}, {'B', 400}};
  for (const auto& [type, time] : order)
    m.chunks.push_back({std::string(1, type) + "PIC", tm::EncodePicture(TimedPicture(type, time))});
  m.index = {{0, 0}, {300, 3}};
  const auto path =
      std::filesystem::temp_directory_path() / ("movie_player_" + std::to_string(::getpid()) + "_" +
                                                std::to_string(size) + (m.sound.empty() ? ".qmov" : "_sound.qmov"));
  const auto bytes = tm::WriteMovie(m);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return path.string();
}

// Draws until a frame comes out (the decoding thread needs its turn); the luminance drawn.
int DrawnLuma(movie::CQmovPlayer& player, MemorySurface& surface)
{
  for (int i = 0; i < 5000; ++i) {
    if (player.Draw(&surface)) return surface.GetPixelAddress(0, 0)[0];
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return -1;
}

TEST(MoviePlayer, FollowsTheTimerAndEnds)
{
  FakeTimer timer;
  std::vector<std::string> messages;
  movie::CQmovPlayer player({nullptr, [&] { return &timer; }, [&](const char* t) { messages.push_back(t); }});
  const std::string path = WriteMovieFile(16);
  ASSERT_TRUE(player.Open(path, 3, -1));
  EXPECT_EQ(player.Width(), 16);
  ASSERT_TRUE(player.Play(0));
  // Play wakes the decoding thread, which decodes the whole short movie at once; drawing
  // before that would find no frame and ask for a re-seek.
  for (int i = 0; i < 5000 && player.KeptFrames() < 6; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(player.KeptFrames(), 6u);
  MemorySurface surface(16, 16);
  // Decoding order is undone: the frame of 100 shows between 0 and 200. The last P
  // picture never becomes final, so at 450 the frame before 400 is still kept and shown.
  const std::pair<unsigned, int> due[] = {{0, 16}, {150, 26}, {250, 36}, {350, 46}, {450, 46}};
  for (const auto& [t, luma] : due) {
    timer.now = 5000 + t;
    EXPECT_EQ(DrawnLuma(player, surface), luma) << t;
    EXPECT_FALSE(player.IsEnd());
    EXPECT_LE(player.KeptFrames(), static_cast<size_t>(movie::kFramePool));
  }
  timer.now = 5600;
  EXPECT_TRUE(player.IsEnd());
  EXPECT_EQ(player.GetTime(), 600);
  // A seek back decodes again from the index entry at or after the time.
  ASSERT_TRUE(player.Seek(300));
  EXPECT_EQ(DrawnLuma(player, surface), 46);

  MemorySurface narrow(15, 16);
  EXPECT_FALSE(player.Draw(&narrow));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_STREQ(messages[0].c_str(), common::SJIS("サーフェスのサイズが足りません"));
  player.Close();
  std::filesystem::remove(path);
}

// Waits for the decoding thread to reach the end of the file and end.
bool DecodedToTheEnd(movie::CQmovPlayer& player)
{
  for (int i = 0; i < 5000 && player.Decoding(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return !player.Decoding();
}

// A finished movie is rewound (by a seek or a new Play) and plays through again; after the
// end, drawing the last frame leaves the decoder at rest.
TEST(MoviePlayer, PlaysAgainAfterTheEnd)
{
  FakeTimer timer;
  movie::CQmovPlayer player({nullptr, [&] { return &timer; }, nullptr});
  const std::string path = WriteMovieFile(16);
  ASSERT_TRUE(player.Open(path, 3, -1));
  ASSERT_TRUE(player.Play(0));
  MemorySurface surface(16, 16);
  const std::pair<const char*, std::function<bool()>> rewinds[] = {
      {"first pass", [] { return true; }},
      {"seek", [&] { return player.Seek(0); }},
      {"play", [&] { return player.Play(0); }},
  };
  for (const auto& [name, rewind] : rewinds) {
    SCOPED_TRACE(name);
    const unsigned start = timer.now;
    ASSERT_TRUE(rewind());
    // The wake decodes the short movie to its end at once; the last frame of the pass
    // before stays in the map.
    ASSERT_TRUE(DecodedToTheEnd(player));
    ASSERT_EQ(player.KeptFrames(), 6u);
    const std::pair<unsigned, int> due[] = {{0, 16}, {150, 26}, {250, 36}, {350, 46}, {450, 46}};
    for (const auto& [t, luma] : due) {
      timer.now = start + t;
      EXPECT_EQ(DrawnLuma(player, surface), luma) << t;
      EXPECT_FALSE(player.IsEnd());
    }
    timer.now = start + 700;
    EXPECT_TRUE(player.IsEnd());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(DrawnLuma(player, surface), 66);
    EXPECT_FALSE(player.Decoding());
    EXPECT_EQ(player.KeptFrames(), 1u);
  }
  player.Close();
  EXPECT_FALSE(player.Decoding());
  std::filesystem::remove(path);
}

// The channel's position is the clock; its stop ends the movie; seeks go to the channel.
TEST(MoviePlayer, FollowsTheSoundChannel)
{
  nembo_test::FakeTimer timer;
  nembo_test::RecordingFactory factory;
  nembo::CVolumeChanger changer{nullptr, true, true};
  nembo::CMerritSound core{&changer};
  ASSERT_TRUE(core.Init(&factory, &timer, [](nembo::CSoundFileList&) { return true; }));
  const std::string path = WriteMovieFile(16, nembo_test::StereoWav(64));

  movie::CQmovPlayer noCore({[] { return static_cast<nembo::CMerritSound*>(nullptr); }, nullptr, nullptr});
  EXPECT_FALSE(noCore.Open(path, 7, -1));  // a sound track needs the engine

  movie::CQmovPlayer player({[&] { return &core; }, nullptr, nullptr});
  const size_t before = factory.made.size();
  ASSERT_TRUE(player.Open(path, 7, -1));
  ASSERT_EQ(factory.made.size(), before + 1);
  nembo_test::RecordingBuffer& buffer = *factory.made.back();
  EXPECT_EQ(core.GetChannelGroup(7), 1);  // a negative group: the streaming default
  EXPECT_TRUE(player.IsEnd());            // loaded, not yet playing
  ASSERT_TRUE(player.Play(0));
  EXPECT_TRUE(buffer.playing);
  EXPECT_EQ(buffer.lastSeek, 0);
  for (int i = 0; i < 5000 && player.KeptFrames() < 6; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(player.KeptFrames(), 6u);

  MemorySurface surface(16, 16);
  const std::pair<int32_t, int> due[] = {{0, 16}, {150, 26}, {250, 36}, {350, 46}};
  for (const auto& [position, luma] : due) {
    buffer.position = position;
    EXPECT_EQ(player.GetTime(), position);
    EXPECT_EQ(DrawnLuma(player, surface), luma) << position;
    EXPECT_FALSE(player.IsEnd());
  }
  // A seek reaches the channel, and drawing follows the position it reports.
  buffer.position = 300;
  ASSERT_TRUE(player.Seek(300));
  EXPECT_EQ(buffer.lastSeek, 300);
  EXPECT_EQ(DrawnLuma(player, surface), 46);

  // The channel's stop ends the movie; the time is then the duration.
  buffer.playing = false;
  EXPECT_TRUE(player.IsEnd());
  EXPECT_EQ(player.GetTime(), 600);
  // Played again after the end, the movie starts over on the channel.
  ASSERT_TRUE(DecodedToTheEnd(player));
  buffer.position = 0;  // where the channel's seek puts it
  ASSERT_TRUE(player.Play(0));
  EXPECT_TRUE(buffer.playing);
  EXPECT_EQ(buffer.lastSeek, 0);
  EXPECT_EQ(DrawnLuma(player, surface), 16);
  const int releases = buffer.releases;
  player.Close();
  EXPECT_FALSE(core.ChannelExists(7));
  EXPECT_GT(buffer.releases, releases);
  std::filesystem::remove(path);
}

TEST(MoviePlayer, RefusesWhatItCannotPlay)
{
  FakeTimer timer;
  movie::CQmovPlayer noTimer({nullptr, [] { return static_cast<nembo::ITimer*>(nullptr); }, nullptr});
  const std::string path = WriteMovieFile(16);
  EXPECT_FALSE(noTimer.Open(path, 0, -1));  // silent movies need the timer
  movie::CQmovPlayer player({nullptr, [&] { return &timer; }, nullptr});
  EXPECT_FALSE(player.Open(path + ".missing", 0, -1));
  EXPECT_FALSE(player.Draw(nullptr));
  std::filesystem::remove(path);
}

}  // namespace
