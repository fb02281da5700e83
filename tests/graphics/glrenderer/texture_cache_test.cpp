/*
 * Checks how a texture cache shares, upgrades and drops textures, and what a specular lookup table
 * holds, on a device from the DeviceTest fixture. The cache gets its textures from a callback and
 * holds one reference to each; the caller of Get holds another and gives it back with Release.
 * Those counts, along with the surface's own count read through Count, show who still keeps what
 * alive.
 */
#include <gtest/gtest.h>

#include "graphics/glrenderer/specular_table.h"
#include "graphics/glrenderer/texture.h"
#include "graphics/glrenderer/texture_cache.h"
#include "graphics/graph/graph.h"
#include "graphics/surfacefactory/surface_factory.h"
#include "tests/graphics/glrenderer/device_fixture.h"
#include "tests/graphics/surface_helpers.h"

namespace {

using glrenderer::CTexture;
using glrenderer::CTextureCache;
using graphics_test::NewSurface;

class TextureCacheTest : public DeviceTest {
protected:
  glrenderer::CTexture* Make() { return new glrenderer::CTexture(&m_device); }
  // The surface's count, read without changing it.
  static int Count(ISurface* s)
  {
    // Release returns the count that is left, and the caller's own reference keeps that from
    // reaching zero.
    s->AddRef();
    return s->Release();
  }
};

TEST_F(TextureCacheTest, OneTexturePerSurfaceUpgradedToMipmapsForEveryHolder)
{
  CTextureCache cache([this] { return Make(); });
  auto surface = NewSurface(8, 8);
  CTexture* first = cache.Get(surface.Get(), false);
  ASSERT_TRUE(first);
  EXPECT_EQ(Count(surface.Get()), 3);  // the cache and the texture hold the surface too
  CTexture* second = cache.Get(surface.Get(), false);
  EXPECT_EQ(second, first);
  EXPECT_EQ(cache.GetCount(), 1u);
  EXPECT_EQ(first->GetLevelCount(), 1);

  CTexture* mipmapped = cache.Get(surface.Get(), true);
  EXPECT_EQ(mipmapped, first);
  EXPECT_TRUE(first->HasMipmaps());
  // 8x8 gives sides of 8, 4, 2 and 1: the texture made without mipmaps was upgraded in place, so
  // pointers handed out earlier see the new levels.
  EXPECT_EQ(first->GetLevelCount(), 4);
  EXPECT_EQ(cache.Get(surface.Get(), false), first);
  EXPECT_TRUE(first->Bind(0, 1, 0, 0));
  EXPECT_EQ(first->GetWidth(), 8);
  // One Release for each of the four Get calls above; the cache's own reference stays.
  for (int i = 0; i < 4; ++i) first->Release();

  EXPECT_EQ(cache.Get(nullptr, false), nullptr);
  auto empty = NewSurface(1, 1);
  CTextureCache failing([] { return static_cast<glrenderer::CTexture*>(nullptr); });
  // The callback yields no texture, so Get returns null and leaves no entry behind.
  EXPECT_EQ(failing.Get(empty.Get(), false), nullptr);
  EXPECT_EQ(failing.GetCount(), 0u);
}

TEST_F(TextureCacheTest, ReleasedTexturesLiveUntilThePurgeUnlessAskedForAgain)
{
  CTextureCache cache([this] { return Make(); });
  auto kept = NewSurface(4, 4), dropped = NewSurface(4, 4), idle = NewSurface(4, 4);
  CTexture* a = cache.Get(kept.Get(), false);
  CTexture* b = cache.Get(dropped.Get(), false);
  CTexture* c = cache.Get(idle.Get(), false);
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(a->Release(), 1);
  EXPECT_EQ(b->Release(), 1);
  EXPECT_EQ(cache.GetCount(), 3u);             // nothing goes before the purge
  EXPECT_EQ(cache.Get(kept.Get(), false), a);  // asked for again: the purge keeps it
  cache.Purge();
  EXPECT_EQ(cache.GetCount(), 2u);
  EXPECT_EQ(Count(dropped.Get()), 1);
  EXPECT_EQ(Count(kept.Get()), 3);
  EXPECT_EQ(a->Release(), 1);
  cache.Purge();
  EXPECT_EQ(cache.GetCount(), 1u);
  // A holder that outlives the cache releases safely.
  cache.Clear();
  // The test and the texture c still hold the surface; the last Release frees the texture and with
  // it that second reference.
  EXPECT_EQ(Count(idle.Get()), 2);
  EXPECT_EQ(c->Release(), 0);
  EXPECT_EQ(Count(idle.Get()), 1);
}

TEST_F(TextureCacheTest, SpecularTable)
{
  glrenderer::CSpecularTableTexture table;
  surfacefactory::CSurfaceFactory factory;
  factory.AddRef();
  ASSERT_TRUE(table.Build([this] { return Make(); }, &factory));
  ISurface* s = table.GetSurface();
  ASSERT_TRUE(s && table.GetTexture() && table.GetTexture()->IsCreated());
  EXPECT_EQ(table.GetTexture()->GetWidth(), 256);
  EXPECT_EQ(table.GetTexture()->GetLevelCount(), 1);
  EXPECT_EQ(s->GetPixelAddress(255, 255)[0], 225);  // pow(255/256, 31.875) x 255
  for (int x = 0; x < 256; x += 51) EXPECT_EQ(s->GetPixelAddress(x, 0)[1], 255) << x;
  // Starts at 1 because the corner (0, 0) belongs to row 0, where 255 is expected.
  for (int y = 1; y < 256; y += 50) EXPECT_EQ(s->GetPixelAddress(0, y)[2], 0) << y;
  const uint8_t* p = s->GetPixelAddress(128, 64);
  EXPECT_EQ(p[0], p[1]);
  EXPECT_EQ(p[0], p[2]);
  EXPECT_EQ(p[3], 0);
  EXPECT_FALSE(table.Build(nullptr, &factory));
}

}  // namespace
