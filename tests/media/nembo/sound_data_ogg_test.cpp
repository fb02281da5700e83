// Ogg sources against a second, independent decode of the same stream.
#include <gtest/gtest.h>

#include <vorbis/vorbisfile.h>
#include <algorithm>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/common/interface.h"
#include "media/nembo/sound_data.h"
#include "testsupport/audio/ogg/ogg_encoder.h"
#include "testsupport/audio/wav_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds interleaved 16-bit PCM of frames * channels samples. Channel c advances by 0.01 + 0.013 *
// c radians a frame, so left and right differ (0.01 and 0.023) and swapped or merged channels
// would fail a byte comparison. The peak of 12000 stays inside the int16_t range.
std::vector<int16_t> Tone(int channels, uint32_t frames)
{
  std::vector<int16_t> pcm;
  for (uint32_t f = 0; f < frames; ++f)
    for (int c = 0; c < channels; ++c) pcm.push_back(static_cast<int16_t>(12000 * std::sin(f * (0.01 + 0.013 * c))));
  return pcm;
}

// Encodes one second of stereo on the first call and hands the same bytes to later callers, so
// tests must treat them as read-only. Decoded, it is 44100 frames of 4 bytes, 176400 bytes.
const Bytes& StereoOgg()
{
  static const Bytes bytes = testsupport::audio::EncodeOgg(Tone(2, 44100), 2, 44100);
  return bytes;
}

// vorbisfile straight from a file, without our callbacks or queue.
Bytes DecodeIndependently(const Bytes& ogg)
{
  // The process id keeps test processes running side by side off each other's file.
  const auto path = std::filesystem::temp_directory_path() / ("brenvik_ref_" + std::to_string(::getpid()) + ".ogg");
  EXPECT_TRUE(testsupport::audio::WriteFile(path.string(), ogg));
  OggVorbis_File vf;
  Bytes out;
  // ov_fopen returns 0 on success. On failure the result stays empty, and ov_clear is skipped
  // because there is no opened stream to clear.
  if (ov_fopen(path.c_str(), &vf) == 0) {
    char block[8192];
    int section = 0;
    // ov_read gives the bytes written, 0 at the end and a negative value on an error, so both of
    // the latter end the loop. The arguments 0, 2, 1 ask for little-endian, 16-bit, signed
    // samples, the layout the source under test delivers.
    long n;
    while ((n = ov_read(&vf, block, sizeof block, 0, 2, 1, &section)) > 0) out.insert(out.end(), block, block + n);
    // Also closes the file that ov_fopen opened, so it comes before the removal.
    ov_clear(&vf);
  }
  std::filesystem::remove(path);
  return out;
}

// Reads until Read fails or succeeds with 0 bytes, since a source may end either way. It appends
// the delivered count, not the chunk size, so short reads leave no stale buffer bytes in the
// result.
Bytes ReadAll(ISoundData& source, uint32_t chunk)
{
  Bytes out;
  Bytes buffer(chunk);
  uint32_t delivered = 0;
  while (source.Read(buffer.data(), chunk, &delivered) && delivered > 0)
    out.insert(out.end(), buffer.begin(), buffer.begin() + delivered);
  return out;
}

TEST(SoundDataOgg, DecodesToTheSamePcmAsAnIndependentDecode)
{
  const Bytes& ogg = StereoOgg();
  ASSERT_FALSE(ogg.empty());
  nembo::CWaveFormat format;
  auto source = common::CRef<ISoundData>::Adopt(nembo::CreateSoundData(ogg.data(), ogg.size(), &format));
  ASSERT_TRUE(source);
  EXPECT_EQ(format.GetFormatTag(), 1u);
  EXPECT_EQ(format.GetChannels(), 2u);
  EXPECT_EQ(format.GetSamplesPerSec(), 44100u);
  EXPECT_EQ(format.GetBitsPerSample(), 16u);
  EXPECT_EQ(format.GetBlockAlign(), 4u);
  EXPECT_EQ(format.GetAvgBytesPerSec(), 176400u);
  // The size is that of the decoded PCM, not of the compressed stream.
  EXPECT_EQ(source->GetSize(), 44100 * 4);

  const Bytes reference = DecodeIndependently(ogg);
  // Odd read sizes exercise blocks used in part.
  const Bytes ours = ReadAll(*source.Get(), 1001);
  // The lengths are compared apart from the contents, so a short decode shows up as two numbers.
  EXPECT_EQ(ours.size(), reference.size());
  EXPECT_TRUE(ours == reference);
  EXPECT_EQ(source->Tell(), 44100 * 4);
  // A non-zero start value proves that the failing Read sets the count to 0 itself. The null
  // destination is acceptable because nothing is left to copy.
  uint32_t delivered = 5;
  EXPECT_FALSE(source->Read(nullptr, 10, &delivered)) << "nothing left";
  EXPECT_EQ(delivered, 0u);
}

