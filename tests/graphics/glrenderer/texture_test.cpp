/*
 * Tests mip chain filtering, textures, render targets and the storage pool, largely by drawing and
 * comparing pixels. The filter is first checked alone against the sum of four bytes shifted right
 * by two; the device tests then use that same filter to work out what an uploaded level must hold.
 * Their usual path is FillPattern into a surface, Create on a texture, DrawInto a render target,
 * and a read back for ComparePixels. The device's current target, filter worker and storage pool
 * carry state between steps.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "device_fixture.h"
#include "draw_helpers.h"
#include "graphics/glrenderer/box_filter_kernels.h"
#include "graphics/glrenderer/mip_chain.h"
#include "graphics/glrenderer/mip_upload.h"
#include "graphics/glrenderer/render_target.h"
#include "graphics/glrenderer/texture.h"
#include "graphics/glrenderer/texture_pool.h"
#include "graphics/graph/graph.h"
#include "tests/graphics/surface_helpers.h"
#include "testsupport/gpu/golden_compare.h"

namespace {

using glrenderer::CRenderTarget;
using glrenderer::CTexture;
using glrenderer::MipLevelCount;
using graphics_test::NewSurface;
using testsupport::gpu::PixelView;

PixelView View(ISurface* s) { return {s->GetPixelAddress(0, 0), s->GetWidth(), s->GetHeight(), s->GetPitch()}; }

// A linear congruential generator with uint32_t wraparound, so a seed gives the same bytes on each
// run. Alpha gets pattern bytes too, and each row is addressed on its own, which leaves any
// padding between rows untouched.
void FillPattern(ISurface* s, uint32_t seed)
{
  for (int y = 0; y < s->GetHeight(); ++y)
    for (int x = 0; x < s->GetWidth() * 4; ++x) {
      seed = seed * 1103515245u + 12345u;
      s->GetPixelAddress(0, y)[x] = static_cast<uint8_t>(seed >> 16);
    }
}

// One level, plus one for each halving while both sides are even. 640x480 halves five times down
// to 20x15 and has 6 levels; 8x2 stops at 4x1 with 2; 7x8 cannot halve at all.
TEST(MipChain, LevelCountRule)
{
  struct Case {
    int w, h;
    bool mipmap;
    int levels;
  } cases[] = {{256, 256, true, 9}, {640, 480, true, 6}, {6, 6, true, 2},   {2, 1, true, 1},
               {1, 1, true, 1},     {4, 4, true, 3},     {16, 16, true, 5}, {256, 256, false, 1},
               {8, 2, true, 2},     {2, 8, true, 2},     {7, 8, true, 1}};
  for (const Case& c : cases) EXPECT_EQ(MipLevelCount(c.w, c.h, c.mipmap), c.levels) << c.w << "x" << c.h;
}

TEST(MipChain, BoxFilterSumsFourBytesAndShifts)
{
  // Two source rows of two pixels; every channel sums to a value that must be truncated.
  const uint8_t src[2 * 8] = {255, 0, 1, 10, 255, 0, 1, 10, 254, 3, 1, 11, 255, 0, 0, 11};
  uint8_t dst[4] = {};
  // The sums are 1019, 3, 3 and 42. Rounding to nearest would give 255, 1, 1 and 11, so the
  // expected 254, 0, 0 and 10 tell truncation from rounding in each channel.
  glrenderer::BoxFilterLevel(src, 8, dst, 4, 1, 1);
  EXPECT_EQ(dst[0], (255 + 255 + 254 + 255) >> 2);
  EXPECT_EQ(dst[1], 0);
  EXPECT_EQ(dst[2], 0);  // 3 >> 2
  EXPECT_EQ(dst[3], 10);
}

// The vector path averages bytes in halves and corrects the rounding by parity: every mix
// of odd and even pair sums, at the ends of the byte range too, gives the truncated sum / 4.
TEST(MipChain, BoxFilterIsExactForEveryParity)
{
  const uint8_t values[] = {0, 1, 2, 127, 128, 254, 255};
  std::vector<std::array<uint8_t, 4>> blocks;
  for (uint8_t a : values)
    for (uint8_t b : values)
      for (uint8_t c : values)
        for (uint8_t d : values) blocks.push_back({a, b, c, d});
  const int width = int(blocks.size()), srcPitch = width * 8;
  std::vector<uint8_t> src(size_t(srcPitch) * 2), dst(size_t(width) * 4);
  for (int x = 0; x < width; ++x) {
    for (int channel = 0; channel < 4; ++channel) {
      // Each channel takes the block in another order, so every position meets every value.
      const auto& k = blocks[size_t(x)];
      // Channel 1 of block {a, b, c, d} gets b, c, d, a as top left, top right, bottom left and
      // bottom right. The sum is the same for the four channels, which is why one formula checks
      // them below.
      src[size_t(8 * x + channel)] = k[size_t(channel) % 4];
      src[size_t(8 * x + 4 + channel)] = k[size_t(channel + 1) % 4];
      src[size_t(srcPitch + 8 * x + channel)] = k[size_t(channel + 2) % 4];
      src[size_t(srcPitch + 8 * x + 4 + channel)] = k[size_t(channel + 3) % 4];
    }
  }
  glrenderer::BoxFilterLevel(src.data(), srcPitch, dst.data(), width * 4, width, 1);
  for (int x = 0; x < width; ++x) {
    const auto& k = blocks[size_t(x)];
    for (int channel = 0; channel < 4; ++channel)
      ASSERT_EQ(dst[size_t(4 * x + channel)], (k[0] + k[1] + k[2] + k[3]) >> 2) << x << " " << channel;
  }
}

// Wide rows take the vector path and their ends the plain one; both must truncate alike.
TEST(MipChain, BoxFilterMatchesTheFormulaAtEveryWidth)
{
  for (int width : {1, 3, 4, 5, 8, 13}) {
    // Both pitches exceed the row, by 4 and 8 bytes, so code that took the width for the pitch
    // would read or write the wrong place from the second row on.
    const int srcPitch = width * 8 + 4, dstPitch = width * 4 + 8;
    std::vector<uint8_t> src(size_t(srcPitch) * 4), dst(size_t(dstPitch) * 2, 0xEE);
    for (size_t i = 0; i < src.size(); ++i) src[i] = uint8_t(i * 97 + 251 * (i % 7));
    glrenderer::BoxFilterLevel(src.data(), srcPitch, dst.data(), dstPitch, width, 2);
    for (int y = 0; y < 2; ++y) {
      for (int i = 0; i < width * 4; ++i) {
        // Points at the top left of the four source bytes. For i = 5, pixel 1 and channel 1, the
        // offset in the row is 8 + 1 = 9; the right neighbour is 4 bytes on and the row below one
        // pitch on.
        const uint8_t* a = &src[size_t(2 * y * srcPitch + (i / 4) * 8 + i % 4)];
        EXPECT_EQ(dst[size_t(y * dstPitch + i)], (a[0] + a[4] + a[srcPitch] + a[srcPitch + 4]) >> 2)
            << width << " " << y << " " << i;
      }
      EXPECT_EQ(dst[size_t(y * dstPitch + width * 4)], 0xEE);  // nothing written past the row
    }
  }
}

// Every kernel the machine runs gives the formula's bytes, over row lengths that end in
// each kernel's vector tail, on arbitrary bytes and on the ends of the byte range whose
// pair sums mix every parity.
TEST(MipChain, EveryKernelMatchesTheFormula)
{
  const int widths[] = {1, 3, 4, 7, 8, 15, 16, 17, 31, 32, 33, 63, 100, 1000};
  const uint8_t extremes[] = {0, 1, 2, 127, 128, 254, 255};
  for (int k = 0; k < glrenderer::kBoxFilterKernelCount; ++k) {
    const glrenderer::BoxFilterKernel& kernel = glrenderer::kBoxFilterKernels[k];
    if (!kernel.supported()) continue;
    for (int width : widths) {
      std::vector<uint8_t> top(size_t(width) * 8), bottom(top.size()), out(size_t(width) * 4 + 4, 0xEE);
      uint32_t seed = uint32_t(width);
      for (size_t i = 0; i < top.size(); ++i) {
        seed = seed * 1103515245u + 12345u;
        // Even widths take their bytes from the extremes table, odd ones use the full range.
        const bool extreme = width % 2 == 0;
        top[i] = extreme ? extremes[(seed >> 16) % 7] : uint8_t(seed >> 16);
        bottom[i] = extreme ? extremes[(seed >> 24) % 7] : uint8_t(seed >> 24);
      }
      kernel.row(top.data(), bottom.data(), out.data(), width);
      for (int i = 0; i < width * 4; ++i) {
        const size_t at = size_t(i / 4) * 8 + size_t(i % 4);
        ASSERT_EQ(out[size_t(i)], (top[at] + top[at + 4] + bottom[at] + bottom[at + 4]) >> 2)
            << kernel.name << " width " << width << " byte " << i;
      }
      EXPECT_EQ(out[size_t(width) * 4], 0xEE) << kernel.name << " wrote past the row";
    }
  }
}

class TextureTest : public DeviceTest {
protected:
  // Draws `texture` at level `lod` over all of `target` and reads it back.
  common::CRef<ISurface> DrawInto(CTexture& texture, CRenderTarget& target, float lod = 0)
  {
    // BeginDraw comes first so that the clear and the quad land in the target, and EndDraw closes
    // the pass before the read back. The clear to zero keeps leftover pixels from passing for a
    // good draw. The texture is bound before the quad is drawn, with lod handed to the drawer.
    graphics_test::CQuadDrawer drawer(&m_device);
    EXPECT_TRUE(target.BeginDraw());
    platform::gpu::Clear(0, 0, 0, 0, true);
    EXPECT_TRUE(texture.Bind(0, 0, 0, true));
    EXPECT_TRUE(drawer.Draw(lod));
    EXPECT_TRUE(target.EndDraw());
    auto out = NewSurface(target.GetWidth(), target.GetHeight());
    EXPECT_TRUE(target.CopyToSurface(out.Get()));
    return out;
  }
  // Every level of `texture` reads back as the level-by-level box filter of `picture`.
  void ExpectChain(CTexture& texture, ISurface* picture, const std::string& name)
  {
    // Each expected level is filtered from the expected level before it, not from the picture.
    // Truncation happens at every step, so one average over a 4x4 block could come out higher than
    // two successive 2x2 averages.
    common::CRef<ISurface> from = common::CRef<ISurface>::Share(picture);
    for (int lod = 0; lod < texture.GetLevelCount(); ++lod) {
      const int lw = picture->GetWidth() >> lod, lh = picture->GetHeight() >> lod;
      common::CRef<ISurface> expected = from;
      if (lod > 0) {
        expected = NewSurface(lw, lh);
        glrenderer::BoxFilterLevel(from->GetPixelAddress(0, 0), from->GetPitch(), expected->GetPixelAddress(0, 0),
                                   expected->GetPitch(), lw, lh);
      }
      // The target has the size of the level, so one pixel shows one texel and nothing is scaled.
      CRenderTarget target(&m_device);
      ASSERT_TRUE(target.Create(lw, lh, 1, 1, 0));
      auto out = DrawInto(texture, target, float(lod));
      EXPECT_TRUE(testsupport::gpu::ComparePixels(name + "_level" + std::to_string(lod), View(out.Get()),
                                                  View(expected.Get()), 0));
      from = expected;
    }
  }
};

TEST_F(TextureTest, SurfaceDrawnIntoRenderTexturesReadsBackByteForByte)
{
  auto picture = NewSurface(37, 21);
  FillPattern(picture.Get(), 7);
  CTexture texture(&m_device);
  ASSERT_TRUE(texture.Create(picture.Get(), false));
  EXPECT_EQ(texture.GetLevelCount(), 1);
  // The quad covers the whole target, so the samples of a pixel agree and the multisampled run
  // must give the same bytes as the plain one.
  for (int msaa : {0, 2}) {
    CRenderTarget target(&m_device);
    ASSERT_TRUE(target.Create(37, 21, 1, 1, msaa));
    auto out = DrawInto(texture, target);
    EXPECT_TRUE(testsupport::gpu::ComparePixels("texture_roundtrip_msaa" + std::to_string(msaa), View(out.Get()),
                                                View(picture.Get()), 0));
  }
  EXPECT_EQ(m_device.GetCurrentTarget(), m_device.GetBackBufferTarget());
}

TEST_F(TextureTest, MipLevelsAreBoxFilteredAndDebugColoursMarkThem)
{
  auto picture = NewSurface(16, 8);
  FillPattern(picture.Get(), 99);
  CTexture texture(&m_device);
  ASSERT_TRUE(texture.Create(picture.Get(), true));
  ASSERT_EQ(texture.GetLevelCount(), 4);
  // With mipmaps the estimate is 6 bytes per pixel of level 0, half as much again as the 4 of a
  // plain texture: 768 here, while the four levels take 512 + 128 + 32 + 8 = 680.
  EXPECT_EQ(texture.GetMemoryEstimate(), 16 * 8 * 6);
  auto expected = NewSurface(8, 4);
  glrenderer::BoxFilterLevel(picture->GetPixelAddress(0, 0), picture->GetPitch(), expected->GetPixelAddress(0, 0),
                             expected->GetPitch(), 8, 4);
  CRenderTarget level1(&m_device);
  ASSERT_TRUE(level1.Create(8, 4, 1, 1, 0));
  auto out = DrawInto(texture, level1, 1.0f);
  EXPECT_TRUE(testsupport::gpu::ComparePixels("mip_level1", View(out.Get()), View(expected.Get()), 0));

  CTexture debug(&m_device);
  ASSERT_TRUE(debug.Create(picture.Get(), true, true));
  // Expected bytes 0, 1 and 2 of a pixel at each level; with one colour per level, a 2x2 target is
  // enough to read it.
  const uint8_t colours[4][3] = {{0, 0, 255}, {0, 255, 0}, {255, 0, 0}, {0, 255, 255}};
  for (int lod = 0; lod < 4; ++lod) {
    CRenderTarget one(&m_device);
    ASSERT_TRUE(one.Create(2, 2, 1, 1, 0));
    auto px = DrawInto(debug, one, float(lod));
    EXPECT_EQ(px->GetPixelAddress(1, 1)[0], colours[lod][0]) << lod;
    EXPECT_EQ(px->GetPixelAddress(1, 1)[1], colours[lod][1]) << lod;
    EXPECT_EQ(px->GetPixelAddress(1, 1)[2], colours[lod][2]) << lod;
  }
  // Level 0 keeps the picture's alpha under the debug colour.
  CRenderTarget full(&m_device);
  ASSERT_TRUE(full.Create(16, 8, 1, 1, 0));
  auto px = DrawInto(debug, full);
  EXPECT_EQ(px->GetPixelAddress(3, 5)[3], picture->GetPixelAddress(3, 5)[3]);
}

// A picture large enough to go up in several bands, the last one short, and with smaller
// levels whose gathered rows go up partly mid-way and partly at the end: every level reads
// back as the level-by-level box filter.
TEST_F(TextureTest, BandedUploadGivesEveryLevelOfTheChain)
{
  namespace gpu = platform::gpu;
  const int w = 640, h = 480, levels = 6;
  auto picture = NewSurface(w, h);
  FillPattern(picture.Get(), 7);
  const int band = glrenderer::MipBandRows(picture->GetPitch(), levels);
  // Preconditions of the test: with a single band, or with bands that divide 480 evenly, the short
  // last band would not be exercised.
  ASSERT_LT(band, h);
  ASSERT_NE(h % band, 0);
  const int bands = (h + band - 1) / band;
  m_device.MipFilter().SetMinBytes(INT64_MAX);  // filtered here, not on the device's worker
  CTexture texture(&m_device);
  gpu::ResetCallCounts();
  ASSERT_TRUE(texture.Create(picture.Get(), true));
  ASSERT_EQ(texture.GetLevelCount(), levels);
  // More than one upload per level past the bands, fewer than one per band and level.
  const uint64_t uploads = gpu::CallCount(gpu::Call::UploadTexture);
  // The lower bound is one upload per band of level 0 and one for each of the five smaller levels;
  // going above it means that some smaller level went up in parts. Staying below the upper bound
  // means that rows of smaller levels were gathered over several bands.
  EXPECT_GT(uploads, uint64_t(bands + levels - 1));
  EXPECT_LT(uploads, uint64_t(bands * levels));
  ExpectChain(texture, picture.Get(), "banded");
}

// Pictures handed to the device's filter worker: every level reads back as the
// level-by-level box filter, for a picture made twice in a row through the running thread,
// and again after the thread was stopped, which starts it anew.
TEST_F(TextureTest, LevelsFilteredOnTheWorkerGiveEveryLevelOfTheChain)
{
  glrenderer::CMipFilterWorker& worker = m_device.MipFilter();
  worker.SetMinBytes(0);
  struct Case {
    int w, h, levels;
  };
  for (const Case c : {Case{640, 480, 6}, Case{100, 36, 3}, Case{6, 6, 2}}) {
    const std::string name = "worker_" + std::to_string(c.w) + "x" + std::to_string(c.h);
    auto picture = NewSurface(c.w, c.h);
    FillPattern(picture.Get(), uint32_t(c.w * 31 + c.h));
    for (int round = 0; round < 3; ++round) {
      if (round == 2) {
        worker.Stop();
        EXPECT_FALSE(worker.IsStarted());
      }
      CTexture texture(&m_device);
      ASSERT_TRUE(texture.Create(picture.Get(), true)) << name;
      ASSERT_EQ(texture.GetLevelCount(), c.levels) << name;
      EXPECT_TRUE(worker.IsStarted()) << name;
      ExpectChain(texture, picture.Get(), name + "_round" + std::to_string(round));
    }
  }
}

// A released texture's storage serves the next texture of its size and level count, and
// every level of that texture shows the new picture; other shapes never take it.
TEST_F(TextureTest, AReleasedStorageServesOnlyTheSameShapeAndIsOverwrittenWhole)
{
  auto& pool = m_device.TexturePool();
  for (bool mipmap : {true, false}) {
    pool.Clear();
    auto first = NewSurface(640, 480), second = NewSurface(640, 480);
    FillPattern(first.Get(), 7);
    FillPattern(second.Get(), 8);
    CTexture texture(&m_device);
    ASSERT_TRUE(texture.Create(first.Get(), mipmap));
    const uint32_t id = texture.GetGlTexture();
    texture.Destroy();
    EXPECT_EQ(pool.GetCount(), 1);
    CTexture next(&m_device);
    ASSERT_TRUE(next.Create(second.Get(), mipmap));
    // The same GL name proves the reuse; taking the storage also removes it from the pool, so two
    // textures cannot share it.
    EXPECT_EQ(next.GetGlTexture(), id);
    EXPECT_EQ(pool.GetCount(), 0);
    ExpectChain(next, second.Get(), mipmap ? "reused_mips" : "reused");
  }

  auto picture = NewSurface(64, 32);
  CTexture kept(&m_device);
  ASSERT_TRUE(kept.Create(picture.Get(), true));
  const uint32_t id = kept.GetGlTexture();
  kept.Destroy();
  struct Other {
    int width, height;
    // Near misses of the 64x32 chain of 6 levels: the same size with one level, half the width,
    // half the height, and 66x32, which halves just once, to 33x16.
    bool mipmap;
  } others[] = {{64, 32, false}, {32, 32, true}, {64, 16, true}, {66, 32, true}};
  for (const Other& o : others) {
    auto other = NewSurface(o.width, o.height);
    CTexture texture(&m_device);
    const int before = pool.GetCount();
    ASSERT_TRUE(texture.Create(other.Get(), o.mipmap));
    EXPECT_NE(texture.GetGlTexture(), id) << o.width << "x" << o.height << " " << o.mipmap;
    EXPECT_EQ(pool.GetCount(), before);
  }
  // Getting the old name back shows that the storage sat in the pool through the whole loop.
  ASSERT_TRUE(kept.Create(picture.Get(), true));
  EXPECT_EQ(kept.GetGlTexture(), id);
  kept.Destroy();
  EXPECT_GT(pool.GetCount(), 1);
  m_device.Release();
  EXPECT_EQ(pool.GetCount(), 0);
  EXPECT_EQ(pool.GetBytes(), 0);
}

// The newest storages stay within the count and byte limits; one too big for the bytes
// alone is not kept.
TEST_F(TextureTest, StoragePoolKeepsTheNewestWithinItsLimits)
{
  namespace gpu = platform::gpu;
  auto sizes = [](glrenderer::CTextureStoragePool& pool) { return std::pair{pool.GetCount(), pool.GetBytes()}; };
  glrenderer::CTextureStoragePool byCount({2, 1 << 20});
  const gpu::TextureStorage a = gpu::AllocateTexture(8, 8, 1), b = gpu::AllocateTexture(8, 8, 1),
                            c = gpu::AllocateTexture(8, 8, 1);
  // Each storage takes 8 x 8 x 4 = 256 bytes, so the count limit of 2 decides here, and the third
  // one pushes out a, the oldest.
  for (const auto& s : {a, b, c}) byCount.Give(s);
  EXPECT_EQ(sizes(byCount), (std::pair{2, int64_t(2 * 256)}));
  // Among equal shapes the newest comes out first.
  EXPECT_EQ(byCount.Acquire(8, 8, 1).id, c.id);
  EXPECT_EQ(byCount.Acquire(8, 8, 1).id, b.id);
  EXPECT_EQ(sizes(byCount), (std::pair{0, int64_t(0)}));
  // Acquire hands a storage over to the caller, so the test deletes b and c itself.
  for (const auto& s : {b, c}) gpu::DeleteTexture(s.id);

  glrenderer::CTextureStoragePool byBytes({8, 600});
  for (int i = 0; i < 3; ++i) byBytes.Give(gpu::AllocateTexture(8, 8, 1));
  EXPECT_EQ(sizes(byBytes), (std::pair{2, int64_t(512)}));
  // 1024 bytes exceed the limit of 600 alone; the storage is refused and the two kept ones stay,
  // rather than being pushed out for nothing.
  byBytes.Give(gpu::AllocateTexture(16, 16, 1));
  EXPECT_EQ(sizes(byBytes), (std::pair{2, int64_t(512)}));
  const gpu::TextureStorage chain = gpu::AllocateTexture(8, 8, 4);  // 256 + 64 + 16 + 4
  // 512 + 340 = 852 is over the limit; dropping the oldest 256 leaves 596, which fits.
  byBytes.Give(chain);
  EXPECT_EQ(sizes(byBytes), (std::pair{2, int64_t(256 + 340)}));
  EXPECT_EQ(byBytes.Acquire(8, 8, 4).id, chain.id);
  gpu::DeleteTexture(chain.id);
  byBytes.Clear();
  EXPECT_EQ(sizes(byBytes), (std::pair{0, int64_t(0)}));
}

TEST_F(TextureTest, BadSurfacesAndSizesFail)
{
  CTexture texture(&m_device);
  EXPECT_FALSE(texture.Create(nullptr, false));
  EXPECT_FALSE(texture.IsCreated());
  EXPECT_FALSE(texture.Bind(0, 0, 0, false));
  auto picture = NewSurface(4, 4);
  ASSERT_TRUE(texture.Create(picture.Get(), false));
  // The texture exists now, so these two fail because of their arguments, not for want of a
  // texture as above.
  EXPECT_FALSE(texture.Bind(8, 0, 0, false));
  EXPECT_FALSE(texture.Bind(0, 5, 0, false));
  EXPECT_EQ(texture.GetMemoryEstimate(), 4 * 4 * 4);

  CRenderTarget target(&m_device);
  for (int format : {0, 5, -1}) EXPECT_FALSE(target.Create(8, 8, 1, format, 0)) << format;
  EXPECT_FALSE(target.Create(0, 8, 1, 1, 0));
  EXPECT_FALSE(target.Create(platform::gpu::MaxTextureSize() + 1, 8, 1, 1, 0));
  EXPECT_FALSE(target.BeginDraw());
  EXPECT_FALSE(target.EndDraw());
}

TEST_F(TextureTest, RenderTexturesFormatsEstimatesAndDrawPairing)
{
  struct Case {
    // The estimate is width x height x bytes per pixel, 8 for format 2 and 4 for the others, times
    // 4 when msaa is not 0: here 1 and 4 count alike.
    int format, msaa, memory;
  } cases[] = {{1, 0, 8 * 4 * 4}, {2, 0, 8 * 4 * 8},     {3, 0, 8 * 4 * 4},
               {4, 0, 8 * 4 * 4}, {1, 1, 8 * 4 * 4 * 4}, {2, 4, 8 * 4 * 8 * 4}};
  for (const Case& c : cases) {
    CRenderTarget target(&m_device);
    ASSERT_TRUE(target.Create(8, 4, 1, c.format, c.msaa)) << c.format;
    EXPECT_EQ(target.GetMemoryEstimate(), c.memory) << c.format << " " << c.msaa;
    EXPECT_EQ(target.GetSampleCount() > 1, c.msaa != 0 && platform::gpu::MaxSamples() > 1);
    EXPECT_TRUE(target.HasColor() && target.HasAlpha());
  }

  CRenderTarget target(&m_device);
  ASSERT_TRUE(target.Create(8, 4, 1, 1, 0));
  m_device.SetViewport({1, 2, 3, 4, 0.25f, 0.5f});
  EXPECT_TRUE(target.BeginDraw());
  // The refused second BeginDraw must not replace the viewport kept for EndDraw, or the check
  // after EndDraw would find {0, 0, 8, 4, 0, 1}.
  EXPECT_FALSE(target.BeginDraw());
  EXPECT_NE(m_device.GetCurrentTarget(), m_device.GetBackBufferTarget());
  EXPECT_EQ(m_device.GetViewport(), (glrenderer::CViewportRect{0, 0, 8, 4, 0, 1}));
  EXPECT_TRUE(target.EndDraw());
  EXPECT_FALSE(target.EndDraw());
  EXPECT_EQ(m_device.GetCurrentTarget(), m_device.GetBackBufferTarget());
  EXPECT_EQ(m_device.GetViewport(), (glrenderer::CViewportRect{1, 2, 3, 4, 0.25f, 0.5f}));

  // Each is off by one pixel in one direction from the 8x4 target, one too small and the other too
  // large: the size has to match exactly.
  auto narrow = NewSurface(7, 4);
  auto tall = NewSurface(8, 5);
  EXPECT_FALSE(target.CopyToSurface(narrow.Get()));
  EXPECT_FALSE(target.CopyToSurface(tall.Get()));
  EXPECT_FALSE(target.CopyToSurface(nullptr));
}

TEST_F(TextureTest, ResetRebuildsTexturesTargetsAndBuffersFromTheirCopies)
{
  auto picture = NewSurface(12, 10);
  FillPattern(picture.Get(), 3);
  CTexture texture(&m_device);
  ASSERT_TRUE(texture.Create(picture.Get(), true));
  CRenderTarget target(&m_device);
  ASSERT_TRUE(target.Create(12, 10, 1, 1, 2));
  graphics_test::CQuadDrawer drawer(&m_device);
  glrenderer::CVertexBuffer dynamic(&m_device);
  const int codes[] = {1, 4};
  ASSERT_TRUE(dynamic.CreateDynamic(6, codes, 2, 5));

  // Everything made on the device is released before the device itself. The objects keep what they
  // need to come back: RestoreAfterReset takes no arguments, so sizes, level counts and contents
  // come from their own copies.
  texture.ReleaseForReset();
  target.ReleaseForReset();
  drawer.Quad().ReleaseForReset();
  dynamic.ReleaseForReset();
  EXPECT_FALSE(texture.IsCreated());
  EXPECT_FALSE(target.IsCreated());
  EXPECT_FALSE(drawer.Quad().IsCreated());
  EXPECT_FALSE(drawer.Quad().IsFilled());
  m_device.ReleaseBlendStates();
  m_device.ReleaseSamplerStates();
  EXPECT_FALSE(texture.Bind(0, 0, 0, true));
  // The device itself goes and comes back, as a lost device would.
  m_device.Release();
  ASSERT_TRUE(m_device.Create(m_context, 32, 16, 2, false));

  // Blend and sampler states were released too and have to be back before DrawInto draws with
  // them.
  ASSERT_TRUE(m_device.BuildBlendStates());
  ASSERT_TRUE(m_device.BuildSamplerStates());
  ASSERT_TRUE(texture.RestoreAfterReset());
  ASSERT_TRUE(target.RestoreAfterReset());
  ASSERT_TRUE(drawer.Quad().RestoreAfterReset());
  ASSERT_TRUE(dynamic.RestoreAfterReset());
  EXPECT_EQ(texture.GetLevelCount(), 2);
  EXPECT_EQ(target.GetSampleCount() > 1, platform::gpu::MaxSamples() > 1);
  EXPECT_TRUE(drawer.Quad().IsFilled());
  // The test put nothing into the dynamic buffer, so it comes back with its layout but unfilled,
  // while the quad has its vertices again.
  EXPECT_FALSE(dynamic.IsFilled());
  EXPECT_EQ(dynamic.GetStride(), 16);
  auto out = DrawInto(texture, target);
  EXPECT_TRUE(testsupport::gpu::ComparePixels("after_reset", View(out.Get()), View(picture.Get()), 0));
}

}  // namespace
