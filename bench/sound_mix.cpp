// links: platform testsupport
// pkg-config: SDL2_mixer sdl2
// CPU time to mix one second of 32 voices (24 of 44.1 kHz 16-bit stereo, 8 of 22,050 Hz
// mono needing conversion) with our mixer, against SDL2_mixer mixing the same voices.
// Ours is called directly; SDL2_mixer can only be driven by SDL's audio thread, so it
// runs on the `disk` driver writing to /dev/null without delay, and a post-mix hook
// counts the frames it produced. Prints ours / peer at the end.
#include <SDL.h>
#include <SDL_mixer.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/ratio_reporter.h"
#include "platform/audio/mixer.h"
#include "testsupport/audio/wav_writer.h"

namespace {

constexpr int kVoices = 32;
constexpr int kConverted = 8;  // the 22,050 Hz mono ones
constexpr uint32_t kSecondFrames = 44100;

testsupport::audio::WavLayout VoiceLayout(int i)
{
  testsupport::audio::WavLayout layout;
  const bool converted = i < kConverted;
  layout.channels = converted ? 1 : 2;
  layout.rate = converted ? 22050 : 44100;
  layout.pcm = testsupport::audio::MakePcm(layout.channels, 16, layout.rate * 2 + 17 * i, i + 1);  // about 2 s each
  return layout;
}

void OurMixer(benchmark::State& state)
{
  platform::audio::Mixer mixer;
  std::vector<std::unique_ptr<platform::audio::SoundBuffer>> voices;
  for (int i = 0; i < kVoices; ++i) {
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
  std::vector<int16_t> out(platform::audio::kCallbackFrames * 2);
  for (auto _ : state) {
    for (uint32_t done = 0; done < kSecondFrames; done += platform::audio::kCallbackFrames)
      mixer.Mix(out.data(), platform::audio::kCallbackFrames);
    benchmark::DoNotOptimize(out.data());
  }
}

std::atomic<uint64_t> g_peerFrames{0};

void CountFrames(void*, Uint8*, int bytes) { g_peerFrames += static_cast<uint64_t>(bytes) / 4; }

void SdlMixer(benchmark::State& state)
{
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
  setenv("SDL_DISKAUDIODELAY", "0", 1);
  if (SDL_Init(SDL_INIT_AUDIO) != 0 || Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 512) != 0) {
    state.SkipWithError("SDL2_mixer could not open the disk driver");
    return;
  }
  Mix_AllocateChannels(kVoices);
  std::vector<Mix_Chunk*> chunks;
  for (int i = 0; i < kVoices; ++i) {
    const auto wav = testsupport::audio::MakeWav(VoiceLayout(i));
    // Loading converts to the device format once, as SDL2_mixer always does.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
    Mix_VolumeChunk(chunk, MIX_MAX_VOLUME / 4);
    chunks.push_back(chunk);
  }
  Mix_Pause(-1);
  for (int i = 0; i < kVoices; ++i) Mix_PlayChannel(i, chunks[i], -1);
  Mix_SetPostMix(CountFrames, nullptr);
  for (auto _ : state) {
    const uint64_t target = g_peerFrames + kSecondFrames;
    const auto start = std::chrono::steady_clock::now();
    Mix_Resume(-1);
    while (g_peerFrames < target) SDL_Delay(0);
    Mix_Pause(-1);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  Mix_SetPostMix(nullptr, nullptr);
  Mix_HaltChannel(-1);
  for (Mix_Chunk* c : chunks) Mix_FreeChunk(c);
  Mix_CloseAudio();
  SDL_Quit();
}

}  // namespace

BENCHMARK(OurMixer)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(SdlMixer)->Unit(benchmark::kMillisecond)->UseManualTime()->Repetitions(3);

int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto ours = reporter.times.find("OurMixer");
  const auto peer = reporter.times.find("SdlMixer");
  if (ours != reporter.times.end() && peer != reporter.times.end() && peer->second > 0)
    std::printf("\nmixing one second of %d voices: ours / SDL2_mixer = %.3f\n", kVoices, ours->second / peer->second);
  benchmark::Shutdown();
  return 0;
}
