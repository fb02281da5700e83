/*
 * Tests vertex layouts, the three buffer kinds and the viewport object, judging them by return
 * values and by the number of GL calls they cause. The fixture resets the counts before each test
 * and they then add up to its end, so an expected number depends on all the steps above it. The
 * layout test is the only one that needs no device.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "device_fixture.h"
#include "graphics/glrenderer/buffers.h"
#include "graphics/glrenderer/input_layout.h"
#include "graphics/glrenderer/viewport.h"

namespace {

using namespace glrenderer;
using platform::gpu::Call;

TEST(InputLayout, StridesFromElementCodes)
{
  struct Case {
    std::vector<int> codes;
    // 0 marks a list that must be refused: one unknown code such as 12 or -1 spoils the whole
    // list, and an empty list is refused too.
    int stride;
  } cases[] = {{{1, 6, 7}, 28},
               {{0, 4, 6}, 28},
               {{11}, 16},
               {{9}, 4},
               {{0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 16 + 12 + 12 + 4 + 4 + 8 + 8 + 8 + 4 + 16 + 16},
               {{12}, 0},
               {{1, 12}, 0},
               {{-1}, 0},
               {{}, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(VertexStride(c.codes.data(), int(c.codes.size())), c.stride) << c.codes.size();
    std::vector<platform::gpu::VertexAttribute> layout;
    EXPECT_EQ(BuildInputLayout(c.codes.data(), int(c.codes.size()), &layout), c.stride != 0);
  }
  const int codes[] = {1, 4, 6, 11};
  std::vector<platform::gpu::VertexAttribute> layout;
  ASSERT_TRUE(BuildInputLayout(codes, 4, &layout));
  // An offset is the sum of the sizes before it: 12 bytes for code 1, 4 for code 4 and 8 for code
  // 6, so code 11 starts at 24.
  EXPECT_EQ(layout[1].offset, 12);
  EXPECT_EQ(layout[1].type, platform::gpu::AttributeType::UnsignedByteNormalized);
  EXPECT_EQ(layout[3].offset, 24);
  EXPECT_EQ(layout[3].type, platform::gpu::AttributeType::Int);
}

TEST_F(DeviceTest, VertexBuffersCheckSizesAndCountDraws)
{
  const int codes[] = {1, 6, 7};
  const int bad[] = {12};
  CVertexBuffer vb(&m_device);
  EXPECT_FALSE(vb.CreateDynamic(4, bad, 1, 0));
  EXPECT_FALSE(vb.CreateDynamic(0, codes, 3, 0));
  // INT_MAX / 28 is 76695844; one vertex more needs 2147483660 bytes, 13 above INT_MAX.
  EXPECT_FALSE(vb.CreateDynamic(INT_MAX / 28 + 1, codes, 3, 0));  // byte size overflows
  EXPECT_FALSE(vb.CreateStatic(3, codes, 3, nullptr));
  EXPECT_FALSE(vb.IsCreated());
  EXPECT_FALSE(vb.DrawTriangles(0, 1));
  EXPECT_EQ(vb.Lock(), nullptr);

  ASSERT_TRUE(vb.CreateDynamic(6, codes, 3, 0));
  EXPECT_EQ(vb.GetStride(), 28);
  // Creation alone does not count as filled; a completed Lock and Unlock does.
  EXPECT_FALSE(vb.IsFilled());
  void* p = vb.Lock();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(vb.Lock(), nullptr);  // one mapping at a time
  std::memset(p, 0, 6 * 28);
  EXPECT_TRUE(vb.Unlock());
  EXPECT_FALSE(vb.Unlock());
  EXPECT_TRUE(vb.IsFilled());

  EXPECT_TRUE(vb.Bind());
  EXPECT_TRUE(vb.Bind());
  // The second Bind succeeds without a GL call because the buffer is already bound.
  EXPECT_EQ(Calls(Call::BindVertexBuffer), 1u);
  EXPECT_TRUE(vb.DrawTriangles(0, 0));  // nothing to draw
  EXPECT_EQ(Calls(Call::Draw), 0u);
  // Takes vertices 3 to 5, the last of the six; starting at 4 would need a seventh.
  EXPECT_TRUE(vb.DrawTriangles(3, 1));
  EXPECT_FALSE(vb.DrawTriangles(4, 1));  // past the buffer's vertices
  EXPECT_EQ(Calls(Call::Draw), 1u);
  EXPECT_FALSE(vb.DrawIndexedTriangles(0, 0, 0, 0, 1));  // no index buffer bound

  vb.Destroy();
  EXPECT_EQ(vb.GetVertexCount(), 0);
  EXPECT_FALSE(vb.Bind());
}

TEST_F(DeviceTest, IndexAndConstantBuffers)
{
  CIndexBuffer ib(&m_device);
  EXPECT_FALSE(ib.CreateDynamic(0, false));
  EXPECT_FALSE(ib.CreateDynamic(INT_MAX / 4 + 1, true));
  const uint16_t indices[] = {0, 1, 2, 2, 1, 3};
  ASSERT_TRUE(ib.CreateStatic(6, false, indices));
  EXPECT_TRUE(ib.Is16Bit());
  EXPECT_TRUE(ib.IsFilled());
  EXPECT_EQ(ib.GetCount(), 6);
  EXPECT_TRUE(ib.Bind());
  EXPECT_TRUE(ib.Bind());
  EXPECT_EQ(Calls(Call::BindIndexBuffer), 1u);
  ib.ReleaseForReset();
  EXPECT_FALSE(ib.IsFilled());
  // A static buffer is filled again by the restore itself, with nothing supplied by the caller.
  EXPECT_TRUE(ib.RestoreAfterReset());
  EXPECT_TRUE(ib.IsFilled());
  // Creating again replaces the old buffer, here 16-bit static by 32-bit dynamic.
  ASSERT_TRUE(ib.CreateDynamic(3, true));
  EXPECT_FALSE(ib.Is16Bit());
  void* p = ib.Lock();
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(ib.Unlock());

  CConstantBuffer cb(&m_device);
  EXPECT_FALSE(cb.Update(indices));
  EXPECT_FALSE(cb.BindToPixelStage());
  EXPECT_FALSE(cb.Create(0));
  ASSERT_TRUE(cb.Create(4592));
  // Update is given no size, so the array must cover the whole buffer: 4592 bytes are 1148 floats.
  float registers[4592 / 4] = {};
  EXPECT_TRUE(cb.Update(registers));
  EXPECT_TRUE(cb.BindToVertexStage());
  EXPECT_TRUE(cb.BindToVertexStage());
  EXPECT_TRUE(cb.BindToPixelStage());
  // One call per stage: the repeated vertex bind is skipped, while the pixel stage is tracked on
  // its own.
  EXPECT_EQ(Calls(Call::BindUniformBuffer), 2u);
}

TEST_F(DeviceTest, ViewportsApplyOnceAndRestore)
{
  CViewportRect before = m_device.GetViewport();
  {
    CViewport vp(&m_device);
    EXPECT_TRUE(vp.Restore());  // not applied: nothing to do
    vp.Set(4, 2, 10, 6, 0.0f, 0.5f);
    EXPECT_EQ(vp.GetWidth(), 10);
    EXPECT_FLOAT_EQ(vp.GetMaxZ(), 0.5f);
    EXPECT_TRUE(vp.Apply());
    // Refused while applied; the Restore below must still bring back the rectangle from before the
    // first Apply.
    EXPECT_FALSE(vp.Apply());
    EXPECT_EQ(m_device.GetViewport(), (CViewportRect{4, 2, 10, 6, 0.0f, 0.5f}));
    EXPECT_TRUE(vp.Restore());
    EXPECT_EQ(m_device.GetViewport(), before);
    EXPECT_TRUE(vp.Apply());
  }  // destroyed while applied: restores
  EXPECT_EQ(m_device.GetViewport(), before);
}

}  // namespace
