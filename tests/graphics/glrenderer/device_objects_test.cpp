/*
 * Drives device objects through their interfaces, first their reference counts and then their use
 * in a drawing pass. In the first test a table of makers builds one object of each kind, tied to a
 * recording purge list, and a single loop takes them all through the same steps. The second nests
 * a viewport's Apply and Restore inside a target's BeginDraw and EndDraw.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "device_fixture.h"
#include "graphics/glrenderer/buffers.h"
#include "graphics/glrenderer/render_target.h"
#include "graphics/glrenderer/texture.h"
#include "graphics/glrenderer/viewport.h"

namespace {

using namespace glrenderer;

// Keeps bare pointers and takes no reference, so recording an object does not disturb the count
// under test.
struct RecordingList : common::IPurgeList {
  void AddPurgeCandidate(IInterface* object) override { candidates.push_back(object); }
  std::vector<IInterface*> candidates;
};

// Every device object counts the same way: only the release that leaves one holder is
// reported, and the last release destroys the object (the sanitiser sees a leak otherwise).
TEST_F(DeviceTest, ObjectsReportTheReleaseThatLeavesOneHolder)
{
  // Each maker hands over the one reference the new object starts with, which is why the first
  // AddRef returns 2.
  const std::function<IInterface*(RecordingList*)> makers[] = {
      [&](RecordingList* l) {
        auto* o = new CTexture(&m_device);
        o->SetPurgeList(l);
        return static_cast<ITexture*>(o);
      },
      [&](RecordingList* l) {
        auto* o = new CRenderTarget(&m_device);
        o->SetPurgeList(l);
        EXPECT_TRUE(static_cast<IRenderTexture*>(o)->Create(8, 4, 1, 1, 0));
        return static_cast<IRenderTexture*>(o);
      },
      [&](RecordingList* l) {
        auto* o = new CVertexBuffer(&m_device);
        o->SetPurgeList(l);
        return static_cast<IVertexBuffer*>(o);
      },
      [&](RecordingList* l) {
        auto* o = new CViewport(&m_device);
        o->SetPurgeList(l);
        return static_cast<IViewport*>(o);
      },
  };
  for (const auto& make : makers) {
    RecordingList list;
    IInterface* object = make(&list);
    EXPECT_EQ(object->AddRef(), 2);
    EXPECT_EQ(object->AddRef(), 3);
    EXPECT_EQ(object->Release(), 2);
    EXPECT_TRUE(list.candidates.empty());
    EXPECT_EQ(object->Release(), 1);
    ASSERT_EQ(list.candidates.size(), 1u);
    EXPECT_EQ(list.candidates[0], object);
    EXPECT_EQ(object->Release(), 0);
    // Only the size is read here, since the recorded pointer now leads to a destroyed object.
    EXPECT_EQ(list.candidates.size(), 1u);
  }
}

// The shell's scaled presentation reaches the objects only through their faces.
TEST_F(DeviceTest, FacesDrawIntoARenderTextureAndRestoreTheViewport)
{
  IRenderTexture* target = new CRenderTarget(&m_device);
  IViewport* viewport = new CViewport(&m_device);
  ASSERT_TRUE(target->Create(8, 4, 1, 1, 0));
  EXPECT_EQ(target->GetWidth(), 8);
  EXPECT_EQ(target->GetHeight(), 4);
  const CViewportRect before = m_device.GetViewport();
  ASSERT_TRUE(target->BeginDraw());
  // The left edge is fractional and must reach the device unrounded.
  viewport->Set(1.5f, 0, 6, 4, 0, 1);
  ASSERT_TRUE(viewport->Apply());
  EXPECT_EQ(m_device.GetViewport(), (CViewportRect{1.5f, 0, 6, 4, 0, 1}));
  EXPECT_TRUE(viewport->Restore());
  EXPECT_TRUE(target->EndDraw());
  // Restore undoes only the viewport's own Apply; the rectangle from before BeginDraw is expected
  // once EndDraw has run.
  EXPECT_EQ(m_device.GetViewport(), before);
  EXPECT_TRUE(target->Bind(0, 1, 0, 1));
  EXPECT_FALSE(target->Bind(8, 1, 0, 1));
  viewport->Release();
  target->Release();
}

}  // namespace
