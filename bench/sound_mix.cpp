// links: platform testsupport
// pkg-config: SDL2_mixer sdl2
// CPU time to mix one second of 32, 64 and 128 voices (a quarter of them 22,050 Hz mono
// needing conversion, the rest 44.1 kHz 16-bit stereo) with our mixer, against SDL2_mixer
// mixing the same voices, both in blocks of 512 frames and both timed in the CPU time of
// the thread that mixes. Ours is called directly. SDL2_mixer can only be driven by SDL's
// audio thread, so it runs on the `disk` driver writing to /dev/null without delay, and the
// time counted is that thread's between the start of each callback (a music hook, which
// SDL2_mixer runs first) and its end (a post-mix hook): its mixing alone, without the
// driver's writes or the waiting main thread. Prints ours / peer for each count, and how
// each side's cost per voice grows with the count. Before timing, a second of each side's
// output from the same 32 voices must be as loud (RMS within 15 %: the two resample and
// round differently, so the samples themselves differ).
#include <SDL.h>
#include <SDL_mixer.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "bench/output_check.h"
#include "bench/ratio_reporter.h"
#include "bench/thread_cpu_time.h"
#include "platform/audio/mixer.h"
#include "testsupport/audio/wav_writer.h"

namespace {

constexpr uint32_t kSecondFrames = 44100;
constexpr int kVoiceCounts[] = {32, 64, 128};

testsupport::audio::WavLayout VoiceLayout(int i)
{
  testsupport::audio::WavLayout layout;
  const bool converted = i % 4 == 0;  // the 22,050 Hz mono ones
  layout.channels = converted ? 1 : 2;
  layout.rate = converted ? 22050 : 44100;
  layout.pcm = testsupport::audio::MakePcm(layout.channels, 16, layout.rate * 2 + 17 * i, i + 1);  // about 2 s each
  return layout;
}

// Our mixer's voices, playing: a quarter converted, at a quarter of full volume.
std::vector<std::unique_ptr<platform::audio::SoundBuffer>> PlayVoices(platform::audio::Mixer& mixer, int voiceCount)
{
  std::vector<std::unique_ptr<platform::audio::SoundBuffer>> voices;
  for (int i = 0; i < voiceCount; ++i) {
    const auto layout = VoiceLayout(i);
    auto b = mixer.CreateBuffer({layout.channels, layout.rate, layout.bits}, static_cast<uint32_t>(layout.pcm.size()));
    uint8_t* p = nullptr;
    uint32_t n = 0;
    b->Lock(0, 0, &p, &n, nullptr, nullptr, platform::audio::SoundBuffer::kLockEntireBuffer);
    std::memcpy(p, layout.pcm.data(), n);
    b->Unlock(p, n, nullptr, 0);
    b->SetVolume(-1200);
    b->Play(true);
    voices.push_back(std::move(b));
  }
  return voices;
}

void OurMixer(benchmark::State& state)
{
  const int voiceCount = int(state.range(0));
  platform::audio::Mixer mixer;
  const auto voices = PlayVoices(mixer, voiceCount);
  std::vector<int16_t> out(platform::audio::kCallbackFrames * 2);
  for (auto _ : state) {
    const double start = bench::ThreadCpuSeconds();
    for (uint32_t done = 0; done < kSecondFrames; done += platform::audio::kCallbackFrames) {
      mixer.Mix(out.data(), platform::audio::kCallbackFrames);
      benchmark::DoNotOptimize(out.data());
    }
    state.SetIterationTime(bench::ThreadCpuSeconds() - start);
  }
}

// Written by the audio thread alone; read by the benchmark while the device is paused.
double g_callbackStart = 0;
std::atomic<int64_t> g_peerNanoseconds{0};
std::atomic<uint64_t> g_peerFrames{0};

void CallbackBegins(void*, Uint8*, int) { g_callbackStart = bench::ThreadCpuSeconds(); }

// While set, the audio thread keeps what SDL2_mixer mixed, up to kSecondFrames frames.
std::atomic<bool> g_capturing{false};
std::vector<int16_t> g_captured;

void CallbackEnds(void*, Uint8* stream, int bytes)
{
  if (g_capturing && g_captured.size() < size_t{kSecondFrames} * 2) {
    const auto* samples = reinterpret_cast<const int16_t*>(stream);
    g_captured.insert(g_captured.end(), samples, samples + bytes / 2);
  }
  g_peerNanoseconds += int64_t((bench::ThreadCpuSeconds() - g_callbackStart) * 1e9);
  g_peerFrames += static_cast<uint64_t>(bytes) / 4;
}

// SDL2_mixer on the disk driver, paused, with the same voices playing and the hooks set;
// empty when it cannot open.
std::vector<Mix_Chunk*> OpenSdlMixer(int voiceCount)
{
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
  setenv("SDL_DISKAUDIODELAY", "0", 1);
  if (SDL_Init(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 512) != 0) return {};
  SDL_PauseAudio(1);
  Mix_AllocateChannels(voiceCount);
  std::vector<Mix_Chunk*> chunks;
  for (int i = 0; i < voiceCount; ++i) {
    const auto wav = testsupport::audio::MakeWav(VoiceLayout(i));
    // Loading converts to the device format once, as SDL2_mixer always does.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
    Mix_VolumeChunk(chunk, MIX_MAX_VOLUME / 4);
    chunks.push_back(chunk);
  }
  for (int i = 0; i < voiceCount; ++i) Mix_PlayChannel(i, chunks[size_t(i)], -1);
  Mix_HookMusic(CallbackBegins, nullptr);
  Mix_SetPostMix(CallbackEnds, nullptr);
  return chunks;
}

void CloseSdlMixer(const std::vector<Mix_Chunk*>& chunks)
{
  Mix_SetPostMix(nullptr, nullptr);
  Mix_HookMusic(nullptr, nullptr);
  Mix_HaltChannel(-1);
  for (Mix_Chunk* c : chunks) Mix_FreeChunk(c);
  Mix_CloseAudio();
  SDL_Quit();
}

void SdlMixer(benchmark::State& state)
{
  const int voiceCount = int(state.range(0));
  const std::vector<Mix_Chunk*> chunks = OpenSdlMixer(voiceCount);
  if (chunks.empty()) {
    state.SkipWithError("SDL2_mixer could not open the disk driver");
    return;
  }
  for (auto _ : state) {
    const uint64_t frames0 = g_peerFrames;
    const int64_t spent0 = g_peerNanoseconds;
    SDL_PauseAudio(0);
    while (g_peerFrames < frames0 + kSecondFrames) SDL_Delay(1);
    SDL_PauseAudio(1);  // returns once no callback runs
    const double frames = double(g_peerFrames - frames0);
    // Scaled to exactly one second of frames, as ours mixes.
    state.SetIterationTime(double(g_peerNanoseconds - spent0) * 1e-9 * kSecondFrames / frames);
  }
  CloseSdlMixer(chunks);
}

double Rms(const std::vector<int16_t>& samples)
{
  double sum = 0;
  for (const int16_t v : samples) sum += double(v) * v;
  return samples.empty() ? 0 : std::sqrt(sum / double(samples.size()));
}

void CheckOutputs()
{
  constexpr int kVoices = 32;
  platform::audio::Mixer mixer;
  const auto voices = PlayVoices(mixer, kVoices);
  std::vector<int16_t> ours(size_t{kSecondFrames} * 2);
  for (uint32_t done = 0; done + platform::audio::kCallbackFrames <= kSecondFrames;
       done += platform::audio::kCallbackFrames)
    mixer.Mix(ours.data() + size_t{done} * 2, platform::audio::kCallbackFrames);
  const std::vector<Mix_Chunk*> chunks = OpenSdlMixer(kVoices);
  bench::Require(!chunks.empty(), "SDL2_mixer could not open the disk driver");
  g_captured.clear();
  g_capturing = true;
  SDL_PauseAudio(0);
  while (g_peerFrames < kSecondFrames) SDL_Delay(1);
  SDL_PauseAudio(1);
  g_capturing = false;
  CloseSdlMixer(chunks);
  g_peerFrames = 0;
  g_peerNanoseconds = 0;
  const double a = Rms(ours), b = Rms(g_captured);
  bench::Require(b > 100 && a > b * 0.85 && a < b * 1.15,
                 "the mixes differ in loudness: RMS ours " + std::to_string(a) + ", SDL2_mixer's " + std::to_string(b));
  bench::Checked("a second of 32 voices: RMS ours " + std::to_string(int(a)) + ", SDL2_mixer's " +
                 std::to_string(int(b)));
}

void Counts(benchmark::internal::Benchmark* b)
{
  for (int n : kVoiceCounts) b->Arg(n);
  b->UseManualTime()->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(OurMixer)->Apply(Counts);
BENCHMARK(SdlMixer)->Apply(Counts);

int main(int argc, char** argv)
{
  CheckOutputs();
  bench::Initialize(&argc, argv, 3);
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nmixing one second, CPU time of the mixing thread, ours / SDL2_mixer:\n");
  for (int n : kVoiceCounts) {
    const std::string count = std::to_string(n);
    reporter.PrintMinMedianRatio((count + " voices").c_str(), ("OurMixer/" + count).c_str(),
                                 ("SdlMixer/" + count).c_str());
  }
  std::printf("cost per voice against 32 voices (1.00 = linear), fastest repetitions:\n");
  for (const char* side : {"OurMixer", "SdlMixer"})
    for (int n : kVoiceCounts) {
      const auto base = reporter.times.find(std::string(side) + "/32");
      const auto at = reporter.times.find(std::string(side) + "/" + std::to_string(n));
      if (base != reporter.times.end() && at != reporter.times.end() && base->second > 0)
        std::printf("  %-10s %3d voices %6.2f\n", side, n, at->second / base->second * 32 / n);
    }
  benchmark::Shutdown();
  return 0;
}
