/*
 * Assembles a WAVE file front to back in one byte vector, all numbers little-endian, and fills in
 * the RIFF size once the length is known. Overrides change only the stated numbers, while the
 * bytes behind them are written in full, which is how a layout comes to contradict itself. The PCM
 * maker supplies matching sample data.
 */
#include "testsupport/audio/wav_writer.h"

#include <cstdio>

namespace testsupport::audio {

namespace {

void Put32(Bytes& out, uint32_t v)
{
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void Put16(Bytes& out, uint16_t v)
{
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

// Ids are forced to four bytes: longer ones are cut, shorter ones padded with spaces.
void PutId(Bytes& out, const std::string& id)
{
  for (size_t i = 0; i < 4; ++i) out.push_back(i < id.size() ? static_cast<uint8_t>(id[i]) : ' ');
}

void PutChunk(Bytes& out, const WavChunk& chunk)
{
  PutId(out, chunk.id);
  // An override replaces only this word. The body below is still written whole, so a reader that
  // trusts the size lands elsewhere than the next chunk.
  Put32(out, chunk.statedSize.value_or(static_cast<uint32_t>(chunk.body.size())));
  out.insert(out.end(), chunk.body.begin(), chunk.body.end());
}

}  // namespace

Bytes MakeWav(const WavLayout& layout)
{
  Bytes out;
  PutId(out, "RIFF");
  Put32(out, 0);  // patched below
  PutId(out, "WAVE");

  const uint32_t fmtSize = layout.fmtSize.value_or(16);
  // Two channels of 16 bits give 4 bytes per frame. The byte rate below uses this value even when
  // the block align is overridden, so it stays 176400 at 44100 Hz.
  const uint16_t frameBytes = static_cast<uint16_t>(layout.channels * layout.bits / 8);
  const uint16_t blockAlign = layout.blockAlign.value_or(frameBytes);
  PutId(out, "fmt ");
  Put32(out, fmtSize);
  Put16(out, layout.formatTag);
  Put16(out, layout.channels);
  Put32(out, layout.rate);
  Put32(out, layout.rate * frameBytes);
  Put16(out, blockAlign);
  Put16(out, layout.bits);
  // A stated size below 16 does not shorten the chunk; the 16 bytes above are written regardless.
  for (uint32_t i = 16; i < fmtSize; ++i) out.push_back(0);

  for (const auto& chunk : layout.before) PutChunk(out, chunk);
  // Both loop ends are needed; one alone writes no chunk. The body is 9 header words and 6 loop
  // words, 60 bytes.
  if (layout.loopStart && layout.loopEnd) {
    WavChunk smpl{"smpl", {}, {}};
    for (int i = 0; i < 7; ++i) Put32(smpl.body, 0);  // maker .. SMPTE offset
    Put32(smpl.body, 1);                              // one loop
    Put32(smpl.body, 0);                              // sampler data
    Put32(smpl.body, 0);                              // cue id
    Put32(smpl.body, 0);                              // forward loop
    Put32(smpl.body, *layout.loopStart);
    Put32(smpl.body, *layout.loopEnd);
    Put32(smpl.body, 0);  // fraction
    Put32(smpl.body, 0);  // endless
    PutChunk(out, smpl);
  }
  PutChunk(out, WavChunk{"data", layout.pcm, layout.dataSize});
  for (const auto& chunk : layout.after) PutChunk(out, chunk);

  // Counts the bytes really written, less the RIFF id and this word: 256 bytes of PCM in a plain
  // layout make a 300-byte file and a size of 292.
  const uint32_t riffSize = static_cast<uint32_t>(out.size() - 8);
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<uint8_t>(riffSize >> (8 * i));
  return out;
}

Bytes MakePcm(uint16_t channels, uint16_t bits, uint32_t frames, uint32_t seed)
{
  Bytes out;
  out.reserve(static_cast<size_t>(frames) * channels * bits / 8);
  for (uint32_t f = 0; f < frames; ++f) {
    for (uint16_t c = 0; c < channels; ++c) {
      // With seed 1 the first channel repeats after 38 frames and the second after 49, and each
      // channel also starts 13 frames further on. Samples run from -30000 to just below 30000, so
      // they fit 16 bits.
      const uint32_t period = 37 + 11 * c + seed;
      const int32_t s = static_cast<int32_t>(((f + 13 * c) % period) * 60000 / period) - 30000;
      if (bits == 8) {
        // Keeps the high byte and moves it to unsigned: -30000 becomes -118, then 10.
        out.push_back(static_cast<uint8_t>((s >> 8) + 128));
      } else {
        Put16(out, static_cast<uint16_t>(static_cast<int16_t>(s)));
      }
    }
  }
  return out;
}

bool WriteFile(const std::string& path, const Bytes& bytes)
{
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  // The file is closed even after a short write, and a failing close counts as failure because
  // buffered bytes may be written only then.
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace testsupport::audio
