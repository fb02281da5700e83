/*
 * Checks that surfaces share device textures through a manager and lists. Get gives one entry per
 * surface, Update asks the device for the missing textures, and a list is ready once its entries
 * have theirs. Purge drops entries no list holds, while Clear lets go of all of them. The fakes
 * count creations, live textures and surface references, so both reuse and release can be seen.
 */
#include "engine3d/renderer/surface_texture.h"

#include <gtest/gtest.h>

#include <memory>

namespace engine3d::renderer {
namespace {

// The surfaces live on the test's stack, so dropping references must not delete them; the count
// starts at 1 for the test's own. The pitch of 16 is 4 pixels of 4 bytes.
class CStubSurface final : public common::CKeptRefCount<ISurface> {
public:
  uint8_t* GetPixelAddress(int, int) override { return nullptr; }
  uint8_t* GetAlphaAddress(int, int) override { return nullptr; }
  int GetWidth() override { return 4; }
  int GetHeight() override { return 4; }
  int GetBitsPerPixel() override { return 32; }
  int GetPitch() override { return 16; }
  int GetAlphaPitch() override { return 0; }
  bool HasColor() override { return true; }
  bool HasAlpha() override { return true; }
};

// The constructor and destructor move the device's `live` count, so it falls only when a texture
// is really destroyed. Clearing `created` imitates a lost device object.
class CDeviceTexture final : public common::CPlainRefCount<ITexture> {
public:
  explicit CDeviceTexture(int& live) : m_live(live) { ++m_live; }
  ~CDeviceTexture() override { --m_live; }
  bool Bind(int, int, int, int) override { return true; }
  bool created = true;

private:
  int& m_live;
};

class CFakeDevice final : public ISurfaceTextureDevice {
public:
  ITexture* MakeSurfaceTexture(ISurface& surface) override
  {
    // Counted before the failure check, so `made` is the number of attempts and not of textures.
    ++made;
    if (&surface == failing) return nullptr;
    return new CDeviceTexture(live);
  }
  bool IsTextureCreated(ITexture& texture) override { return static_cast<CDeviceTexture&>(texture).created; }

  int made = 0;
  int live = 0;
  ISurface* failing = nullptr;
};

TEST(SurfaceTextureTest, OneDeviceTexturePerSurfacePurgedOnceUnused)
{
  CFakeDevice device;
  CStubSurface surface;
  {
    CSurfaceTextureManager manager;
    auto first = std::make_unique<CSurfaceTextureList>();
    auto second = std::make_unique<CSurfaceTextureList>();
    first->Add(manager.Get(&surface));
    second->Add(manager.Get(&surface));
    // Both lists hold the same entry, which is why one creation below makes both ready.
    EXPECT_EQ(first->Get(0), second->Get(0));
    EXPECT_EQ(surface.RefCount(), 2);  // ours and the map's
    EXPECT_FALSE(first->IsReady(device));
    ASSERT_TRUE(manager.Update(device, true));
    EXPECT_EQ(device.made, 1);
    EXPECT_TRUE(first->IsReady(device));
    EXPECT_TRUE(second->IsReady(device));

    manager.Purge();  // still held by both lists
    EXPECT_EQ(manager.GetSize(), 1u);
    // Dropping the lists frees nothing yet: the manager still holds the entry, and its texture
    // lives until the next Purge.
    first.reset();
    second.reset();
    EXPECT_EQ(device.live, 1);
    manager.Purge();
    EXPECT_EQ(manager.GetSize(), 0u);
    EXPECT_EQ(device.live, 0);
    EXPECT_EQ(surface.RefCount(), 1);

    // A held entry goes with Clear.
    CSurfaceTextureList third;
    third.Add(manager.Get(&surface));
    ASSERT_TRUE(manager.Update(device, false));
    manager.Clear();
    EXPECT_EQ(surface.RefCount(), 1);
    // Clear gives up the surface, but the list still holds its entry and texture. That texture
    // goes when `third` leaves the block, which the last check confirms.
    EXPECT_TRUE(third.IsReady(device));
  }
  EXPECT_EQ(device.live, 0);
}

TEST(SurfaceTextureTest, OneCreationPerFrameWhileLoadingAndRetriesAfterFailure)
{
  CFakeDevice device;
  CStubSurface surfaces[3];
  CStubSurface bad;  // the surfaces outlive the manager that holds them
  CSurfaceTextureManager manager;
  CSurfaceTextureList list;
  for (CStubSurface& s : surfaces) list.Add(manager.Get(&s));
  // With the switch on, each Update makes one texture, so three surfaces need three frames and the
  // manager isn't ready at the start of the third.
  for (int frame = 1; frame <= 3; ++frame) {
    EXPECT_FALSE(manager.IsReady(device));
    ASSERT_TRUE(manager.Update(device, true));
    EXPECT_EQ(device.made, frame);
  }
  EXPECT_TRUE(manager.IsReady(device));
  EXPECT_TRUE(list.IsReady(device));

  // A texture whose device object was lost is made again, all at once without the switch.
  static_cast<CDeviceTexture*>(list.Get(0)->texture)->created = false;
  static_cast<CDeviceTexture*>(list.Get(2)->texture)->created = false;
  ASSERT_TRUE(manager.Update(device, false));
  EXPECT_EQ(device.made, 5);
  EXPECT_EQ(device.live, 3);
  EXPECT_TRUE(manager.IsReady(device));

  // A failure stops the update; the next one tries again.
  CSurfaceTextureList other;
  other.Add(manager.Get(&bad));
  device.failing = &bad;
  // The failed entry stays in the manager without a texture, so the next Update finds it again
  // with no new Get.
  EXPECT_FALSE(manager.Update(device, false));
  EXPECT_FALSE(other.IsReady(device));
  device.failing = nullptr;
  EXPECT_TRUE(manager.Update(device, false));
  EXPECT_TRUE(other.IsReady(device));
}

}  // namespace
}  // namespace engine3d::renderer
