// Sound data: sniffing, WAV from memory and from a file, the wave format's conversions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/common/interface.h"
#include "foundation/common/ref_forms.h"
#include "media/nembo/sound_data.h"
#include "media/nembo/sound_data_wav.h"
#include "media/nembo/wave_format.h"
#include "testsupport/audio/wav_writer.h"

namespace {

using testsupport::audio::Bytes;
using testsupport::audio::MakePcm;
using testsupport::audio::MakeWav;
using testsupport::audio::WavChunk;
using testsupport::audio::WavLayout;

// Makes a buffer of exactly `size` bytes: `head` up to its terminating zero, cut at `size`, then
// 'x' as filler. Tagged("Ogg", 12) is "Ogg" and nine 'x'.
Bytes Tagged(const char* head, size_t size)
{
  Bytes b(size, 'x');
  for (size_t i = 0; head[i] && i < size; ++i) b[i] = static_cast<uint8_t>(head[i]);
  return b;
}

TEST(SoundDataType, SniffsByTheFirstBytes)
{
  struct Case {
    Bytes bytes;
    // 1 is Ogg, 0 is WAV and -1 neither. Three letters are enough for Ogg, as "Oggx" passes, while
    // WAV needs both "RIFF" and "WAVE" at byte 8. The size field between them is not judged.
    int type;
  } cases[] = {
      {Tagged("OggS", 11), -1},  // 11 bytes are never enough
      {Tagged("RIFF1234WAVE", 11), -1},
      {Tagged("OggS", 12), 1},
      {Tagged("Ogg", 12), 1},
      {Tagged("RIFF\x01\x02\x03\x04WAVE", 12), 0},
      {Tagged("RIFF\x01\x02\x03\x04AVI ", 12), -1},
      {Tagged("RIFX\x01\x02\x03\x04WAVE", 12), -1},
  };
  for (const auto& c : cases) EXPECT_EQ(nembo::GetSoundDataType(c.bytes.data(), c.bytes.size()), c.type);
  // A null pointer is answered with -1 even when a length comes with it.
  EXPECT_EQ(nembo::GetSoundDataType(nullptr, 100), -1);
}

TEST(WaveFormat, ConvertsBetweenMillisecondsAndBytes)
{
  nembo::CWaveFormat f;
  // A format with nothing set still converts: 44100 frames of 4 bytes make 176400 bytes a second.
  EXPECT_EQ(f.MsToBytes(1000), 176400u) << "all zero: block align 4, rate 44100";
  f.SetChannels(2);
  f.SetBitsPerSample(16);
  f.SetSamplesPerSec(44100);
  EXPECT_EQ(f.MsToBytes(1000), 176400u);
  // The average byte rate is still 0 here, so the time comes from frames: 176400 / 4 = 44100
  // frames, which is 1000 ms.
  EXPECT_EQ(f.BytesToMs(176400), 1000u) << "through the block-align path";
  EXPECT_EQ(f.BytesToMs(1), 0u) << "one frame is 0.02 ms";
  // With the byte rate and block align stated, the same conversion must give the same answer.
  f.SetAvgBytesPerSec(176400);
  f.SetBlockAlign(4);
  EXPECT_EQ(f.BytesToMs(176400), 1000u);
  // Long sounds need the 64-bit products.
  EXPECT_EQ(f.MsToBytes(3'000'000), 529'200'000u);
  // 529,200,000 * 1000 is far above 2^32, although the input and the result each fit in 32 bits.
  EXPECT_EQ(f.BytesToMs(529'200'000), 3'000'000u);

  nembo::CWaveFormat mono8;
  mono8.SetChannels(1);
  mono8.SetBitsPerSample(8);
  mono8.SetSamplesPerSec(22050);
  // No block align was set, so it is derived: 1 channel * 8 bits / 8 = 1 byte.
  EXPECT_EQ(mono8.EffectiveBlockAlign(), 1u);
  EXPECT_EQ(mono8.MsToBytes(1000), 22050u);
  // 22051 frames at 22050 Hz last 1000.045 ms, which truncates to 1000.
  EXPECT_EQ(mono8.BytesToMs(22051), 1000u) << "frames rounded up, ms truncated";
}

// Result of OpenMemory below. An empty `source` means the image was refused, and `format` then
// keeps its defaults.
struct Opened {
  common::CRef<ISoundData> source;
  nembo::CWaveFormat format;
};

Opened OpenMemory(const Bytes& bytes)
{
  Opened o;
  o.source = common::CRef<ISoundData>::Adopt(new nembo::CSoundDataWav());
  // Dropping the source on refusal lets a test check the reference alone instead of carrying a
  // second flag.
  if (!o.source->OpenMemory(bytes.data(), static_cast<uint32_t>(bytes.size())))
    o.source.Reset();
  else
    o.source->GetFormat(&o.format);
  return o;
}

TEST(SoundDataWav, ReadsTheFormatAndThePcm)
{
  const Bytes pcm = MakePcm(1, 8, 500);
  WavLayout layout;
  layout.channels = 1;
  layout.bits = 8;
  layout.rate = 22050;
  layout.pcm = pcm;
  layout.loopStart = 10;
  layout.loopEnd = 400;
  // The image is a temporary that is gone after this statement, so the reads below rely on the
  // source not needing the caller's bytes any more.
  Opened o = OpenMemory(MakeWav(layout));
  ASSERT_TRUE(o.source);
  EXPECT_EQ(o.format.GetFormatTag(), 1u);
  EXPECT_EQ(o.format.GetChannels(), 1u);
  EXPECT_EQ(o.format.GetSamplesPerSec(), 22050u);
  EXPECT_EQ(o.format.GetAvgBytesPerSec(), 22050u);
  EXPECT_EQ(o.format.GetBlockAlign(), 1u);
  EXPECT_EQ(o.format.GetBitsPerSample(), 8u);
  // 500 mono frames of one byte; the loop points set in the layout do not change the size.
  EXPECT_EQ(o.source->GetSize(), 500);

  // The buffer is larger than the data so that the second read can ask for 300 bytes with 200
  // left. It is clipped and still succeeds; Read fails once nothing remains.
  Bytes got(600, 0);
  uint32_t delivered = 0;
  ASSERT_TRUE(o.source->Read(got.data(), 300, &delivered));
  EXPECT_EQ(delivered, 300u);
  ASSERT_TRUE(o.source->Read(got.data() + 300, 300, &delivered));
  EXPECT_EQ(delivered, 200u) << "the rest of the data, no more";
  got.resize(500);
  EXPECT_EQ(got, pcm);
  EXPECT_FALSE(o.source->Read(got.data(), 1, &delivered)) << "at the end";
  EXPECT_EQ(delivered, 0u);

  // The last valid position. One byte is left, so a request for 10 delivers 1 and leaves the
  // source at the end.
  ASSERT_TRUE(o.source->Seek(499));
  EXPECT_EQ(o.source->Tell(), 499);
  ASSERT_TRUE(o.source->Read(got.data(), 10, &delivered));
  EXPECT_EQ(delivered, 1u);
  // Valid positions run from 0 to 499. The refused seek keeps the position at 500, which is why
  // even a read of 0 bytes fails next.
  EXPECT_FALSE(o.source->Seek(500)) << "the PCM size itself is past the end";
  EXPECT_TRUE(o.source->Read(got.data(), 0, &delivered) == false) << "still at the end";

  ASSERT_TRUE(o.source->Close());
  EXPECT_FALSE(o.source->IsOpen());
  // A closed source answers -1, which cannot be mistaken for position 0.
  EXPECT_EQ(o.source->Tell(), -1);
  EXPECT_FALSE(o.source->GetFormat(&o.format));
}

TEST(SoundDataWav, TakesChunkSizesAsTheyAreWithoutPadBytes)
{
  WavLayout layout;
  layout.pcm = MakePcm(2, 16, 10);
  // RIFF normally pads an odd chunk to an even length. Rounding 5 up to 6 here would start the
  // walk one byte inside the next chunk id and miss it.
  layout.before.push_back(WavChunk{"odd ", {1, 2, 3, 4, 5}, {}});  // next id right after 5 bytes
  Opened o = OpenMemory(MakeWav(layout));
  ASSERT_TRUE(o.source);
  // 10 stereo 16-bit frames of 4 bytes.
  EXPECT_EQ(o.source->GetSize(), 40);
  Bytes got(40);
  uint32_t delivered = 0;
  ASSERT_TRUE(o.source->Read(got.data(), 40, &delivered));
  EXPECT_EQ(got, layout.pcm);
}

TEST(SoundDataWav, RefusesBrokenHeaders)
{
  // A valid small image. The cases built from it change one thing, so a refusal can be put down to
  // that change.
  auto base = [] {
    WavLayout s;
    s.pcm = MakePcm(2, 16, 8);
    return s;
  };
  struct Case {
    const char* what;
    Bytes bytes;
  };
  std::vector<Case> cases;
  {
    WavLayout s = base();
    // 18 is the usual size of a fmt chunk that ends with an extension-size field. This reader is
    // expected to refuse it.
    s.fmtSize = 18;
    cases.push_back({"fmt of 18 bytes", MakeWav(s)});
  }
  {
    Bytes b = MakeWav(base());
    // Byte 8 is the first letter of the "WAVE" form id.
    b[8] = 'X';
    cases.push_back({"not WAVE", b});
  }
  {
    WavLayout s = base();
    // The 8 header bytes plus 0xFFFFFFF8 make exactly 2^32. In 32 bits that is a step of 0, and
    // the walk would stay on this chunk forever.
    s.before.push_back(WavChunk{"huge", {}, 0xFFFFFFF8u});  // would wrap a 32-bit position back
    cases.push_back({"chunk size near 2^32", MakeWav(s)});
  }
  {
    WavLayout s = base();
    s.before.push_back(WavChunk{"back", {}, 0xFFFFFFF0u});  // -16: the walk would revisit "fmt "
    cases.push_back({"chunk size wrapping to an earlier chunk", MakeWav(s)});
  }
  {
    Bytes b = MakeWav(base());
    // RIFF header of 12 bytes, chunk header of 8, then 10 of the 16 fmt bytes.
    b.resize(12 + 8 + 10);
    cases.push_back({"fmt cut short", b});
  }
  {
    Bytes b = MakeWav(base());
    // RIFF header of 12 bytes, the whole fmt chunk of 24, then 6 of the 8 bytes of the data
    // header.
    b.resize(12 + 24 + 6);
    cases.push_back({"data header cut short", b});
  }
  cases.push_back({"RIFF header only", Tagged("RIFF\x04\0\0\0WAVE", 15)});
  for (const auto& c : cases) {
    EXPECT_FALSE(OpenMemory(c.bytes).source) << c.what;
  }
}

TEST(SoundDataWav, OpensADataSizeBeyondTheBytesButDoesNotReadPastThem)
{
  WavLayout layout;
  layout.pcm = MakePcm(2, 16, 140);  // 560 bytes
  // Overrides the size written in the data header; the image still holds 560 bytes of PCM.
  layout.dataSize = 1000;
  const Bytes file = MakeWav(layout);
  Opened o = OpenMemory(file);
  ASSERT_TRUE(o.source);
  EXPECT_EQ(o.source->GetSize(), 1000);
  Bytes got(1000);
  uint32_t delivered = 7;
  // 1000 bytes lie within the stated size, so the request is not clipped as at a normal end. The
  // bytes are missing, and the read is refused whole instead of delivering 560.
  EXPECT_FALSE(o.source->Read(got.data(), 1000, &delivered));
  EXPECT_EQ(delivered, 0u);
  EXPECT_EQ(o.source->Tell(), 0) << "a failed read does not move";
  ASSERT_TRUE(o.source->Read(got.data(), 560, &delivered));
  EXPECT_EQ(delivered, 560u);
}

// A source that states a size and holds fewer (or exactly those) bytes, handing out at
// most `piece` bytes a read. `refusesPastEnd`: a read asking past its bytes fails, as the
// WAV reader's does; otherwise it delivers what is left, then nothing, as an Ogg stream
// that ends early does.
class StatedSizeSource : public common::CPlainRefCount<ISoundData> {
public:
  // The source is born open with its bytes in place. The open calls, Seek and GetFormat therefore
  // refuse: it can be read straight through from the start and nothing else.
  StatedSizeSource(uint32_t stated, Bytes held, uint32_t piece, bool refusesPastEnd)
      : m_stated(stated), m_held(std::move(held)), m_piece(piece), m_refusesPastEnd(refusesPastEnd)
  {
  }
  bool OpenFile(const char*, uint32_t, int32_t) override { return false; }
  bool OpenMemory(const void*, uint32_t) override { return false; }
  bool Close() override { return true; }
  // The refusal is decided on the full request, before `piece` shortens it. Without it the count
  // is the smallest of wanted, left and piece, so at the end the call succeeds with 0 bytes.
  // `delivered` must not be null.
  bool Read(void* destination, uint32_t wanted, uint32_t* delivered) override
  {
    *delivered = 0;
    // Cannot underflow, because m_at grows by at most what was left.
    const size_t left = m_held.size() - m_at;
    if (m_refusesPastEnd && wanted > left) return false;
    const size_t n = std::min<size_t>({wanted, left, m_piece});
    std::memcpy(destination, m_held.data() + m_at, n);
    m_at += n;
    *delivered = static_cast<uint32_t>(n);
    return true;
  }
  bool Seek(uint32_t) override { return false; }
  bool IsOpen() override { return true; }
  bool GetFormat(IWaveFormat*) override { return false; }
  int32_t Tell() override { return static_cast<int32_t>(m_at); }
  // Reports the claim, not the bytes held; the gap between the two is what the test is about.
  int32_t GetSize() override { return static_cast<int32_t>(m_stated); }

private:
  uint32_t m_stated;
  Bytes m_held;
  uint32_t m_piece;
  bool m_refusesPastEnd;
  size_t m_at = 0;
};

// The whole PCM is read into room that grows with the bytes delivered: a stated size the
// data does not back fails without room ever being made for it.
TEST(ReadWholePcm, GrowsWithTheBytesDeliveredNotWithTheStatedSize)
{
  // Just under 2 GiB and still positive as the int32_t that GetSize returns.
  constexpr uint32_t kClaim = 0x7FFFFFF0u;
  constexpr size_t kMostRoom = (size_t{2} << 20);  // one read block beyond what was held
  // 100 frames of 4 bytes are 400 bytes. The expected size of 444 in the cases adds the 44 header
  // bytes of a plain WAV.
  const Bytes small = MakePcm(2, 16, 100);
  const Bytes large = MakePcm(2, 16, 800001);  // 3.05 MiB: several read blocks
  struct Case {
    const char* name;
    uint32_t stated;
    // Refers to `small` or `large` above, which outlive the cases, so the 3 MiB block is not
    // copied for each row.
    const Bytes& held;
    // UINT32_MAX puts no limit on a read. Pieces of 64 need 7 reads for the 400 bytes, and pieces
    // of 7777 need 412 for the large block.
    uint32_t piece;
    bool refusesPastEnd;
    size_t expected;  // the room first made for it
    bool ok;
  } cases[] = {
      {"a WAV claiming 2 GB", kClaim, small, UINT32_MAX, true, 444, false},
      {"an Ogg stream claiming 2 GB", kClaim, small, 64, false, 444, false},
      {"a WAV with a few bytes too many stated", uint32_t(large.size()) + 4, large, UINT32_MAX, true, large.size() + 44,
       false},
      {"a whole WAV", uint32_t(large.size()), large, UINT32_MAX, true, large.size() + 44, true},
      {"a whole Ogg stream in odd pieces", uint32_t(large.size()), large, 7777, false, 9000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StatedSizeSource source(c.stated, c.held, c.piece, c.refusesPastEnd);
    std::vector<uint8_t> pcm;
    EXPECT_EQ(nembo::ReadWholePcm(source, c.stated, c.expected, pcm), c.ok);
    // After a failure the contents of `pcm` are left open. The capacity below is checked either
    // way, since the failing claims are where too much room could be made.
    if (c.ok) {
      EXPECT_EQ(pcm, c.held);
    }
    // For the small block the limit is 400 + 2 MiB, against a claim near 2 GiB. For the large one
    // twice the held size is greater, which leaves room for a vector that doubles.
    EXPECT_LE(pcm.capacity(), std::max(c.held.size() * 2, c.held.size() + kMostRoom));
  }
}

// Gives each test a directory of its own, named after the process and the test, and removes it
// with its contents afterwards.
class SoundDataWavFile : public ::testing::Test {
protected:
  void SetUp() override
  {
    m_dir = std::filesystem::temp_directory_path() / ("brenvik_wav_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(m_dir);
  }
  void TearDown() override { std::filesystem::remove_all(m_dir); }
  // Uses one fixed name, so a second Write in the same test goes to the same path. Close or drop a
  // source on the earlier file first.
  std::string Write(const Bytes& bytes)
  {
    const std::string path = (m_dir / "sound.wav").string();
    EXPECT_TRUE(testsupport::audio::WriteFile(path, bytes));
    return path;
  }
  std::filesystem::path m_dir;
};

TEST_F(SoundDataWavFile, ReadsLikeTheMemoryReader)
{
  WavLayout layout;
  layout.pcm = MakePcm(2, 16, 300);
  layout.before.push_back(WavChunk{"LIST", {1, 2, 3}, {}});
  // A chunk behind the data must not be counted: 300 frames give 1200 bytes, with or without it.
  layout.after.push_back(WavChunk{"tail", {9, 9}, {}});
  const Bytes file = MakeWav(layout);
  nembo::CSoundDataWav source;
  ASSERT_TRUE(source.OpenFile(Write(file).c_str(), 0, -1));
  nembo::CWaveFormat format;
  ASSERT_TRUE(source.GetFormat(&format));
  EXPECT_EQ(format.GetChannels(), 2u);
  EXPECT_EQ(source.GetSize(), 1200);
  Bytes got(1200);
  uint32_t delivered = 0;
  // Positions count from the first PCM byte, not from the start of the file. From 400, the 800
  // bytes read end exactly at 1200.
  ASSERT_TRUE(source.Seek(400));
  ASSERT_TRUE(source.Read(got.data(), 800, &delivered));
  EXPECT_EQ(delivered, 800u);
  EXPECT_TRUE(std::equal(got.begin(), got.begin() + 800, layout.pcm.begin() + 400));
  EXPECT_EQ(source.Tell(), 1200);
}

TEST_F(SoundDataWavFile, RefusesWhatTheMemoryReaderRefusesAndStopsOnTruncation)
{
  WavLayout wrap;
  wrap.pcm = MakePcm(2, 16, 8);
  wrap.before.push_back(WavChunk{"back", {}, 0xFFFFFFF0u});
  WavLayout fmt18;
  fmt18.pcm = MakePcm(2, 16, 8);
  fmt18.fmtSize = 18;
  // A new source for each image, so the IsOpen check speaks for that refusal alone.
  for (const Bytes& bytes : {MakeWav(wrap), MakeWav(fmt18)}) {
    nembo::CSoundDataWav source;
    EXPECT_FALSE(source.OpenFile(Write(bytes).c_str(), 0, -1));
    EXPECT_FALSE(source.IsOpen());
  }

  WavLayout cut;
  cut.pcm = MakePcm(2, 16, 100);
  // The header states 4000 bytes while 400 follow.
  cut.dataSize = 4000;
  nembo::CSoundDataWav source;
  ASSERT_TRUE(source.OpenFile(Write(MakeWav(cut)).c_str(), 0, -1));
  Bytes got(4000);
  uint32_t delivered = 0;
  // The refused read does not move the position, so the next one gets the 400 real bytes from the
  // start.
  EXPECT_FALSE(source.Read(got.data(), 4000, &delivered));
  EXPECT_TRUE(source.Read(got.data(), 400, &delivered));
  EXPECT_FALSE(source.Seek(3000)) << "inside the stated size, past the file";
  // The source is still open on the earlier file; opening a missing one must fail all the same.
  EXPECT_FALSE(source.OpenFile((m_dir / "missing.wav").string().c_str(), 0, -1));
}

TEST(CreateSoundData, MakesTheRightSourceAndFillsTheFormat)
{
  WavLayout layout;
  layout.pcm = MakePcm(2, 16, 10);
  const Bytes wav = MakeWav(layout);
  nembo::CWaveFormat format;
  auto source = common::CRef<ISoundData>::Adopt(nembo::CreateSoundData(wav.data(), wav.size(), &format));
  ASSERT_TRUE(source);
  EXPECT_EQ(format.GetSamplesPerSec(), 44100u);
  // The caller's format is required: the same valid bytes give no source without it.
  EXPECT_EQ(nembo::CreateSoundData(wav.data(), wav.size(), nullptr), nullptr);
  const Bytes junk = Tagged("junkjunkjunkjunk", 16);
  EXPECT_EQ(nembo::CreateSoundData(junk.data(), junk.size(), &format), nullptr);
  // Gets past the check of the first bytes as Ogg and fails when the stream is opened, so the
  // half-made source must not be returned.
  const Bytes badOgg = Tagged("OggS but not really", 64);
  EXPECT_EQ(nembo::CreateSoundData(badOgg.data(), badOgg.size(), &format), nullptr);

  EXPECT_EQ(nembo::CreateSoundDataOgg(GUID{}), nullptr);
  auto ogg = common::CRef<ISoundData>::Adopt(nembo::CreateSoundDataOgg(CLSID_SoundDataOgg));
  ASSERT_TRUE(ogg);
  // Made by class id, the source is still closed, unlike one from CreateSoundData, which comes
  // back open on its bytes.
  EXPECT_FALSE(ogg->IsOpen());
}

}  // namespace
