// links: graphics platform_gpu testsupport testsupport_gpu
// pkg-config: epoxy
// Texture creation from a 1280 x 720 surface, with and without our mip chain, against
// the bare upload of the same bytes as one level (through our storage call and through
// plain glTexImage2D), against the driver's own mip chain (glGenerateMipmap) and against
// memcpy. Runs headless on whatever GL the machine has (llvmpipe in CI). Ratios (our time /
// peer time) follow, and how far the driver's levels are from ours.
//
// With mips a texture holds the whole chain, so two more peers upload that chain's bytes
// (made once before the loop) into a new texture each time: through our storage call, and
// level by level through plain glTexImage2D. Against them a creation with mips pays only
// for making its levels and for whatever it does around the driver.
//
// Two kinds of our rows: a first creation (the device's pool of released storages emptied
// after each texture, so every creation allocates, as the bare uploads do) and the steady
// state of create / release cycles (a game loading pictures), where each texture takes the
// storage the one before gave back. The bare glTexImage2D rows allocate every time; the
// glTexSubImage2D row uploads into one kept texture, the raw side of the steady state.
//
// Every GL row counts the minor page faults per iteration ("faults"): after the first few
// textures both sides take their storage from memory the heap already holds, so neither
// pays for first touches in the timed loop. The driver zero-fills every new storage and then
// copies into it; two CPU-only rows do that same work for a whole chain and for one level,
// with no GL, to show what the chain's extra bytes cost on this machine's caches alone. A
// last CPU-only row runs our box filter alone down the whole chain, the work a creation
// with mips adds; large pictures have it done on the device's filter thread beside the
// driver's copies, so with two cores free it can overlap them; one more row of ours does the
// whole creation with mips on one thread, for the figure without that overlap.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/bench_main.h"
#include "bench/output_check.h"
#include "bench/ratio_reporter.h"
#include "graphics/glrenderer/mip_chain.h"
#include "graphics/glrenderer/render_device.h"
#include "graphics/glrenderer/texture.h"
#include "graphics/graph/graph.h"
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
    device.Create(testsupport::gpu::SharedGlContext(), 64, 64, 0, false);
    device.BuildSamplerStates();
    surface = surfacefactory::CSurface::Create(kW, kH, true, true);
    const auto p = testsupport::writers::RandomPicture(kW, kH, 5);
    for (int y = 0; y < kH; ++y) std::memcpy(surface->GetPixelAddress(0, y), p.At(0, y), static_cast<size_t>(kW) * 4);
  }
  glrenderer::CRenderDevice device;
  ISurface* surface = nullptr;
};
Setup& S()
{
  static Setup s;
  return s;
}

// Minor page faults per iteration of the timed loop, as the counter "faults".
class PageFaults {
public:
  explicit PageFaults(benchmark::State& state) : m_state(state), m_start(Count()) {}
  ~PageFaults()
  {
    m_state.counters["faults"] =
        static_cast<double>(Count() - m_start) / static_cast<double>(std::max<int64_t>(1, m_state.iterations()));
  }

private:
  static int64_t Count()
  {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
  }
  benchmark::State& m_state;
  int64_t m_start;
};

// `reuse` false empties the pool after each texture, so the next one allocates.
void CreateTexture(benchmark::State& state, bool mipmap, bool reuse)
{
  glrenderer::CTexture texture(&S().device);
  auto& pool = S().device.TexturePool();
  pool.Clear();
  {
    PageFaults faults(state);
    for (auto _ : state) {
      if (!texture.Create(S().surface, mipmap)) state.SkipWithError("texture creation failed");
      platform::gpu::Finish();
      texture.Destroy();
      if (!reuse) pool.Clear();
    }
  }
  pool.Clear();
  state.SetBytesProcessed(state.iterations() * kBytes);
}

void TextureNoMips(benchmark::State& state) { CreateTexture(state, false, false); }

void TextureMips(benchmark::State& state) { CreateTexture(state, true, false); }

void TextureNoMipsReused(benchmark::State& state) { CreateTexture(state, false, true); }

void TextureMipsReused(benchmark::State& state) { CreateTexture(state, true, true); }

// The same with the whole chain filtered on the calling thread: the device hands no picture
// to its filter thread, so the one-thread cost of a creation with mips shows.
void TextureMipsOneThread(benchmark::State& state)
{
  glrenderer::CMipFilterWorker& filter = S().device.MipFilter();
  filter.SetMinBytes(INT64_MAX);
  CreateTexture(state, true, false);
  filter.SetMinBytes(glrenderer::CMipFilterWorker::kDefaultMinBytes);
}

