// The movie sprite (kind 26) over the real movie player and generated movies: the
// background colour until a picture is due, the two frame surfaces in turn, the same file
// rewound and another replacing the player, the end, and the record with its play time.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "datafiles/definitions/reader.h"
#include "foundation/fileimage/analyser.h"
#include "foundation/fileimage/maker.h"
#include "media/nembo/sound_core.h"
#include "media/nembo/volume_changer.h"
#include "parts/sprites/movie_sprite.h"
#include "tests/media/nembo/buffer_fixture.h"
#include "tests/media/nembo/recording_buffer.h"
#include "tests/parts/engine/engine_fixture.h"
#include "testsupport/movie/timed_movie.h"

namespace engine_test {
namespace {

namespace tm = testsupport::movie;
using parts::sprites::CMovieSprite;

// Runs movie sprites against a real player whose time the tests set by hand. SetUp writes small
// generated movies into a temporary folder and points the fixture's sprite services at m_movies,
// so a sprite made by Movie() opens its files there and reads the fake timer. That time moves when
// a test adds to timer.now, while decoding goes on in a real thread; the helpers that wait for a
// picture therefore poll with short sleeps and a limit. Saved records and dumped text are fed to a
// second sprite to check that the play position survives.
class MovieSpriteTest : public EngineTest {
protected:
  void SetUp() override
  {
    EngineTest::SetUp();
    // The process id in the name keeps test programs that run at once out of each other's folders;
    // TearDown removes the whole tree, with whatever a test adds below it.
    m_dir = std::filesystem::temp_directory_path() / ("brenvik-movie-sprite-" + std::to_string(::getpid()));
    std::filesystem::create_directories(m_dir);
    ASSERT_TRUE(tm::WriteTimedMovie((m_dir / "a.qmov").string(), 16));
    ASSERT_TRUE(tm::WriteTimedMovie((m_dir / "b.qmov").string(), 32));
    m_movies.player.timer = [this] { return &timer; };
    m_movies.player.showMessage = [this](const char* text) { boxes.push_back(text); };
    m_movies.gameFolder = [this] { return m_dir.string() + "/"; };
    m_services.movies = &m_movies;
  }
  void TearDown() override
  {
    EngineTest::TearDown();
    std::filesystem::remove_all(m_dir);
  }

