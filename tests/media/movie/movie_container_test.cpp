// Movie files: opening, the time index, pictures in file order, seeks, and the packing of
// a decoded frame for display.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "media/movie/qmov_decoder.h"
#include "media/movie/reconstruction.h"
#include "testsupport/movie/qmov_writer.h"
#include "testsupport/seeds/seed_corpus.h"

namespace {

namespace tm = testsupport::movie;

// One macroblock is a whole 16x16 picture. The time also picks the DC differential, so the six
// pictures of Movie() get six different ones: times 0, 200, 100, 300, 500 and 400 give 0, 4, 2, 6,
// 3 and 1.
tm::PictureDesc Picture(char type, uint32_t time)
{
  tm::PictureDesc p;
  p.type = type;
  p.time = time;
  tm::MacroBlockDesc mb;
  mb.type = type == 'I' ? tm::kIntra : tm::kForward;
  mb.blocks[0].dcDifferential = static_cast<int>(time % 7);
  p.macroBlocks = {mb};
  return p;
}

// I0 P200 B100 I300 P500 B400: decoding order of display times 0, 100, 200, ...
tm::MovieDesc Movie()
{
  tm::MovieDesc m = tm::FlatMovie(16, 16);
  m.duration = 600;
  const std::pair<char, uint32_t> order[] = {{'I', 0}, {'P', 200}, {'B', 100}, {'I', 300}, {'P', 500}, {'B', 400}};
  for (const auto& [type, time] : order)
    m.chunks.push_back({std::string(1, type) + "PIC", tm::EncodePicture(Picture(type, time))});
  m.index = {{0, 0}, {300, 3}};
  return m;
}

class MovieFile : public ::testing::Test {
protected:
  // The directory carries the process id and the file the test's name, so parallel runs don't
  // collide, but a second call in one test overwrites the first file. The stream is a temporary,
  // closed before the path is returned.
  std::string Put(const tm::Bytes& bytes)
  {
    const auto dir = std::filesystem::temp_directory_path() / ("movie_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto path = dir / (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".qmov");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    m_paths.push_back(path);
    return path.string();
  }
  void TearDown() override
  {
    for (const auto& p : m_paths) std::filesystem::remove(p);
  }

private:
  std::vector<std::filesystem::path> m_paths;
};

// Writes the lowest byte first, so 0x20000001 is stored as 01 00 00 20. The four bytes must
// already exist in b.
void SetU32(tm::Bytes& b, size_t at, uint32_t v)
{
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

TEST_F(MovieFile, OpensWhatIsWhole)
{
  // desc changes the description before the file is written, bytes patches the finished file;
  // damage such as a false size field goes through the second.
  struct Case {
    const char* name;
    std::function<void(tm::MovieDesc&)> desc;
    std::function<void(tm::Bytes&)> bytes;
    bool opens;
  };
  const auto none = [](auto&) {};
  // An 8-byte chunk head, 144 bytes of header and two index entries of 8 put the next chunk at
  // 168, its tag first and its size at 172. The index count is the last header field, at 148;
  // 0x20000001 times 8 is 0x100000008, which wraps to 8.
  const size_t afterHeader = 8 + 144 + 16;  // two index entries
  const Case cases[] = {
      {"version 3", none, none, true},
      {"version 5, thumbnail, sound",
       [](tm::MovieDesc& m) {
         m.version = 5, m.thumbnail = true, m.sound = {1, 2};
       },
       none, true},
      {"version 4", [](tm::MovieDesc& m) { m.version = 4; }, none, false},
      {"signature", none, [](tm::Bytes& b) { b[0] = 'X'; }, false},
      {"header size below its fields", none, [](tm::Bytes& b) { SetU32(b, 4, 100); }, false},
      {"header size past the file", none, [](tm::Bytes& b) { SetU32(b, 4, 0x7fffffff); }, false},
      // 8 x N wraps in 32 bits to a small number for this count.
      {"index count times 8 wraps", none, [](tm::Bytes& b) { SetU32(b, 8 + 140, 0x20000001); }, false},
      {"sound size past the file", none, [=](tm::Bytes& b) { SetU32(b, afterHeader + 4, 0xfffffff0); }, false},
      {"no sound chunk", none, [=](tm::Bytes& b) { b[afterHeader] = 'X'; }, false},
      {"thumbnail past the file", [](tm::MovieDesc& m) { m.thumbnail = true; },
       [=](tm::Bytes& b) { SetU32(b, afterHeader + 4, 0x7fffffff); }, false},
      {"picture side over the limit", [](tm::MovieDesc& m) { m.width = 8192; }, none, false},
      {"cut inside the sound", [](tm::MovieDesc& m) { m.sound.assign(100, 7), m.chunks.clear(); },
       [](tm::Bytes& b) { b.resize(b.size() - 1); }, false},
  };
  for (const auto& c : cases) {
    tm::MovieDesc m = Movie();
    c.desc(m);
    tm::Bytes bytes = tm::WriteMovie(m);
    c.bytes(bytes);
    movie::CQmovDecoder decoder;
    testing::internal::CaptureStderr();
    EXPECT_EQ(decoder.Open(Put(bytes)), c.opens) << c.name;
    const std::string err = testing::internal::GetCapturedStderr();
    if (std::string(c.name) == "version 4") {
      EXPECT_NE(err.find("QMOV バージョン3, 5 以外のファイルはサポートしていません【version=4】"), std::string::npos)
          << err;
    }
    if (c.opens) {
      EXPECT_EQ(decoder.Width(), 16);
      EXPECT_EQ(decoder.Duration(), 600u);
      EXPECT_EQ(decoder.SoundBytes(), m.sound);
    }
  }
}

TEST_F(MovieFile, IndexFindsTheEntryAtOrAfterTheTime)
{
  tm::MovieDesc m = Movie();
  m.index = {{100, 0}, {300, 3}, {300, 1}, {700, 4}};  // equal times keep the first
  const auto at = tm::ChunkOffsets(m);
  movie::CQmovDecoder decoder;
  ASSERT_TRUE(decoder.Open(Put(tm::WriteMovie(m))));
  // 101 passes over the entry at 100 to the first one for 300, chunk 3, and not to its double,
  // chunk 1. 650 takes the entry at 700, and 5000, later than every entry, takes the last one.
  const std::pair<uint32_t, uint32_t> cases[] = {{0, at[0]},   {100, at[0]}, {101, at[3]},
                                                 {300, at[3]}, {650, at[4]}, {5000, at[4]}};
  for (const auto& [time, offset] : cases) EXPECT_EQ(decoder.FindIndexOffset(time), offset) << time;
  movie::CQmovDecoder empty;
  m.index.clear();
  ASSERT_TRUE(empty.Open(Put(tm::WriteMovie(m))));
  EXPECT_EQ(empty.FindIndexOffset(50), 0u);
}

struct Decoded {
  uint32_t time;
  bool displayable;
};

// Decodes until the decoder stops or limit pictures are out. Each picture goes into a frame that
// isn't held as a reference, so the pool must have one free on every pass. The displayable flag is
// copied at once because the frame may be reused for the next picture.
std::vector<Decoded> DecodeAll(movie::CQmovDecoder& decoder, std::vector<movie::CFrame>& pool, int limit = 100)
{
  std::vector<Decoded> out;
  for (int i = 0; i < limit; ++i) {
    movie::CFrame* f = nullptr;
    for (auto& p : pool)
      if (!p.m_reference) f = &p;
    f->Setup(decoder.Width(), decoder.Height());
    uint32_t time = 0;
    if (!decoder.DecodeNextPicture(*f, time)) break;
    out.push_back({time, f->m_displayable});
  }
  return out;
}

TEST_F(MovieFile, PicturesComeInFileOrderAndSeeksRestartAtAnIPicture)
{
  tm::MovieDesc m = Movie();
  m.chunks.push_back({"XPIC", {0, 0, 0, 0}});
  m.chunks.push_back({"IPIC", tm::EncodePicture(Picture('I', 900))});
  const auto at = tm::ChunkOffsets(m);
  movie::CQmovDecoder decoder;
  ASSERT_TRUE(decoder.Open(Put(tm::WriteMovie(m))));
  std::vector<movie::CFrame> pool(4);
  auto all = DecodeAll(decoder, pool);
  std::vector<uint32_t> times;
  for (const auto& d : all) times.push_back(d.time);
  EXPECT_EQ(times, (std::vector<uint32_t>{0, 200, 100, 300, 500, 400}));  // stops at the foreign tag

  // A seek to the second I picture: it and the next P show at once, the B between is skipped.
  decoder.SetPendingSeek(at[3]);
  all = DecodeAll(decoder, pool, 2);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].time, 300u);
  EXPECT_TRUE(all[0].displayable);
  EXPECT_EQ(all[1].time, 500u);
  EXPECT_TRUE(all[1].displayable);
  EXPECT_EQ(decoder.SkipMode(), 0);