void BareUpload(benchmark::State& state)
{
  S();
  platform::gpu::TextureLevel level{kW, kH, S().surface->GetPitch(), S().surface->GetPixelAddress(0, 0)};
  PageFaults faults(state);
  for (auto _ : state) {
    uint32_t t = platform::gpu::CreateTexture(&level, 1);
    if (!t) state.SkipWithError("upload failed");
    platform::gpu::Finish();
    platform::gpu::DeleteTexture(t);
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}

// The same bytes as one level through plain glTexImage2D, no storage call first.
void BareTexImage(benchmark::State& state)
{
  S();
  PageFaults faults(state);
  for (auto _ : state) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, S().surface->GetPitch() / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kW, kH, 0, GL_RGBA, GL_UNSIGNED_BYTE, S().surface->GetPixelAddress(0, 0));
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    platform::gpu::Finish();
    glDeleteTextures(1, &t);
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}

// Our chain's levels, read back once from a texture we made: the bytes the chain peers upload.
struct Chain {
  std::vector<std::vector<uint8_t>> bytes;
  std::vector<platform::gpu::TextureLevel> levels;
};
const Chain& OurChain()
{
  static const Chain chain = [] {
    Chain c;
    glrenderer::CTexture ours(&S().device);
    if (!ours.Create(S().surface, true)) return c;
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, ours.GetGlTexture());
    for (int level = 0, w = kW, h = kH; level < ours.GetLevelCount();
         ++level, w = std::max(1, w / 2), h = std::max(1, h / 2)) {
      c.bytes.emplace_back(size_t(w) * h * 4);
      glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, c.bytes.back().data());
      c.levels.push_back({w, h, w * 4, c.bytes.back().data()});
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    return c;
  }();
  return chain;
}

// The chain's bytes through our storage call, a new texture each time.
void BareUploadChain(benchmark::State& state)
{
  const Chain& chain = OurChain();
  PageFaults faults(state);
  for (auto _ : state) {
    uint32_t t = platform::gpu::CreateTexture(chain.levels.data(), int(chain.levels.size()));
    if (!t) state.SkipWithError("upload failed");
    platform::gpu::Finish();
    platform::gpu::DeleteTexture(t);
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}

// The chain's bytes level by level through plain glTexImage2D, a new texture each time.
void BareTexImageChain(benchmark::State& state)
{
  const Chain& chain = OurChain();
  PageFaults faults(state);
  for (auto _ : state) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, int(chain.levels.size()) - 1);
    for (size_t i = 0; i < chain.levels.size(); ++i) {
      const auto& l = chain.levels[i];
      glTexImage2D(GL_TEXTURE_2D, int(i), GL_RGBA8, l.width, l.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, l.bytes);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    platform::gpu::Finish();
    glDeleteTextures(1, &t);
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}

// The same bytes through plain glTexSubImage2D into one texture made before the loop.
void BareSubImage(benchmark::State& state)
{
  S();
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kW, kH, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  PageFaults faults(state);
  for (auto _ : state) {
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, S().surface->GetPitch() / 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, S().surface->GetPixelAddress(0, 0));
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    platform::gpu::Finish();
  }
  glDeleteTextures(1, &t);
  state.SetBytesProcessed(state.iterations() * kBytes);
}

// Level 0 uploaded with plain glTexImage2D (mutable storage, so the driver may add levels),
// then the driver's mip chain.
uint32_t UploadWithGlMips()
{
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, S().surface->GetPitch() / 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kW, kH, 0, GL_RGBA, GL_UNSIGNED_BYTE, S().surface->GetPixelAddress(0, 0));
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glGenerateMipmap(GL_TEXTURE_2D);
  return t;
}

