/*
 * Synthesises a short stereo signal with a different sine per channel, encodes it, and derives
 * damaged streams from the encoded bytes, so the damage sits in otherwise real Ogg data.
 */
#include <cmath>

#include "testsupport/audio/ogg/ogg_encoder.h"
#include "testsupport/audio/seed_sounds.h"

namespace testsupport::audio {

std::vector<SeedSound> SeedOggFiles()
{
  std::vector<int16_t> stereo;
  for (int i = 0; i < 4000; ++i) {
    stereo.push_back(static_cast<int16_t>(8000 * std::sin(i * 0.05)));
    stereo.push_back(static_cast<int16_t>(8000 * std::sin(i * 0.07)));
  }
  // Takes the first 3000 interleaved samples as 3000 mono frames, so the two sines alternate in
  // it.
  std::vector<int16_t> mono(stereo.begin(), stereo.begin() + 3000);
  std::vector<SeedSound> seeds;
  const auto whole = EncodeOgg(stereo, 2, 44100, 0.0f);
  seeds.push_back({"stereo.ogg", whole, true});
  seeds.push_back({"mono22050.ogg", EncodeOgg(mono, 1, 22050, 0.0f), true});
  seeds.push_back({"cut_in_headers.ogg", std::vector<uint8_t>(whole.begin(), whole.begin() + whole.size() / 3), false});
  auto bent = whole;
  // Starting at 60 spares the first page, which is 58 bytes long; XOR with a nonzero value changes
  // every byte it touches.
  for (size_t i = 60; i < bent.size(); i += 97) bent[i] ^= 0x5A;
  seeds.push_back({"bent.ogg", bent, false});
  return seeds;
}

}  // namespace testsupport::audio
