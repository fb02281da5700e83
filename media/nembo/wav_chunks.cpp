/*
 * Checks the RIFF WAVE header and fills a wave format from a "fmt " body. Both read forward
 * through the caller's reader, which may already have advanced when they return false.
 */
#include "media/nembo/wav_chunks.h"

#include <cstring>

namespace nembo::wav {

bool IsId(const uint8_t* id, const char (&name)[5]) { return std::memcmp(id, name, 4) == 0; }

bool ReadRiffHeader(fileimage::CByteReader& reader)
{
  uint8_t riff[4];
  uint32_t size;
  uint8_t wave[4];
  if (!reader.Bytes(riff, 4, "RIFF id") || !IsId(riff, "RIFF")) return false;
  // Read to get past it; the value is not compared with the data's real length.
  if (!reader.U32(size, "RIFF size")) return false;
  return reader.Bytes(wave, 4, "WAVE id") && IsId(wave, "WAVE");
}

bool ReadFmtBody(fileimage::CByteReader& reader, CWaveFormat& format)
{
  uint16_t tag, channels, blockAlign, bits;
  uint32_t rate, bytesPerSec;
  if (!reader.U16(tag, "format tag") || !reader.U16(channels, "channels") || !reader.U32(rate, "samples per second") ||
      !reader.U32(bytesPerSec, "bytes per second") || !reader.U16(blockAlign, "block align") ||
      !reader.U16(bits, "bits per sample"))
    return false;
  // The setters run after all six reads, so a short body leaves the format untouched.
  format.SetFormatTag(tag);
  format.SetChannels(channels);
  format.SetSamplesPerSec(rate);
  format.SetAvgBytesPerSec(bytesPerSec);
  format.SetBlockAlign(blockAlign);
  format.SetBitsPerSample(bits);
  return true;
}

}  // namespace nembo::wav