  // A seek from a P picture's offset skips to the next I; one past the file only skips.
  decoder.SetPendingSeek(at[1]);
  all = DecodeAll(decoder, pool, 1);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].time, 300u);
  decoder.SetPendingSeek(at[0]);
  DecodeAll(decoder, pool, 1);
  // Only picture 0 has been read since the last seek. The seek past the end leaves the position
  // alone but turns skipping on, so P200 and B100 are dropped and I300 comes next, further into
  // the file than before.
  const uint32_t before = decoder.Position();
  decoder.SetPendingSeek(decoder.Size() + 10);
  all = DecodeAll(decoder, pool, 1);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].time, 300u);
  EXPECT_GT(decoder.Position(), before);
}

TEST_F(MovieFile, CutAndOversizedChunksEndTheMovie)
{
  tm::MovieDesc m = Movie();
  tm::Bytes bytes = tm::WriteMovie(m);
  const auto at = tm::ChunkOffsets(m);
  SetU32(bytes, at[2] + 4, 0xffffff00);  // the B picture claims more than the file
  movie::CQmovDecoder decoder;
  ASSERT_TRUE(decoder.Open(Put(bytes)));
  std::vector<movie::CFrame> pool(4);
  EXPECT_EQ(DecodeAll(decoder, pool).size(), 2u);
}

