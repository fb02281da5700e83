/*
 * Builds small movies and single pictures as fuzz seeds. Three builders describe an I, a P and a B
 * picture of 2 x 2 macroblocks; EncodePicture turns each into bytes, which become movie chunks or,
 * behind two size bytes, picture inputs. The damaged movies are made by changing a finished file.
 */
#include "testsupport/movie/qmov_writer.h"

#include <algorithm>

namespace testsupport::movie {
namespace {

// One 32x32 I picture with some AC detail, then a P and a B picture over it.
PictureDesc SmallI(uint32_t time)
{
  PictureDesc p;
  p.type = 'I';
  p.time = time;
  for (int n = 0; n < 4; ++n) {
    MacroBlockDesc mb;
    mb.type = n == 1 ? (kIntra | kQuant) : kIntra;
    mb.quantiser = 3;
    for (int b = 0; b < 6; ++b) {
      // The remainder less 5 stays within -5 to 5: macroblock 1, block 2 gives 13 % 11 - 5 = -3.
      mb.blocks[b].dcDifferential = (n * 7 + b * 3) % 11 - 5;
      mb.blocks[b].coefficients = {{0, 3}, {2, -1}, {0, 200, true}};
    }
    p.macroBlocks.push_back(mb);
  }
  return p;
}

PictureDesc SmallP(uint32_t time)
{
  PictureDesc p;
  p.type = 'P';
  p.time = time;
  p.forwardR = 1;
  MacroBlockDesc a;
  a.type = kForward | kPattern;
  a.forward[0] = 3;
  a.forward[1] = -1;
  // 33 is 100001 in binary: the two outer bits of six, for blocks 0 and 5, which get coefficients
  // below.
  a.pattern = 33;
  a.blocks[0].coefficients = {{0, 1}, {4, -2}};
  a.blocks[5].coefficients = {{1, 1}};
  // One coded, two skipped and the intra macroblock fill the four places.
  a.skip = 2;
  MacroBlockDesc b;
  b.type = kIntra;
  p.macroBlocks = {a, b};
  return p;
}

PictureDesc SmallB(uint32_t time)
{
  PictureDesc p;
  p.type = 'B';
  p.time = time;
  MacroBlockDesc a;
  a.type = kForward | kBackward;
  a.forward[0] = 1;
  a.backward[1] = -1;
  a.skip = 3;
  p.macroBlocks = {a};
  return p;
}

}  // namespace

std::vector<std::pair<std::string, Bytes>> SeedMovies()
{
  MovieDesc m = FlatMovie(32, 32);
  m.duration = 100;
  // Chunks stand in decoding order: the P picture of time 66 precedes the B picture of time 33,
  // which predicts from it.
  m.chunks = {{"IPIC", EncodePicture(SmallI(0))},
              {"PPIC", EncodePicture(SmallP(66))},
              {"BPIC", EncodePicture(SmallB(33))},
              {"IPIC", EncodePicture(SmallI(100))}};
  m.index = {{0, 0}, {100, 3}};
  std::vector<std::pair<std::string, Bytes>> seeds;
  seeds.emplace_back("three_kinds.qmov", WriteMovie(m));
  MovieDesc t = m;
  t.version = 5;
  t.thumbnail = true;
  t.sound = {'R', 'I', 'F', 'F', 0, 0, 0, 0};
  seeds.emplace_back("v5_thumbnail_sound.qmov", WriteMovie(t));
  MovieDesc v4 = m;
  v4.version = 4;
  seeds.emplace_back("version4.qmov", WriteMovie(v4));
  Bytes cut = WriteMovie(m);
  cut.resize(cut.size() - 7);
  seeds.emplace_back("cut_picture.qmov", cut);
  Bytes huge = WriteMovie(m);
  // Lowest byte first, the four bytes make 0x3fffffff, though only two entries follow. The fixed
  // position 148 must move with any change to the header's layout.
  huge[148] = 0xff;  // index count
  huge[149] = 0xff;
  huge[150] = 0xff;
  huge[151] = 0x3f;
  seeds.emplace_back("index_count_overflows.qmov", huge);
  return seeds;
}

std::vector<std::pair<std::string, Bytes>> SeedPictures()
{
  // Two bytes of macroblock columns and rows, then the picture bytes.
  auto with = [](int columns, int rows, const Bytes& picture) {
    Bytes b(2 + picture.size());
    b[0] = static_cast<uint8_t>(columns);
    b[1] = static_cast<uint8_t>(rows);
    std::copy(picture.begin(), picture.end(), b.begin() + 2);
    return b;
  };
  // The sizes must match the four macroblocks of each builder; the last seed bypasses
  // EncodePicture.
  return {{"intra.pic", with(2, 2, EncodePicture(SmallI(0)))},
          {"predicted.pic", with(2, 2, EncodePicture(SmallP(0)))},
          {"bidirectional.pic", with(2, 2, EncodePicture(SmallB(0)))},
          {"ones.pic", with(3, 1, Bytes(40, 0xff))}};
}

}  // namespace testsupport::movie
