/*
 * Checks the memory layout of surfaces, their cleared start, the refusal of bad sizes and depths,
 * and reference counting across threads. Creation hands the caller one reference, which the tests
 * give back with Release; a refused request returns null instead.
 */
#include <gtest/gtest.h>

#include <thread>

#include "graphics/surfacefactory/surface.h"
#include "graphics/surfacefactory/surface_factory.h"

namespace {

struct LayoutCase {
  int width, height;
  int pitch;
  size_t bufferSize;
};

TEST(Surface, PitchBufferAndAlignment)
{
  // The pitch is four bytes per pixel rounded up to 16, and the buffer is pitch times height plus
  // 40. Width 5 needs 20 bytes, so the pitch is 32 and one row takes 72.
  const LayoutCase cases[] = {{1, 1, 16, 56}, {4, 1, 16, 56}, {5, 1, 32, 72}, {3, 5, 16, 120}, {100, 7, 400, 2840}};
  for (const auto& c : cases) {
    auto* s = surfacefactory::CSurface::Create(c.width, c.height, true, true);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetPitch(), c.pitch) << c.width;
    EXPECT_EQ(s->BufferSize(), c.bufferSize) << c.width;
    const auto base = reinterpret_cast<uintptr_t>(s->GetPixelAddress(0, 0));
    EXPECT_EQ(base % 8, 0u);
    EXPECT_LT(base - reinterpret_cast<uintptr_t>(s->BufferStart()), 8u);
    // Row y starts pitch bytes after row y - 1, and at least 33 bytes follow the last row.
    EXPECT_EQ(s->GetPixelAddress(1, c.height - 1) - s->GetPixelAddress(0, 0),
              4 + static_cast<ptrdiff_t>(c.height - 1) * c.pitch);
    const uint8_t* end = s->BufferStart() + s->BufferSize();
    // Aligning the first pixel to 8 can use up 7 of the 40 spare bytes, which leaves 33.
    EXPECT_GE(end - (s->GetPixelAddress(0, c.height - 1) + c.pitch), 33);
    EXPECT_EQ(s->GetAlphaAddress(0, 0), nullptr);
    EXPECT_EQ(s->GetAlphaAddress(c.width - 1, c.height - 1), nullptr);
    EXPECT_EQ(s->GetAlphaPitch(), 0);
    EXPECT_EQ(s->Release(), 0);
  }
}

TEST(SurfaceFactory, KindsSizesAndDepths)
{
  const auto factory = common::CRef<ISurfaceFactory>::Adopt(new surfacefactory::CSurfaceFactory);
  ISurfaceFactory* f = factory.Get();
  struct Made {
    ISurface* surface;
    bool color, alpha;
  };
  const Made made[] = {{f->CreateColorAlphaSurface(3, 5, 32), true, true},
                       {f->CreateColorSurface(3, 5, 32), true, false},
                       {f->CreateAlphaSurface(3, 5), false, true}};
  for (const auto& m : made) {
    ASSERT_NE(m.surface, nullptr);
    EXPECT_EQ(m.surface->HasColor(), m.color);
    EXPECT_EQ(m.surface->HasAlpha(), m.alpha);
    EXPECT_EQ(m.surface->GetBitsPerPixel(), 32);
    // Twelve bytes are the three pixels of a row; even the alpha-only surface has four bytes for
    // each.
    for (int y = 0; y < 5; ++y)
      for (int i = 0; i < 12; ++i) EXPECT_EQ(m.surface->GetPixelAddress(0, y)[i], 0);
    m.surface->Release();
  }
  EXPECT_EQ(f->CreateColorAlphaSurface(10, 10, 24), nullptr);
  EXPECT_EQ(f->CreateColorSurface(10, 10, 24), nullptr);
  EXPECT_EQ(f->CreateAlphaSurface(0, 5), nullptr);
  EXPECT_EQ(f->CreateColorAlphaSurface(5, -1, 32), nullptr);
  // A row or a buffer too large for memory is refused rather than wrapped.
  EXPECT_EQ(f->CreateColorSurface(0x7FFFFFFF, 1, 32), nullptr);
  // Here a row of 0x40000000 bytes still fits 32 bits, but the whole buffer would be 2 to the
  // power 58 bytes.
  EXPECT_EQ(f->CreateColorSurface(0x10000000, 0x10000000, 32), nullptr);
}

TEST(SurfaceFactory, SurfacesOutliveTheirFactoryAndMayBeReleasedOnAnotherThread)
{
  ISurfaceFactory* f = new surfacefactory::CSurfaceFactory;
  ISurface* s = f->CreateColorSurface(2, 2, 32);
  // A count of 0 with a surface still alive shows that surfaces hold no reference to their
  // factory.
  EXPECT_EQ(f->Release(), 0);
  s->GetPixelAddress(1, 1)[0] = 7;
  EXPECT_EQ(s->AddRef(), 2);
  // Joining before the second thread starts fixes the order, so the count goes from 2 to 1 and
  // then to 0.
  std::thread([s] { s->Release(); }).join();
  std::thread([s] { EXPECT_EQ(s->Release(), 0); }).join();
}

}  // namespace