  // Puts a movie sprite in slot 1 of the part and returns it; the holder keeps ownership. The
  // static cast relies on SetSpriteType having just set kMovieSpriteKind there. Create is still to
  // be called, so a new sprite starts without a movie.
  CMovieSprite& Movie(int32_t number)
  {
    auto* view =
        dynamic_cast<parts::sprites::CGUIPartsView*>(Engine().GetSceneA().GetOrCreateComponent(number)->GetView());
    EXPECT_TRUE(view && view->SetSpriteType(parts::sprites::kMovieSpriteKind, 1));
    return *static_cast<CMovieSprite*>(view->GetHolder().GetSprite(1));
  }
  // First byte of the top left pixel. On a plain background it is the red given to Create, 200 for
  // the colour 200, 100, 50; on a generated picture it is the value compared with TimedLuma. One
  // number thus tells the two apart.
  static int Luma(CMovieSprite& movie) { return movie.GetShownSurface()->GetPixelAddress(0, 0)[0]; }
  // The frame update until the player hands over a picture (its thread needs its turn).
  static int ShownLuma(CMovieSprite& movie, int background)
  {
    // AddTime swaps in what is due but does not move timer.now, so the movie's time stands still
    // while this waits for the decoder. After 5000 rounds of at least 1 ms the background value is
    // returned, and the caller's comparison fails instead of hanging. The background passed must
    // differ from the luma expected, or the picture goes unnoticed.
    for (int i = 0; i < 5000; ++i) {
      movie.AddTime(16);
      if (Luma(movie) != background) return Luma(movie);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return background;
  }
  // Waits for the decoding thread to hold all six pictures: a clock that jumps past a
  // picture not decoded yet makes the player skip ahead to the next index entry.
  static size_t AllPicturesKept(CMovieSprite& movie)
  {
    for (int i = 0; i < 5000 && movie.GetPlayer()->KeptFrames() < 6; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return movie.GetPlayer()->KeptFrames();
  }
  static std::vector<uint8_t> Record(const CMovieSprite& movie)
  {
    fileimage::CFileImageMaker out;
    EXPECT_TRUE(movie.Save(out));
    return out.GetBytes();
  }
  static bool LoadRecord(CMovieSprite& movie, const std::vector<uint8_t>& bytes)
  {
    fileimage::CFileImageAnalyser in(bytes.data(), bytes.size());
    return movie.Load(18, in);
  }

  nembo_test::FakeTimer timer;
  parts::sprites::SMovieServices m_movies;  // what the fixture's sprites' movies play with
  std::vector<std::string> boxes;
  std::filesystem::path m_dir;
};

// A sprite made with other sprite services opens its movies from the folder of those.
TEST_F(MovieSpriteTest, EachSpriteOpensWithTheMovieServicesItWasMadeWith)
{
  const std::filesystem::path otherDir = m_dir / "other";
  std::filesystem::create_directories(otherDir);
  ASSERT_TRUE(tm::WriteTimedMovie((otherDir / "c.qmov").string(), 16));
  parts::sprites::SMovieServices otherMovies;
  otherMovies.player.timer = [this] { return &timer; };
  otherMovies.gameFolder = [&] { return otherDir.string() + "/"; };
  parts::sprites::SSpriteServices otherServices = m_services;
  otherServices.movies = &otherMovies;
  {
    CMovieSprite other(otherServices);
    EXPECT_TRUE(other.Create("c.qmov", 0, 0, 0, 0, 0));
    EXPECT_FALSE(other.Create("a.qmov", 0, 0, 0, 0, 0)) << "the fixture's movie is not in its folder";
  }
  EXPECT_FALSE(Movie(5).Create("c.qmov", 0, 0, 0, 0, 0)) << "nor the other's in the fixture's";
  EXPECT_TRUE(Movie(6).Create("a.qmov", 0, 0, 0, 0, 0));
}

TEST_F(MovieSpriteTest, AReleasedSpriteHasNoMovie)
{
  CMovieSprite& movie = Movie(5);
  EXPECT_TRUE(movie.IsEnd());
  EXPECT_FALSE(movie.Play());
  EXPECT_EQ(movie.GetWidth(), 0);
  EXPECT_FALSE(movie.IsExist());
  movie.AddTime(16);
  EXPECT_EQ(Record(movie), (std::vector<uint8_t>{0,    0,                                        // not created, ""
                                                 0,    0,    0,    0,   0, 0, 0, 0, 0, 0, 0, 0,  // sound id, group, r
                                                 0,    0,    0,    0,   0, 0, 0, 0,              // g, b
                                                 0xFF, 0xFF, 0xFF, 0xFF}));                      // play time -1
  std::string text;
  ASSERT_TRUE(movie.Dump("  ", text));
  EXPECT_EQ(common::ToUtf8(text),
            "  作成フラグ = 0\r\n  ファイル名 = \"\"\r\n  サウンドＩＤ = 0\r\n"
            "  サウンドグループ = 0\r\n  色 = [0, 0, 0]\r\n  再生時間 = -1\r\n");
  // A record without a movie is valid input: loading succeeds and leaves the sprite empty, unlike
  // a record that is cut short, which fails.
  EXPECT_TRUE(LoadRecord(movie, Record(movie)));
  EXPECT_FALSE(movie.IsExist());
}

TEST_F(MovieSpriteTest, TheBackgroundShowsUntilAPictureIsDueThenTheSurfacesTakeTurns)
{
  CMovieSprite& movie = Movie(5);
  ASSERT_TRUE(movie.Create("a.qmov", 3, 2, 200, 100, 50));
  EXPECT_EQ(movie.GetWidth(), 16);
  EXPECT_EQ(movie.GetHeight(), 16);
  EXPECT_TRUE(movie.IsExist());
  ISurface* first = movie.GetShownSurface();
  const uint8_t* px = first->GetPixelAddress(15, 15);
  EXPECT_EQ((std::vector<int>{px[0], px[1], px[2]}), (std::vector<int>{200, 100, 50}));
  // Not playing: no picture, the background again, on the other surface.
  movie.AddTime(16);
  EXPECT_NE(movie.GetShownSurface(), first);
  EXPECT_EQ(Luma(movie), 200);
  movie.AddTime(16);
  EXPECT_EQ(movie.GetShownSurface(), first);

  ASSERT_TRUE(movie.Play());
  EXPECT_EQ(ShownLuma(movie, 200), tm::TimedLuma(0));
  ASSERT_EQ(AllPicturesKept(movie), 6u);
  timer.now += 250;
  // At 250 the picture due is the one of 200. The luma of picture 0 takes the background's place
  // here, so the wait ends at the first change from the picture already shown.
  EXPECT_EQ(ShownLuma(movie, tm::TimedLuma(0)), tm::TimedLuma(200));
  EXPECT_FALSE(movie.IsEnd());
  EXPECT_TRUE(boxes.empty());
}

TEST_F(MovieSpriteTest, TheSameFileRewindsAndAnotherReplacesThePlayer)
{
  CMovieSprite& movie = Movie(5);
  ASSERT_TRUE(movie.Create("a.qmov", 3, 2, 1, 2, 3));
  // Kept to tell a rewind from a reopening: after Create with the same name the pointer must be
  // equal and the time go from 350 back to 0.
  movie::CQmovPlayer* player = movie.GetPlayer();
  ASSERT_TRUE(movie.Play());
  timer.now += 350;
  EXPECT_EQ(movie.GetPlayer()->GetTime(), 350);
  ASSERT_TRUE(movie.Create("a.qmov", 3, 2, 9, 8, 7));
  EXPECT_EQ(movie.GetPlayer(), player) << "not reopened";
  EXPECT_EQ(movie.GetPlayer()->GetTime(), 0);
  EXPECT_EQ(Luma(movie), 9) << "refilled with the new colour";
  ASSERT_TRUE(movie.Create("b.qmov", 3, 2, 9, 8, 7));
  EXPECT_EQ(movie.GetWidth(), 32);
  EXPECT_EQ(movie.GetFileName(), "b.qmov");

  // A failed Create does not fall back to the movie open before: b.qmov goes too, with its player
  // and name, and one report is made.
  EXPECT_FALSE(movie.Create("missing.qmov", 3, 2, 0, 0, 0));
  EXPECT_EQ(movie.GetPlayer(), nullptr) << "released entirely";
  EXPECT_FALSE(movie.IsExist());
  EXPECT_EQ(movie.GetFileName(), "");
  EXPECT_EQ(m_sprite_reports, (std::vector<std::string>{"【ムービーパーツ】プレイヤーの作成に失敗しました。"}));
}

TEST_F(MovieSpriteTest, TheRecordKeepsThePlayPositionOrTheEnd)
{
  CMovieSprite& movie = Movie(5);
  ASSERT_TRUE(movie.Create("a.qmov", 3, 2, 10, 20, 30));
  ASSERT_TRUE(movie.Play());
  timer.now += 250;
  const std::vector<uint8_t> playing = Record(movie);
  // One byte for the created flag, seven for a.qmov with its terminating zero, and six 32-bit
  // values: sound id, sound group, three colour parts and play time.
  ASSERT_EQ(playing.size(), 1u + 7u + 24u);
  EXPECT_EQ(playing[0], 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&playing[1])), "a.qmov");