TEST(SoundDataOgg, SeeksToTheSampleOfTheBytePosition)
{
  const Bytes& ogg = StereoOgg();
  const Bytes reference = DecodeIndependently(ogg);
  auto source = common::CRef<ISoundData>::Adopt(nembo::CreateSoundDataOgg(CLSID_SoundDataOgg));
  ASSERT_TRUE(source->OpenMemory(ogg.data(), ogg.size()));
  Bytes first(4096);
  uint32_t delivered = 0;
  // Moves the decoder on to byte 4096 first, so the seek to 1000 has to go backwards and drop what
  // was already decoded.
  ASSERT_TRUE(source->Read(first.data(), 4096, &delivered));
  ASSERT_TRUE(source->Seek(1000));
  EXPECT_EQ(source->Tell(), 1000);
  Bytes got(400);
  ASSERT_TRUE(source->Read(got.data(), 400, &delivered));
  ASSERT_EQ(delivered, 400u);
  // Byte 1000 of 16-bit stereo is sample 250.
  EXPECT_TRUE(std::equal(got.begin(), got.end(), reference.begin() + 1000));
  EXPECT_FALSE(source->Seek(10'000'000)) << "past the end: refused, position kept";
  // The seek to 1000 plus the 400 bytes read; the refused seek changed nothing.
  EXPECT_EQ(source->Tell(), 1400);
}

TEST(SoundDataOgg, MonoAndFromAFileRange)
{
  const Bytes mono = testsupport::audio::EncodeOgg(Tone(1, 22050), 1, 22050);
  const auto path = std::filesystem::temp_directory_path() / ("brenvik_range_" + std::to_string(::getpid()) + ".bin");
  // The 100 filler bytes hold no Ogg page, so an open that ignored the offset would not find the
  // stream at the start.
  Bytes file(100 + mono.size(), 0xAA);
  std::copy(mono.begin(), mono.end(), file.begin() + 100);
  ASSERT_TRUE(testsupport::audio::WriteFile(path.string(), file));

  auto source = common::CRef<ISoundData>::Adopt(nembo::CreateSoundDataOgg(CLSID_SoundDataOgg));
  EXPECT_TRUE(source->OpenFile(path.c_str(), 100, static_cast<int32_t>(mono.size())));
  nembo::CWaveFormat format;
  source->GetFormat(&format);
  EXPECT_EQ(format.GetChannels(), 1u);
  EXPECT_EQ(format.GetSamplesPerSec(), 22050u);
  // Mono 16-bit takes 2 bytes a frame.
  EXPECT_EQ(source->GetSize(), 22050 * 2);
  EXPECT_EQ(ReadAll(*source.Get(), 4096), DecodeIndependently(mono));
  // -1 reads from the offset to the end of the file.
  EXPECT_TRUE(source->OpenFile(path.c_str(), 100, -1));
  // An offset equal to the file size leaves an empty range, and the next line's length runs one
  // byte past the end. Both are refused.
  EXPECT_FALSE(source->OpenFile(path.c_str(), static_cast<uint32_t>(file.size()), -1));
  EXPECT_FALSE(source->OpenFile(path.c_str(), 0, static_cast<int32_t>(file.size() + 1)));
  std::filesystem::remove(path);
}

TEST(SoundDataOgg, GarbageAndTruncatedStreamsFailOrEndCleanly)
{
  const Bytes& ogg = StereoOgg();
  auto source = common::CRef<ISoundData>::Adopt(nembo::CreateSoundDataOgg(CLSID_SoundDataOgg));
  Bytes garbage(5000);
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 131 + 7);
  // A real page magic in front makes the refusal depend on what follows it.
  garbage[0] = 'O', garbage[1] = 'g', garbage[2] = 'g', garbage[3] = 'S';
  EXPECT_FALSE(source->OpenMemory(garbage.data(), garbage.size()));
  uint32_t delivered = 9;
  Bytes buffer(64);
  // After a failed open, Read must fail and still write the count.
  EXPECT_FALSE(source->Read(buffer.data(), 64, &delivered));
  EXPECT_EQ(delivered, 0u);
  EXPECT_FALSE(source->OpenMemory(ogg.data(), 200)) << "headers cut";

  // The headers survive, the audio pages are cut: reads end early and say how much.
  const Bytes cut(ogg.begin(), ogg.begin() + ogg.size() / 2);
  // Half a stream may open or be refused; both pass. If it opens, the bytes read may fall short of
  // the stated size but not exceed it.
  if (source->OpenMemory(cut.data(), cut.size())) {
    const Bytes got = ReadAll(*source.Get(), 4096);
    EXPECT_LE(got.size(), static_cast<size_t>(source->GetSize()));
  }
}

}  // namespace
