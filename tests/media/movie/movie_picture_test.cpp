// Whole pictures encoded by the test writer decode exactly as the model reconstructs them
// from their descriptions; single macroblocks show the stream's particular rules.
#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <vector>

#include "media/movie/code_tables.h"
#include "media/movie/macroblock_decoder.h"
#include "media/movie/picture_decoder.h"
#include "tests/media/movie/movie_model.h"
#include "testsupport/movie/qmov_writer.h"

namespace {

namespace tm = testsupport::movie;
using tm::kBackward;
using tm::kForward;
using tm::kIntra;
using tm::kPattern;
using tm::kQuant;

movie::PictureType Kind(char c)
{
  return c == 'I' ? movie::PictureType::I : c == 'P' ? movie::PictureType::P : movie::PictureType::B;
}

// A textured intra picture, so that every half-pel case gives its own values.
tm::PictureDesc TexturedI(int count, uint32_t seed)
{
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> dc(-20, 20), run(0, 3), level(-9, 9);
  tm::PictureDesc p;
  p.type = 'I';
  for (int n = 0; n < count; ++n) {
    tm::MacroBlockDesc mb;
    mb.type = n % 3 == 1 ? (kIntra | kQuant) : kIntra;
    mb.quantiser = 2 + n % 5;
    for (auto& b : mb.blocks) {
      b.dcDifferential = dc(rng);
      for (int k = 0; k < 5; ++k) {
        const int l = level(rng);
        b.coefficients.push_back({run(rng), l == 0 ? 1 : l, k == 4});
      }
    }
    p.macroBlocks.push_back(mb);
  }
  return p;
}

tm::BlockDesc Residual(std::initializer_list<tm::Coefficient> c) { return tm::BlockDesc{0, c}; }

struct Sequence {
  const char* name;
  int width, height;
  std::vector<tm::PictureDesc> pictures;
};

std::vector<Sequence> Sequences()
{
  std::vector<Sequence> s;
  {
    // Escapes of every form, a level that the clamp catches, a run to the last index.
    tm::PictureDesc p = TexturedI(6, 1);
    p.macroBlocks[2].blocks[0].coefficients = {{0, 200, true}, {0, -200, true}, {2, -128, true}, {0, 127, true},
                                               {0, -255},      {55, 1}};  // the last run reaches index 63
    p.macroBlocks[2].type = kIntra | kQuant;
    p.macroBlocks[2].quantiser = 31;
    p.macroBlocks[4].blocks[4].coefficients = {{62, 3}};
    s.push_back({"intra escapes and clamps", 48, 32, {p}});
  }
  {
    // Every half-pel case, a full-pel picture, wide vectors (r = 2), intra and
    // quantiser-only macroblocks inside P pictures, the all-six pattern code.
    tm::PictureDesc p;
    p.type = 'P';
    p.forwardR = 2;
    const int moves[][2] = {{1, 0}, {0, 1}, {1, 1}, {-3, 2}, {5, 7}};
    for (const auto& m : moves) {
      tm::MacroBlockDesc mb;
      mb.type = kForward | kPattern;
      mb.forward[0] = m[0];
      mb.forward[1] = m[1];
      mb.pattern = 0b100101;
      mb.blocks[0] = Residual({{0, 2}, {3, -1}});
      mb.blocks[3] = Residual({{1, 1}});
      mb.blocks[5] = Residual({{0, -1}});
      p.macroBlocks.push_back(mb);
    }
    p.macroBlocks[1].type = kQuant | kForward;  // a vector, no blocks
    p.macroBlocks[1].quantiser = 9;
    p.macroBlocks[2].type = kQuant | kPattern;
    p.macroBlocks[2].allSixCode = true;
    for (auto& b : p.macroBlocks[2].blocks) b = Residual({{0, 4}});
    tm::MacroBlockDesc intra;
    intra.type = kIntra;
    intra.blocks[0].dcDifferential = 17;
    intra.skip = 5;
    p.macroBlocks.push_back(intra);
    tm::MacroBlockDesc last;
    last.type = kPattern;
    last.pattern = 1;
    last.blocks[5] = Residual({{5, -3}});
    p.macroBlocks.push_back(last);
    tm::PictureDesc full = p;
    full.fullPelForward = true;
    full.forwardR = 1;
    full.macroBlocks[3].forward[0] = -1;
    s.push_back({"P pictures", 64, 48, {TexturedI(12, 2), p, full}});
  }
  {
    // B pictures: one and two directions in every half-pel mix, skips in the middle
    // (repeating the vectors), after an intra macroblock, and up to the last macroblock.
    tm::PictureDesc p;
    p.type = 'P';
    tm::MacroBlockDesc copy;
    copy.type = kForward;
    copy.forward[0] = 2;
    copy.skip = 11;
    p.macroBlocks = {copy};
    tm::PictureDesc b;
    b.type = 'B';
    b.forwardR = 1;
    b.backwardR = 0;
    b.fullPelBackward = true;
    tm::MacroBlockDesc both;
    both.type = kForward | kBackward | kPattern;
    both.forward[0] = 1;
    both.forward[1] = 3;
    both.backward[0] = 1;
    both.backward[1] = 1;
    both.pattern = 32;
    both.blocks[0] = Residual({{0, 1}});
    both.skip = 2;
    tm::MacroBlockDesc back;
    back.type = kBackward;
    back.backward[0] = -2;
    back.backward[1] = 0;
    tm::MacroBlockDesc fwd;
    fwd.type = kForward | kQuant;
    fwd.quantiser = 4;
    fwd.forward[0] = 3;
    fwd.forward[1] = 3;
    tm::MacroBlockDesc intra;
    intra.type = kIntra | kQuant;
    intra.quantiser = 7;
    intra.skip = 1;
    tm::MacroBlockDesc tail;
    tail.type = kForward | kBackward;
    tail.forward[0] = -1;
    tail.backward[1] = -1;
    tail.skip = 20;  // past the last macroblock
    b.macroBlocks = {both, back, fwd, intra, tail};
    tm::PictureDesc b2 = b;
    b2.fullPelForward = true;
    b2.fullPelBackward = false;
    b2.macroBlocks[0].backward[0] = 3;
    b2.macroBlocks[1].backward[0] = -3;
    s.push_back({"B pictures", 64, 48, {TexturedI(12, 3), TexturedI(12, 4), p, b, b2}});
  }
  {
    // With r = 0 a predictor of 15 plus 1 wraps to -16; an escape and "100" skip 36.
    tm::PictureDesc p;
    p.type = 'P';
    tm::MacroBlockDesc a;
    a.type = kForward;
    a.forward[0] = 15;
    tm::MacroBlockDesc w;
    w.type = kForward;
    w.forward[0] = 1;
    w.skip = 36;
    tm::MacroBlockDesc end;
    end.type = kPattern;
    end.pattern = 8;
    end.blocks[2] = Residual({{0, 9}});
    end.skip = 1;
    p.macroBlocks = {a, w, end};
    s.push_back({"wrap and skip escape", 640, 16, {TexturedI(40, 5), p}});
  }
  return s;
}

TEST(MoviePictures, DecodeAsTheModelReconstructs)
{
  for (const auto& seq : Sequences()) {
    SCOPED_TRACE(seq.name);
    movie::SQmovHeader header;
    header.m_width = seq.width;
    header.m_height = seq.height;
    header.m_intraMatrix.fill(16);
    header.m_nonIntraMatrix.fill(16);
    for (int i = 0; i < 64; ++i) header.m_intraMatrix[i] = static_cast<uint8_t>(8 + i);
    header.m_nonIntraMatrix[9] = 40;
    moviemodel::Model model(seq.width, seq.height, header.m_intraMatrix, header.m_nonIntraMatrix);
    movie::CPictureDecoder decoder;
    decoder.Reset(&header);
    std::deque<movie::CFrame> frames;
    for (size_t k = 0; k < seq.pictures.size(); ++k) {
      auto picture = seq.pictures[k];
      picture.time = static_cast<uint32_t>(1000 + k);
      frames.emplace_back().Setup(seq.width, seq.height);
      uint32_t time = 0;
      ASSERT_TRUE(decoder.Decode(Kind(picture.type), tm::EncodePicture(picture), frames.back(), time)) << k;
      EXPECT_EQ(time, 1000 + k);
      const auto expected = model.Decode(picture);
      const auto& f = frames.back();
      ASSERT_EQ(f.m_y.size(), expected.y.size());
      for (size_t i = 0; i < f.m_y.size(); ++i)
        ASSERT_EQ(f.m_y[i], expected.y[i]) << "picture " << k << " luma " << i % f.m_width << "," << i / f.m_width;
      for (size_t i = 0; i < f.m_cb.size(); ++i) {
        ASSERT_EQ(f.m_cb[i], expected.cb[i]) << "picture " << k << " Cb " << i;
        ASSERT_EQ(f.m_cr[i], expected.cr[i]) << "picture " << k << " Cr " << i;
      }
    }
  }
}

TEST(MoviePictures, ReferenceHandOverAndDisplayableFlags)
{
  movie::SQmovHeader header;
  header.m_width = header.m_height = 16;
  header.m_intraMatrix.fill(16);
  header.m_nonIntraMatrix.fill(16);
  movie::CPictureDecoder decoder;
  decoder.Reset(&header);
  std::deque<movie::CFrame> f(4);
  for (auto& x : f) x.Setup(16, 16);
  uint32_t t = 0;
  tm::PictureDesc p;
  p.type = 'P';
  p.macroBlocks.resize(1);
  p.macroBlocks[0].type = kForward;
  tm::PictureDesc b = p;
  b.type = 'B';
  EXPECT_FALSE(decoder.Decode(movie::PictureType::P, tm::EncodePicture(p), f[0], t));  // no reference yet
  ASSERT_TRUE(decoder.Decode(movie::PictureType::I, tm::EncodePicture(TexturedI(1, 9)), f[0], t));
  EXPECT_FALSE(decoder.Decode(movie::PictureType::B, tm::EncodePicture(b), f[3], t));  // one reference only
  EXPECT_TRUE(f[0].m_reference);
  EXPECT_FALSE(f[0].m_displayable);
  ASSERT_TRUE(decoder.Decode(movie::PictureType::P, tm::EncodePicture(p), f[1], t));
  EXPECT_TRUE(f[0].m_displayable);
  EXPECT_FALSE(f[1].m_displayable);
  ASSERT_TRUE(decoder.Decode(movie::PictureType::B, tm::EncodePicture(b), f[2], t));
  EXPECT_TRUE(f[2].m_displayable);
  EXPECT_FALSE(f[2].m_reference);
  ASSERT_TRUE(decoder.Decode(movie::PictureType::I, tm::EncodePicture(TexturedI(1, 10)), f[3], t));
  EXPECT_FALSE(f[0].m_reference);  // handed back
  EXPECT_TRUE(f[1].m_reference && f[1].m_displayable);
  EXPECT_EQ(decoder.Older(), &f[1]);
  EXPECT_EQ(decoder.Newer(), &f[3]);
  decoder.ReleaseReferences();
  EXPECT_FALSE(f[1].m_reference || f[3].m_reference);
}

TEST(MoviePictures, SamplesOfSingleRules)
{
  movie::SQmovHeader header;
  header.m_width = header.m_height = 16;
  header.m_intraMatrix.fill(16);
  header.m_nonIntraMatrix.fill(16);
  movie::CPictureDecoder decoder;
  decoder.Reset(&header);
  movie::CFrame grey, zero, residual;
  grey.Setup(16, 16);
  zero.Setup(16, 16);
  residual.Setup(16, 16);
  uint32_t t = 0;
  // DC predictor 128 → 1024 → 1025 → samples 128, luminance and chrominance.
  tm::PictureDesc i;
  i.macroBlocks.resize(1);
  ASSERT_TRUE(decoder.Decode(movie::PictureType::I, tm::EncodePicture(i), grey, t));
  for (int16_t v : grey.m_y) ASSERT_EQ(v, 128);
  for (int16_t v : grey.m_cr) ASSERT_EQ(v, 128);
  // DC 0 → -1 after the mismatch rule → 0 by the shortcut (no +128 rounding).
  // The predictors continue across blocks: only each component's first block moves them.
  for (int b : {0, 4, 5}) i.macroBlocks[0].blocks[b].dcDifferential = -128;
  ASSERT_TRUE(decoder.Decode(movie::PictureType::I, tm::EncodePicture(i), zero, t));
  for (int16_t v : zero.m_y) ASSERT_EQ(v, 0);
  // Escape level byte 128 then 56 is -200: (-401 * 16) / 16 * 32 / 256 = -50.
  tm::PictureDesc p;
  p.type = 'P';
  p.macroBlocks.resize(1);
  p.macroBlocks[0].type = kForward | kPattern;
  p.macroBlocks[0].pattern = 32;
  p.macroBlocks[0].blocks[0] = Residual({{0, -200, true}});
  ASSERT_TRUE(decoder.Decode(movie::PictureType::P, tm::EncodePicture(p), residual, t));
  EXPECT_EQ(residual.m_y[0], -50);
  EXPECT_EQ(residual.m_y[8], 0);
}

// The reader's windows against the bits one at a time, at every position of short and long
// chunks and past their end (zeros there): the 32-bit peek and the 57 bits of the wide one.
TEST(MoviePictures, BitReaderWindowsAgreeWithSingleBits)
{
  std::mt19937 rng(57);
  for (size_t size : {0, 1, 3, 7, 8, 9, 16, 23}) {
    std::vector<uint8_t> bytes(size);
    for (auto& b : bytes) b = static_cast<uint8_t>(rng());
    auto bit = [&](size_t k) { return k < 8 * size ? (bytes[k / 8] >> (7 - k % 8)) & 1 : 0; };
    for (size_t at = 0; at < 8 * size + 70; ++at) {
      movie::CBitReader reader(bytes);
      reader.Skip(static_cast<int>(at));
      uint64_t expected = 0;
      for (size_t k = 0; k < 57; ++k) expected = (expected << 1) | bit(at + k);
      EXPECT_EQ(reader.Peek57() >> 7, expected) << size << " bytes, bit " << at;
      EXPECT_EQ(reader.Peek(32), static_cast<uint32_t>(expected >> 25)) << size << " bytes, bit " << at;
    }
  }
}

TEST(MoviePictures, MacroBlockRules)
{
  movie::SQmovHeader header;
  header.m_intraMatrix.fill(16);
  header.m_nonIntraMatrix.fill(16);
  auto bits = [](const std::string& s) {
    std::vector<uint8_t> b((s.size() + 7) / 8 + 4, 0);
    for (size_t k = 0; k < s.size(); ++k)
      if (s[k] == '1') b[k / 8] |= static_cast<uint8_t>(0x80 >> (k % 8));
    return b;
  };
  movie::CMacroBlockDecoder mb;
  mb.SetHeader(&header);
  mb.Reset();
  // P "110" (F), magnitude 3 sign 1 (x = -3), 0 (y), skip escape then "100" → 36.
  auto p1 = bits(
      "110"
      "1110"
      "1"
      "0"
      "11111111"
      "100");
  movie::CBitReader r1(p1);
  ASSERT_TRUE(mb.DecodeP(r1, 0));
  EXPECT_EQ(mb.ForwardX(), -3);
  EXPECT_EQ(mb.SkipCount(), 36u);
  // Predictor 15 + 1 wraps to -16 with r = 0: magnitude 15 ("111111010" + 4), then 1.
  mb.Reset();
  auto p2 = bits("110" + tm::CodeOf("motion", 15) +
                 "0"
                 "0"
                 "0"
                 "110"
                 "10"
                 "0"
                 "0"
                 "0");
  movie::CBitReader r2(p2);
  ASSERT_TRUE(mb.DecodeP(r2, 0));
  EXPECT_EQ(mb.ForwardX(), 15);
  ASSERT_TRUE(mb.DecodeP(r2, 0));
  EXPECT_EQ(mb.ForwardX(), -16);
  // "111111" is Q + F: a quantiser and a vector, no blocks.
  mb.Reset();
  auto p3 = bits(
      "111111"
      "0"
      "0"
      "01011"
      "0");
  movie::CBitReader r3(p3);
  ASSERT_TRUE(mb.DecodeP(r3, 0));
  EXPECT_EQ(mb.Type(), movie::kQuant | movie::kForward);
  EXPECT_EQ(mb.Quantiser(), 11);
  // An I macroblock "0" keeps the quantiser.
  auto i1 = bits(
      "0"
      "100"
      "00"
      "100"
      "00"
      "100"
      "00"
      "100"
      "00"
      "00"
      "00"
      "00"
      "00");
  movie::CBitReader r4(i1);
  ASSERT_TRUE(mb.DecodeI(r4));
  EXPECT_EQ(mb.Quantiser(), 11);
  // A run past the block's end fails the macroblock.
  mb.Reset();
  tm::PictureDesc p;
  p.type = 'P';
  p.macroBlocks.resize(1);
  p.macroBlocks[0].type = kPattern;
  p.macroBlocks[0].pattern = 32;
  p.macroBlocks[0].blocks[0] = Residual({{31, 1}, {31, 1}, {31, 1}});
  const auto picture = tm::EncodePicture(p);
  movie::CBitReader r6(std::span<const uint8_t>(picture).subspan(4));
  r6.Skip(8);
  mb.Reset();
  EXPECT_FALSE(mb.DecodeP(r6, 0));
}

TEST(MoviePictures, BadStreamsFailThePictureWithoutLeavingTheFrame)
{
  movie::SQmovHeader header;
  header.m_width = 32;
  header.m_height = 32;
  header.m_intraMatrix.fill(16);
  header.m_nonIntraMatrix.fill(16);
  movie::CPictureDecoder decoder;
  decoder.Reset(&header);
  movie::CFrame ref, out, wrongSize;
  ref.Setup(32, 32);
  out.Setup(32, 32);
  wrongSize.Setup(16, 16);
  uint32_t t = 0;
  EXPECT_FALSE(decoder.Decode(movie::PictureType::I, tm::EncodePicture(TexturedI(4, 1)), wrongSize, t));
  ASSERT_TRUE(decoder.Decode(movie::PictureType::I, tm::EncodePicture(TexturedI(4, 1)), ref, t));
  // A vector that reads left of the picture.
  tm::PictureDesc p;
  p.type = 'P';
  p.forwardR = 3;
  p.macroBlocks.resize(1);
  p.macroBlocks[0].type = kForward;
  p.macroBlocks[0].forward[0] = -60;
  p.macroBlocks[0].skip = 3;
  EXPECT_FALSE(decoder.Decode(movie::PictureType::P, tm::EncodePicture(p), out, t));
  // A frame reused without clearing (as the player prepares them) ends as a cleared one:
  // what the picture did not reach is 0.
  auto expectSameAsCleared = [&t](movie::CPictureDecoder& d, movie::PictureType type, std::span<const uint8_t> bytes,
                                  const movie::CFrame& cleared) {
    movie::CFrame dirty;
    dirty.Setup(32, 32);
    for (auto* plane : {&dirty.m_y, &dirty.m_cb, &dirty.m_cr}) std::fill(plane->begin(), plane->end(), int16_t{77});
    dirty.Prepare(32, 32);
    EXPECT_FALSE(d.Decode(type, bytes, dirty, t));
    EXPECT_EQ(dirty.m_y, cleared.m_y);
    EXPECT_EQ(dirty.m_cb, cleared.m_cb);
    EXPECT_EQ(dirty.m_cr, cleared.m_cr);
  };
  // A P picture that copies two macroblocks before a vector leaves the picture.
  tm::PictureDesc partly = p;
  partly.macroBlocks.insert(partly.macroBlocks.begin(), tm::MacroBlockDesc{});
  partly.macroBlocks[0].type = kForward;
  partly.macroBlocks[0].forward[0] = 3;
  partly.macroBlocks[0].skip = 1;
  for (const tm::PictureDesc& picture : {p, partly}) {
    ASSERT_TRUE(decoder.Decode(movie::PictureType::I, tm::EncodePicture(TexturedI(4, 1)), ref, t));
    movie::CFrame cleared;
    cleared.Setup(32, 32);
    EXPECT_FALSE(decoder.Decode(movie::PictureType::P, tm::EncodePicture(picture), cleared, t));
    ASSERT_TRUE(decoder.Decode(movie::PictureType::I, tm::EncodePicture(TexturedI(4, 1)), ref, t));
    expectSameAsCleared(decoder, movie::PictureType::P, tm::EncodePicture(picture), cleared);
  }
  // Chunks of every length cut from a good one, and one of all ones, end cleanly.
  const auto good = tm::EncodePicture(TexturedI(4, 2));
  for (size_t n = 0; n < good.size(); n += 3) {
    SCOPED_TRACE(n);
    movie::CFrame f;
    f.Setup(32, 32);
    const auto cut = std::span<const uint8_t>(good).first(n);
    if (!decoder.Decode(movie::PictureType::I, cut, f, t)) expectSameAsCleared(decoder, movie::PictureType::I, cut, f);
  }
  const std::vector<uint8_t> ones(64, 0xff);
  movie::CFrame f;
  f.Setup(32, 32);
  EXPECT_FALSE(decoder.Decode(movie::PictureType::I, ones, f, t));
  expectSameAsCleared(decoder, movie::PictureType::I, ones, f);
  // A header of another size: the whole frame is cleared.
  movie::SQmovHeader small = header;
  small.m_width = small.m_height = 16;
  movie::CPictureDecoder other;
  other.Reset(&small);
  movie::CFrame zero;
  zero.Setup(32, 32);
  expectSameAsCleared(other, movie::PictureType::I, good, zero);
}

}  // namespace