void GlMipmaps(benchmark::State& state)
{
  S();
  PageFaults faults(state);
  for (auto _ : state) {
    uint32_t t = UploadWithGlMips();
    if (!t) state.SkipWithError("upload failed");
    platform::gpu::Finish();
    platform::gpu::DeleteTexture(t);
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}

// The largest channel difference between the driver's levels and our box-filter levels,
// level by level, against the golden tolerance of 1.
void CompareMipChains()
{
  glrenderer::CTexture ours(&S().device);
  if (!ours.Create(S().surface, true)) return;
  const uint32_t driver = UploadWithGlMips();
  std::printf("\nglGenerateMipmap against our box-filter chain (golden tolerance 1):\n");
  int worstAll = 0;
  for (int level = 1, w = kW / 2, h = kH / 2; level < ours.GetLevelCount();
       ++level, w = std::max(1, w / 2), h = std::max(1, h / 2)) {
    std::vector<uint8_t> a(size_t(w) * h * 4), b(a.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, ours.GetGlTexture());
    glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, a.data());
    glBindTexture(GL_TEXTURE_2D, driver);
    glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, b.data());
    int worst = 0;
    size_t over = 0;
    for (size_t i = 0; i < a.size(); ++i) {
      const int d = std::abs(int(a[i]) - int(b[i]));
      worst = std::max(worst, d);
      over += d > 1;
    }
    worstAll = std::max(worstAll, worst);
    std::printf("  level %2d  %4d x %-4d  largest difference %3d, channels beyond 1: %zu of %zu\n", level, w, h, worst,
                over, a.size());
  }
  std::printf("  within tolerance: %s\n", worstAll <= 1 ? "yes" : "no");
  glBindTexture(GL_TEXTURE_2D, 0);
  platform::gpu::DeleteTexture(driver);
}

// Level 0 of a texture read back.
std::vector<uint8_t> LevelZero(uint32_t texture)
{
  std::vector<uint8_t> pixels(static_cast<size_t>(kBytes));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glBindTexture(GL_TEXTURE_2D, texture);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  return pixels;
}

