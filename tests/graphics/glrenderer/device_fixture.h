/*
 * Prepares a 32x16 device before each test and takes it down afterwards. The blend and sampler
 * states are built before the counters are reset, so a test counts only the calls it causes
 * itself.
 */
#pragma once
#include <gtest/gtest.h>

#include "graphics/glrenderer/render_device.h"
#include "platform/gpu/gl_calls.h"
#include "testsupport/gpu/shared_context.h"

// A created device on the shared headless context, with call counts reset.
class DeviceTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    m_context = testsupport::gpu::SharedGlContext();
    ASSERT_TRUE(m_context);
    ASSERT_TRUE(m_device.Create(m_context, 32, 16, 0, false));
    ASSERT_TRUE(m_device.BuildBlendStates());
    ASSERT_TRUE(m_device.BuildSamplerStates());
    platform::gpu::ResetCallCounts();
  }
  void TearDown() override
  {
    // Asked while the device still exists.
    EXPECT_TRUE(platform::gpu::CheckGl("test end"));
    m_device.Release();
  }
  static uint64_t Calls(platform::gpu::Call c) { return platform::gpu::CallCount(c); }

  platform::gpu::CGlContext* m_context = nullptr;
  glrenderer::CRenderDevice m_device;
};
