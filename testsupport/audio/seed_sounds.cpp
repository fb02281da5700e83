/*
 * Builds sound and volume-save inputs, each paired with whether a reader should open it. Most WAV
 * cases copy one plain layout and bend a single field, so a failure points at that field. Cuts and
 * false group counts are applied to the finished bytes instead.
 */
#include "testsupport/audio/seed_sounds.h"

#include "testsupport/audio/wav_writer.h"

namespace testsupport::audio {

std::vector<SeedSound> SeedWavFiles()
{
  std::vector<SeedSound> seeds;
  WavLayout plain;
  plain.pcm = MakePcm(2, 16, 64);
  seeds.push_back({"stereo16.wav", MakeWav(plain), true});

  WavLayout mono8;
  mono8.channels = 1;
  mono8.bits = 8;
  mono8.rate = 22050;
  // 101 mono 8-bit frames make 101 data bytes, an odd size like the 3-byte chunk added below, and
  // the loop from 5 to 90 lies inside them.
  mono8.pcm = MakePcm(1, 8, 101);
  mono8.loopStart = 5;
  mono8.loopEnd = 90;
  mono8.before.push_back(WavChunk{"odd ", {1, 2, 3}, {}});
  seeds.push_back({"mono8_smpl_odd.wav", MakeWav(mono8), true});

  // The PCM is 64 frames of 4 bytes, so 256 bytes stand behind a stated 100000.
  WavLayout longData = plain;
  longData.dataSize = 100000;
  seeds.push_back({"data_past_end.wav", MakeWav(longData), true});

  WavLayout fmt18 = plain;
  fmt18.fmtSize = 18;
  seeds.push_back({"fmt18.wav", MakeWav(fmt18), false});

  // The stated size wraps a 32-bit position: the chunk's body starts at 44, and 44 + 0xFFFFFFF0
  // comes out as 28, back inside the "fmt " chunk.
  WavLayout wrap = plain;
  wrap.before.push_back(WavChunk{"wrap", {}, 0xFFFFFFF0u});
  seeds.push_back({"chunk_wraps.wav", MakeWav(wrap), false});

  // RIFF header and "fmt " chunk take 36 bytes, so 40 keeps the "data" id and loses its size word.
  Bytes cut = MakeWav(plain);
  cut.resize(40);
  seeds.push_back({"cut_in_data_header.wav", cut, false});

  // 444 bytes whose "data" chunk claims almost 2 GB: opens, but no buffer may be made for
  // the claim before the bytes behind it are read.
  WavLayout claimsGigabytes = plain;
  claimsGigabytes.pcm = MakePcm(2, 16, 100);
  claimsGigabytes.dataSize = 0x7FFFFFF0u;
  seeds.push_back({"data_claims_2gb.wav", MakeWav(claimsGigabytes), true});

  // The largest block align a "fmt " chunk can state, on a format the output plays.
  WavLayout wideBlocks = plain;
  wideBlocks.blockAlign = 0xFFFF;
  seeds.push_back({"block_align_65535.wav", MakeWav(wideBlocks), true});
  return seeds;
}

}  // namespace testsupport::audio

namespace testsupport::audio {

// The count is one byte, so it is right only for up to 255 groups.
std::vector<uint8_t> VolumeSaveBytes(const std::vector<std::pair<uint8_t, uint8_t>>& groups)
{
  std::vector<uint8_t> bytes{0, static_cast<uint8_t>(groups.size())};
  for (const auto& [volume, mute] : groups) bytes.insert(bytes.end(), {volume, mute, 0});
  return bytes;
}

std::vector<SeedSound> SeedVolumeSaves()
{
  std::vector<SeedSound> seeds;
  seeds.push_back({"two_groups.sav", VolumeSaveBytes({{80, 0}, {50, 1}}), true});
  std::vector<std::pair<uint8_t, uint8_t>> many;
  // Volumes climb in steps of 3 to 207, which still fits a byte, and mute alternates between 0 and
  // 1.
  for (int i = 0; i < 70; ++i) many.emplace_back(static_cast<uint8_t>(i * 3), static_cast<uint8_t>(i & 1));
  seeds.push_back({"seventy_groups.sav", VolumeSaveBytes(many), true});
  // Drops only the closing 0 of the second group, leaving 7 of 8 bytes.
  auto cut = VolumeSaveBytes({{80, 0}, {50, 1}});
  cut.pop_back();
  seeds.push_back({"cut.sav", cut, false});
  // A count of 255 calls for 765 bytes of groups where 3 exist; the mute byte is 7 rather than 0
  // or 1.
  auto overcount = VolumeSaveBytes({{200, 7}});
  overcount[1] = 255;
  seeds.push_back({"count_beyond_file.sav", overcount, false});
  return seeds;
}

}  // namespace testsupport::audio