// Our textures, with and without mips, hold the bytes a bare glTexImage2D of the picture
// holds, and the chain has every level.
void CheckOutputs()
{
  const uint32_t bare = UploadWithGlMips();
  const uint64_t want = [&] {
    const std::vector<uint8_t> p = LevelZero(bare);
    return bench::Hash(p.data(), p.size());
  }();
  platform::gpu::DeleteTexture(bare);
  for (const bool mipmap : {false, true}) {
    glrenderer::CTexture ours(&S().device);
    bench::Require(ours.Create(S().surface, mipmap), "texture creation failed");
    const std::vector<uint8_t> p = LevelZero(ours.GetGlTexture());
    bench::RequireSame(bench::Hash(p.data(), p.size()), want,
                       mipmap ? "level 0 of our texture with mips / glTexImage2D's" : "our texture / glTexImage2D's");
    if (mipmap)
      bench::RequireSame(ours.GetLevelCount(), int(glrenderer::MipLevelCount(kW, kH, true)), "our chain's levels");
  }
  bench::Require(platform::gpu::CheckGl("texture checks"), "a GL error in the texture checks");
  bench::Checked("our textures hold glTexImage2D's bytes; the chain has every level");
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

// The driver's work for a new storage, on the CPU alone: zero-fill the storage of `levels`
// levels, then copy the picture into level 0 and the smaller levels' bytes after it, each in
// one memcpy. One storage is reused, as the heap reuses the driver's.
void ZeroFillAndCopy(benchmark::State& state, int levels)
{
  size_t total = 0;
  for (int i = 0; i < levels; ++i) total += size_t(kW >> i) * size_t(kH >> i) * 4;
  std::vector<uint8_t> storage(total), smaller(total - size_t(kBytes), 1);
  const uint8_t* picture = S().surface->GetPixelAddress(0, 0);
  for (auto _ : state) {
    std::memset(storage.data(), 0, storage.size());
    benchmark::ClobberMemory();
    std::memcpy(storage.data(), picture, size_t(kBytes));
    if (!smaller.empty()) std::memcpy(storage.data() + kBytes, smaller.data(), smaller.size());
    benchmark::DoNotOptimize(storage.data());
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}

void ZeroFillAndCopyChain(benchmark::State& state) { ZeroFillAndCopy(state, glrenderer::MipLevelCount(kW, kH, true)); }

void ZeroFillAndCopyLevel(benchmark::State& state) { ZeroFillAndCopy(state, 1); }

// Our box filter alone down the whole chain, level by level into one kept buffer, on the
// CPU: the work a creation with mips adds to the driver's.
void FilterChainOnly(benchmark::State& state)
{
  const int levels = glrenderer::MipLevelCount(kW, kH, true);
  std::vector<uint8_t> smaller(size_t(kBytes) / 3 + 64);
  for (auto _ : state) {
    const uint8_t* from = S().surface->GetPixelAddress(0, 0);
    int pitch = S().surface->GetPitch();
    uint8_t* to = smaller.data();
    for (int i = 1; i < levels; ++i) {
      const int w = kW >> i, h = kH >> i;
      glrenderer::BoxFilterLevel(from, pitch, to, w * 4, w, h);
      from = to;
      pitch = w * 4;
      to += size_t(w) * h * 4;
    }
    benchmark::DoNotOptimize(smaller.data());
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}

}  // namespace

BENCHMARK(TextureNoMips)->Unit(benchmark::kMicrosecond);
BENCHMARK(TextureMips)->Unit(benchmark::kMicrosecond);
BENCHMARK(TextureNoMipsReused)->Unit(benchmark::kMicrosecond);
BENCHMARK(TextureMipsReused)->Unit(benchmark::kMicrosecond);
BENCHMARK(TextureMipsOneThread)->Unit(benchmark::kMicrosecond);
BENCHMARK(BareUpload)->Unit(benchmark::kMicrosecond);
BENCHMARK(BareTexImage)->Unit(benchmark::kMicrosecond);
BENCHMARK(BareUploadChain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BareTexImageChain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BareSubImage)->Unit(benchmark::kMicrosecond);
BENCHMARK(GlMipmaps)->Unit(benchmark::kMicrosecond);
BENCHMARK(Memcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK(ZeroFillAndCopyChain)->Unit(benchmark::kMicrosecond);
BENCHMARK(ZeroFillAndCopyLevel)->Unit(benchmark::kMicrosecond);
BENCHMARK(FilterChainOnly)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
  bench::Initialize(&argc, argv, 7);
  S();  // the context, the picture and the chain peers' bytes are made before anything is timed
  OurChain();
  CheckOutputs();
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf(
      "\n1280 x 720 texture creation, our time / peer time (goal 1.5 or less);\n"
      "first creation = every texture allocates (pool emptied), as the bare uploads do.\n"
      "Our rows with mips filter the smaller levels on the device's second thread while this one\n"
      "uploads; the rows marked \"one thread\" filter them here, on the thread that uploads:\n");
  reporter.PrintRatio("texture / bare upload", "TextureNoMips", "BareUpload");
  reporter.PrintRatio("texture with mips / bare upload", "TextureMips", "BareUpload");
  reporter.PrintRatio("texture with mips / glTexImage2D", "TextureMips", "BareTexImage");
  reporter.PrintRatio("texture with mips / driver mips", "TextureMips", "GlMipmaps");
  reporter.PrintRatio("one thread: with mips / bare upload", "TextureMipsOneThread", "BareUpload");
  reporter.PrintRatio("one thread: with mips / driver mips", "TextureMipsOneThread", "GlMipmaps");
  reporter.PrintRatio("bare upload / memcpy", "BareUpload", "Memcpy");
  std::printf("\nAgainst glTexImage2D of the same bytes alone (a new texture each time):\n");
  reporter.PrintMinMedianRatio("first creation, no mips", "TextureNoMips", "BareTexImage");
  reporter.PrintMinMedianRatio("first creation, mips", "TextureMips", "BareTexImage");
  reporter.PrintMinMedianRatio("steady state, no mips", "TextureNoMipsReused", "BareTexImage");
  reporter.PrintMinMedianRatio("steady state, mips", "TextureMipsReused", "BareTexImage");
  std::printf("With mips against an upload of the same chain's bytes (a new texture each time):\n");
  reporter.PrintMinMedianRatio("first creation / glTexImage2D", "TextureMips", "BareTexImageChain");
  reporter.PrintMinMedianRatio("first creation / storage call", "TextureMips", "BareUploadChain");
  reporter.PrintMinMedianRatio("one thread: first creation / glTexImage2D", "TextureMipsOneThread",
                               "BareTexImageChain");
  reporter.PrintMinMedianRatio("steady state / glTexImage2D", "TextureMipsReused", "BareTexImageChain");
  std::printf("Steady state against glTexSubImage2D into one kept texture (no allocation on either side):\n");
  reporter.PrintMinMedianRatio("steady state, no mips", "TextureNoMipsReused", "BareSubImage");
  reporter.PrintMinMedianRatio("steady state, mips", "TextureMipsReused", "BareSubImage");
  std::printf(
      "The driver's zero-fill and copy alone, on the CPU (the whole chain / one level: the driver's\n"
      "own share of a first creation with mips against glTexImage2D, on this machine's caches):\n");
  reporter.PrintMinMedianRatio("zero-fill and copy", "ZeroFillAndCopyChain", "ZeroFillAndCopyLevel");
  std::printf("Our filter alone down the whole chain (CPU only) against glTexImage2D of one level:\n");
  reporter.PrintMinMedianRatio("filter / upload", "FilterChainOnly", "BareTexImage");
  CompareMipChains();
  // The device's filter thread ends here, before the statics it waits on go at exit.
  S().device.Release();
  benchmark::Shutdown();
  return 0;
}