TEST(MovieDisplay, PacksLumaAndPaddedChromaIntoTheSurface)
{
  movie::CFrame f;
  f.Setup(320, 240);
  // Luma mixes values above, below and inside 16 to 235, so 300 must come out as 235 and -4 as 16.
  // Cb runs from 20 to 219, inside its limits, and so shows up misplaced samples; Cr tests the
  // limits, 999 giving 240 and 0 giving 16.
  for (size_t i = 0; i < f.m_y.size(); ++i) f.m_y[i] = static_cast<int16_t>(i % 7 == 0 ? 300 : (i % 5 == 0 ? -4 : 100));
  for (size_t i = 0; i < f.m_cb.size(); ++i) {
    f.m_cb[i] = static_cast<int16_t>(20 + i % 200);
    f.m_cr[i] = static_cast<int16_t>(i % 3 == 0 ? 999 : 0);
  }
  // Surface width, frame width and pitch all differ, so using one in place of another would show.
  const int width = 330, height = 250, pitch = width * 4 + 8;
  std::vector<uint8_t> px(static_cast<size_t>(pitch) * height, 0xAB);
  ASSERT_TRUE(movie::FrameToBgra(f, px.data(), pitch, width, height));
  auto clamp = [](int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; };
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = &px[static_cast<size_t>(y) * pitch + x * 4];
      if (x >= 320 || y >= 240) {
        ASSERT_EQ(p[0], 0xAB) << x << "," << y;  // nothing past the frame
        continue;
      }
      ASSERT_EQ(p[0], clamp(f.m_y[y * 320 + x], 16, 235));
      ASSERT_EQ(p[3], 255);
      // Chroma is 160 x 120 and is stored unscaled in the top left corner. Two more columns and
      // rows repeat the edge, so x = 160 and 161 read column 159; beyond them both chroma bytes
      // are 0.
      const bool chroma = x <= 161 && y <= 121;
      const int cx = x < 160 ? x : 159, cy = y < 120 ? y : 119;
      ASSERT_EQ(p[1], chroma ? clamp(f.m_cb[cy * 160 + cx], 16, 240) : 0) << x << "," << y;
      ASSERT_EQ(p[2], chroma ? clamp(f.m_cr[cy * 160 + cx], 16, 240) : 0) << x << "," << y;
    }
  // Clipped to a smaller surface; a frame too small to hold a picture reports false.
  std::vector<uint8_t> small(8 * 4 * 8, 0);
  EXPECT_TRUE(movie::FrameToBgra(f, small.data(), 8 * 4, 8, 8));
  movie::CFrame empty;
  empty.Setup(0, 0);
  EXPECT_FALSE(movie::FrameToBgra(empty, small.data(), 8 * 4, 8, 8));
}

}  // namespace

namespace {

TEST_F(MovieFile, SeedsOpenAsMeantAndMatchTheCorpora)
{
  const auto movies = tm::SeedMovies();
  // Looked up with at(), which throws for a name not listed, so a new seed movie needs an entry
  // here. The cut picture still opens, as a broken picture chunk only matters once decoding
  // reaches it.
  const std::map<std::string, bool> opens = {{"three_kinds.qmov", true},
                                             {"v5_thumbnail_sound.qmov", true},
                                             {"version4.qmov", false},
                                             {"cut_picture.qmov", true},
                                             {"index_count_overflows.qmov", false}};
  for (const auto& [name, bytes] : movies) {
    movie::CQmovDecoder decoder;
    testing::internal::CaptureStderr();
    EXPECT_EQ(decoder.Open(Put(bytes)), opens.at(name)) << name;
    testing::internal::GetCapturedStderr();
  }
  EXPECT_EQ(testsupport::seeds::CheckSeedCorpus("movie_container", testsupport::seeds::SeedFiles(movies)),
            std::vector<std::string>{});
  EXPECT_EQ(testsupport::seeds::CheckSeedCorpus("movie_picture", testsupport::seeds::SeedFiles(tm::SeedPictures())),
            std::vector<std::string>{});
}

}  // namespace
