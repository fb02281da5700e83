// links: media testsupport_ogg testsupport
// Ogg Vorbis decode speed of our source (decoder callbacks, queue and copies included)
// against `oggdec` decoding the same file to /dev/null, in MB of PCM per second.
// Prints ours / peer time at the end; the peer is skipped when oggdec is not installed.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "media/nembo/sound_data_ogg.h"
#include "testsupport/audio/ogg/ogg_encoder.h"
#include "testsupport/audio/wav_writer.h"

extern char** environ;

namespace {

constexpr int kSeconds = 30;

const std::vector<uint8_t>& Stream()
{
  static const std::vector<uint8_t> bytes = [] {
    std::vector<int16_t> pcm;
    pcm.reserve(44100 * kSeconds * 2);
    for (int i = 0; i < 44100 * kSeconds; ++i) {
      pcm.push_back(static_cast<int16_t>(9000 * std::sin(i * 0.031) + 3000 * std::sin(i * 0.0071)));
      pcm.push_back(static_cast<int16_t>(9000 * std::sin(i * 0.023) + 2000 * std::sin(i * 0.13)));
    }
    return testsupport::audio::EncodeOgg(pcm, 2, 44100, 0.4f);
  }();
  return bytes;
}

void OurDecode(benchmark::State& state)
{
  std::vector<uint8_t> block(1 << 16);
  int64_t bytes = 0;
  Stream();  // encoded once, outside the timing
  for (auto _ : state) {
    nembo::CSoundDataOgg source;
    source.OpenMemory(Stream().data(), static_cast<uint32_t>(Stream().size()));
    uint32_t delivered = 0;
    while (source.Read(block.data(), static_cast<uint32_t>(block.size()), &delivered) && delivered > 0)
      bytes += delivered;
  }
  state.SetBytesProcessed(bytes);
}

bool FindOggdec(std::string& path)
{
  for (const char* dir : {"/usr/bin", "/usr/local/bin"}) {
    path = std::string(dir) + "/oggdec";
    if (std::filesystem::exists(path)) return true;
  }
  return false;
}

void Oggdec(benchmark::State& state)
{
  std::string oggdec;
  if (!FindOggdec(oggdec)) {
    state.SkipWithError("oggdec not installed (vorbis-tools)");
    return;
  }
  const auto file = std::filesystem::temp_directory_path() / "brenvik_bench.ogg";
  testsupport::audio::WriteFile(file.string(), Stream());
  const std::string fileName = file.string();
  const int64_t pcmBytes = int64_t{44100} * kSeconds * 4;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    char* argv[] = {const_cast<char*>(oggdec.c_str()),
                    const_cast<char*>("-Q"),
                    const_cast<char*>("-o"),
                    const_cast<char*>("/dev/null"),
                    const_cast<char*>(fileName.c_str()),
                    nullptr};
    pid_t pid = 0;
    int status = 0;
    if (posix_spawn(&pid, oggdec.c_str(), nullptr, nullptr, argv, environ) != 0 || waitpid(pid, &status, 0) < 0) {
      state.SkipWithError("oggdec did not run");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.SetBytesProcessed(state.iterations() * pcmBytes);
  std::filesystem::remove(file);
}

}  // namespace

BENCHMARK(OurDecode)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(Oggdec)->Unit(benchmark::kMillisecond)->UseManualTime()->Repetitions(3);

int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto ours = reporter.times.find("OurDecode");
  const auto peer = reporter.times.find("Oggdec");
  if (ours != reporter.times.end() && peer != reporter.times.end() && peer->second > 0)
    std::printf("\ndecoding %d s of stereo Ogg: ours / oggdec = %.3f\n", kSeconds, ours->second / peer->second);
  benchmark::Shutdown();
  return 0;
}