  CMovieSprite& copy = Movie(6);
  // The copy reads the same timer but starts from the stored 250, so the 100 added below brings it
  // to 350, where the picture of 300 is due.
  ASSERT_TRUE(LoadRecord(copy, playing));
  EXPECT_EQ(copy.GetPlayer()->GetTime(), 250);
  EXPECT_FALSE(copy.IsEnd());
  // Decoding goes on from the index entry after the position.
  timer.now += 100;
  EXPECT_EQ(ShownLuma(copy, 10), tm::TimedLuma(300));

  timer.now += 1000;
  EXPECT_TRUE(movie.IsEnd());
  const std::vector<uint8_t> ended = Record(movie);
  // An ended movie stores -1 in place of a time, as a sprite without a movie does; the created
  // flag in the first byte tells the two apart. Loading it with the flag set puts the copy at its
  // full duration.
  EXPECT_EQ(std::vector<uint8_t>(ended.end() - 4, ended.end()), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));
  ASSERT_TRUE(LoadRecord(copy, ended));
  EXPECT_TRUE(copy.IsEnd()) << "stands at its end";
  EXPECT_EQ(copy.GetPlayer()->GetTime(), int(tm::kTimedMovieDuration));

  // Played again after its end, the movie shows its pictures from the start.
  ASSERT_TRUE(copy.Play());
  EXPECT_FALSE(copy.IsEnd());
  EXPECT_EQ(ShownLuma(copy, 10), tm::TimedLuma(0));

