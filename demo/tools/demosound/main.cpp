// demosound OUTPUT: writes the demo game's sound archive: "bgm", a quiet melody of four
// bars that loops without a seam, and "click", the short tick of a button, with a timemap
// putting the music in group 1 and the tick in the effects group 2, neither with loop
// points (a loop plays the whole sound).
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

void Append(std::vector<uint8_t>& pcm, double value)
{
  const auto sample = static_cast<int16_t>(std::lround(std::clamp(value, -32000.0, 32000.0)));
  pcm.push_back(static_cast<uint8_t>(sample & 0xFF));
  pcm.push_back(static_cast<uint8_t>((sample >> 8) & 0xFF));
}

// Sixteen quarter notes at 120 beats a minute over a held low note per bar. Every note
// starts and ends at zero, so the end joins the start.
std::vector<uint8_t> MusicPcm()
{
  static const int kMelody[16] = {0, 4, 7, 9, 7, 4, 2, 4, 0, 2, 4, 7, 9, 7, 4, 2};  // semitones over C5
  static const int kBass[4] = {-24, -19, -27, -17};
  const uint32_t noteFrames = kRate / 2;
  std::vector<uint8_t> pcm;
  for (int n = 0; n < 16; ++n) {
    const double melody = 523.25 * std::pow(2.0, kMelody[n] / 12.0);
    const double bass = 523.25 * std::pow(2.0, kBass[n / 4] / 12.0);
    for (uint32_t i = 0; i < noteFrames; ++i) {
      const double t = double(i) / kRate;
      const double attack = std::min(1.0, i / 400.0);
      const double release = std::min(1.0, (noteFrames - i) / 400.0);
      const double tone =
          std::sin(2 * std::numbers::pi * melody * t) + 0.3 * std::sin(4 * std::numbers::pi * melody * t);
      const double bassTone = std::sin(2 * std::numbers::pi * bass * (t + (n % 4) * 0.5));
      const double bassEdge = (n % 4 == 0 ? std::min(1.0, i / 400.0) : 1.0) * (n % 4 == 3 ? release : 1.0);
      Append(pcm, 5000.0 * attack * release * std::exp(-t * 3.0) * tone + 2500.0 * bassEdge * bassTone);
    }
  }
  return pcm;
}

// 40 ms: a high tone that dies at once.
std::vector<uint8_t> ClickPcm()
{
  std::vector<uint8_t> pcm;
  const uint32_t frames = kRate * 40 / 1000;
  for (uint32_t i = 0; i < frames; ++i) {
    const double t = double(i) / kRate;
    const double envelope = std::exp(-t * 120.0) * std::min(1.0, i / 32.0);
    Append(pcm, 14000.0 * envelope * std::sin(2 * std::numbers::pi * 1760.0 * t));
  }
  return pcm;
}

std::vector<uint8_t> Wav(std::vector<uint8_t> pcm)
{
  testsupport::audio::WavLayout wav;
  wav.channels = 1;
  wav.rate = kRate;
  wav.bits = 16;
  wav.pcm = std::move(pcm);
  return testsupport::audio::MakeWav(wav);
}

}  // namespace

int main(int argc, char** argv)
{
  if (argc != 2) {
    std::fprintf(stderr, "usage: demosound OUTPUT\n");
    return 1;
  }
  const std::string timemap =
      "SoundInfo(string name, int group, int start, int end)\n"
      "{\n\t\"bgm\", 1, -1, -1;\n\t\"click\", 2, -1, -1;\n}\n";
  const auto archive = testsupport::archive::WriteArchiveV3({{
      {"bgm.wav", Wav(MusicPcm())},
      {"click.wav", Wav(ClickPcm())},
      {"timemap_demo.txt", std::vector<uint8_t>(timemap.begin(), timemap.end())},
  }});
  if (!testsupport::archive::WriteBytes(argv[1], archive)) {
    std::fprintf(stderr, "demosound: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
