// links: graphics platform_gpu testsupport testsupport_gpu
// Texture creation from a 1280 x 720 surface, with and without our mip chain, against
// the bare upload of the same bytes as one level and against memcpy. Runs headless on
// whatever GL the machine has (llvmpipe in CI). Ratios (our time / peer time) follow.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/ratio_reporter.h"
#include "graphics/graph/graph.h"
#include "graphics/graphengined3d11/direct3d_device.h"
#include "graphics/graphengined3d11/texture.h"
#include "graphics/surfacefactory/surface.h"
#include "platform/gpu/gl_calls.h"
#include "testsupport/gpu/shared_context.h"
#include "testsupport/writers/picture.h"

namespace {

constexpr int kW = 1280, kH = 720;
constexpr int64_t kBytes = int64_t(kW) * kH * 4;

struct Setup {
  Setup()
  {
    CreateGraph();
    device.Create(testsupport::SharedGlContext(), 64, 64, 0, false);
    device.BuildSamplerStates();
    surface = surfacefactory::CSurface::Create(kW, kH, true, true);
    const auto p = testsupport::writers::RandomPicture(kW, kH, 5);
    for (int y = 0; y < kH; ++y) std::memcpy(surface->GetPixelAddress(0, y), p.At(0, y), static_cast<size_t>(kW) * 4);
  }
  graphengined3d11::CDirect3DDevice device;
  ISurface* surface = nullptr;
};
Setup& S()
{
  static Setup s;
  return s;
}

void CreateTexture(benchmark::State& state, bool mipmap)
{
  graphengined3d11::CTexture texture(&S().device);
  for (auto _ : state) {
    if (!texture.Create(S().surface, mipmap)) state.SkipWithError("texture creation failed");
    platform::gpu::Finish();
    texture.Destroy();
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}

void TextureNoMips(benchmark::State& state) { CreateTexture(state, false); }

void TextureMips(benchmark::State& state) { CreateTexture(state, true); }

void BareUpload(benchmark::State& state)
{
  S();
  platform::gpu::TextureLevel level{kW, kH, S().surface->GetPitch(), S().surface->GetPixelAddress(0, 0)};
  for (auto _ : state) {
    uint32_t t = platform::gpu::CreateTexture(&level, 1);
    if (!t) state.SkipWithError("upload failed");
    platform::gpu::Finish();
    platform::gpu::DeleteTexture(t);
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}

void Memcpy(benchmark::State& state)
{
  std::vector<uint8_t> dst(static_cast<size_t>(kBytes));
  const uint8_t* src = S().surface->GetPixelAddress(0, 0);
  for (auto _ : state) {
    std::memcpy(dst.data(), src, dst.size());
    benchmark::DoNotOptimize(dst.data());
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}

}  // namespace

BENCHMARK(TextureNoMips)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(TextureMips)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BareUpload)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(Memcpy)->Unit(benchmark::kMicrosecond)->Repetitions(3);

int main(int argc, char** argv)
{
  benchmark::Initialize(&argc, argv);
  S();  // the context and the picture are made before anything is timed
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n1280 x 720 texture creation, our time / peer time (goal 1.5 or less):\n");
  reporter.PrintRatio("texture / bare upload", "TextureNoMips", "BareUpload");
  reporter.PrintRatio("texture with mips / bare upload", "TextureMips", "BareUpload");
  reporter.PrintRatio("bare upload / memcpy", "BareUpload", "Memcpy");
  benchmark::Shutdown();
  return 0;
}