  // Short records and names that leave the game's folder fail and leave no movie.
  for (size_t size : {size_t{0}, size_t{5}, ended.size() - 1}) {
    const std::vector<uint8_t> cut(ended.begin(), ended.begin() + std::ptrdiff_t(size));
    EXPECT_FALSE(LoadRecord(copy, cut)) << size;
    EXPECT_FALSE(copy.IsExist());
  }
  std::vector<uint8_t> escaping = ended;
  const std::string name = "..\\a.qmov";
  // Takes out the six characters at 1 to 6 and leaves the zero at 7, which then ends the longer
  // name. The rest of the record stays well formed, so the name is what makes the load fail.
  escaping.erase(escaping.begin() + 1, escaping.begin() + 7);
  escaping.insert(escaping.begin() + 1, name.begin(), name.end());
  EXPECT_FALSE(LoadRecord(copy, escaping));
  EXPECT_EQ(copy.GetPlayer(), nullptr);
}

TEST_F(MovieSpriteTest, TheDefinitionTextRestoresTheMovie)
{
  CMovieSprite& movie = Movie(5);
  ASSERT_TRUE(movie.Create("a.qmov", 3, 2, 10, 20, 30));
  ASSERT_TRUE(movie.Play());
  timer.now += 350;
  std::string text;
  ASSERT_TRUE(movie.Dump("*\t", text));
  EXPECT_EQ(common::ToUtf8(text),
            "*\t作成フラグ = 1\r\n*\tファイル名 = \"a.qmov\"\r\n*\tサウンドＩＤ = 3\r\n"
            "*\tサウンドグループ = 2\r\n*\t色 = [10, 20, 30]\r\n*\t再生時間 = 350\r\n");
  // Three trees for one reader: R holds the dumped text, S has the flag and name but no other
  // values, T a name that leads out of the folder. The prefix given to Dump matches the start of
  // the lines written by hand.
  const std::string body = "R\r\n" + text + "S\r\n" +
                           common::ToSjis(
                               "*\t作成フラグ = 1\r\n*\tファイル名 = \"a.qmov\"\r\nT\r\n*\t作成フラグ = 1\r\n"
                               "*\tファイル名 = \"..\\\\a.qmov\"\r\n");
  IEXReader* reader = exfile::CreateEXReaderFromTextMemory(reinterpret_cast<const uint8_t*>(body.data()), body.size());
  ASSERT_NE(reader, nullptr);
  CMovieSprite& copy = Movie(6);
  ASSERT_TRUE(copy.LoadEX(4, reader->GetTree("R")));
  EXPECT_EQ(copy.GetPlayer()->GetTime(), 350);
  EXPECT_EQ(ShownLuma(copy, 10), tm::TimedLuma(300));
  // Without a play time the movie starts from 0.
  ASSERT_TRUE(copy.LoadEX(4, reader->GetTree("S")));
  EXPECT_EQ(copy.GetPlayer()->GetTime(), 0);
  EXPECT_FALSE(copy.LoadEX(4, reader->GetTree("T")));
  EXPECT_EQ(copy.GetPlayer(), nullptr);
  reader->Release();
}

// A movie with a sound track plays on the sound engine's channel, which is then its clock.
TEST_F(MovieSpriteTest, AMovieWithSoundFollowsItsChannel)
{
  nembo_test::RecordingFactory factory;
  nembo::CVolumeChanger changer{nullptr, true, true};
  nembo::CMerritSound core{&changer};
  ASSERT_TRUE(core.Init(&factory, &timer, [](nembo::CSoundFileList&) { return true; }));
  ASSERT_TRUE(tm::WriteTimedMovie((m_dir / "sound.qmov").string(), 16, nembo_test::StereoWav(64)));
  // Clearing the services drops the fake timer, so the time read from the player has to come from
  // the sound channel. m_services still points at this object and sees the new hooks.
  m_movies = {};
  m_movies.player.soundCore = [&] { return &core; };
  m_movies.gameFolder = [this] { return m_dir.string() + "/"; };

  CMovieSprite& movie = Movie(5);
  ASSERT_TRUE(movie.Create("sound.qmov", 7, 2, 0, 0, 0));
  nembo_test::RecordingBuffer& buffer = *factory.made.back();
  EXPECT_TRUE(movie.IsEnd()) << "loaded, not playing";
  ASSERT_TRUE(movie.Play());
  EXPECT_TRUE(buffer.playing);
  buffer.position = 150;
  EXPECT_EQ(movie.GetPlayer()->GetTime(), 150);
  EXPECT_EQ(AllPicturesKept(movie), 6u);
  EXPECT_EQ(ShownLuma(movie, 0), tm::TimedLuma(100));
  buffer.playing = false;
  EXPECT_TRUE(movie.IsEnd());
  // The sprite belongs to the engine and outlives this test body, while core is a local; the movie
  // has to let go of channel 7, the sound id given to Create, before core is destroyed.
  ASSERT_TRUE(movie.ReleaseMovie());
  EXPECT_FALSE(core.ChannelExists(7));
}

}  // namespace
}  // namespace engine_test
