// demosound OUTPUT: writes a sound archive holding "bounce", a short knock of a falling
// tone that dies away, with a timemap putting it in the effects group.
// Exit code 0 on success, 1 with a message on any error.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "testsupport/archive/opk_writer.h"
#include "testsupport/audio/wav_writer.h"

namespace {

constexpr uint32_t kRate = 44100;
constexpr uint32_t kFrames = kRate * 120 / 1000;  // 120 ms

// Mono 16-bit: a tone gliding from 880 Hz down to 330 Hz under a fast decay.
std::vector<uint8_t> BouncePcm()
{
  std::vector<uint8_t> pcm;
  double phase = 0.0;
  for (uint32_t i = 0; i < kFrames; ++i) {
    const double t = double(i) / kRate;
    const double frequency = 330.0 + 550.0 * std::exp(-t * 40.0);
    phase += 2.0 * std::numbers::pi * frequency / kRate;
    const double envelope = std::exp(-t * 30.0) * std::min(1.0, double(i) / 64.0);  // no click at the start
    const auto sample = static_cast<int16_t>(std::lround(12000.0 * envelope * std::sin(phase)));
    pcm.push_back(static_cast<uint8_t>(sample & 0xFF));
    pcm.push_back(static_cast<uint8_t>((sample >> 8) & 0xFF));
  }
  return pcm;
}

}  // namespace

int main(int argc, char** argv)
{
  if (argc != 2) {
    std::fprintf(stderr, "usage: demosound OUTPUT\n");
    return 1;
  }
  testsupport::audio::WavLayout wav;
  wav.channels = 1;
  wav.rate = kRate;
  wav.bits = 16;
  wav.pcm = BouncePcm();
  const std::string timemap = "SoundInfo(string name, int group, int start, int end)\n{ \"bounce\", 2, }\n";
  const auto archive = testsupport::archive::WriteArchiveV3({{
      {"bounce.wav", testsupport::audio::MakeWav(wav)},
      {"timemap_demo.txt", std::vector<uint8_t>(timemap.begin(), timemap.end())},
  }});
  if (!testsupport::archive::WriteBytes(argv[1], archive)) {
    std::fprintf(stderr, "demosound: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
