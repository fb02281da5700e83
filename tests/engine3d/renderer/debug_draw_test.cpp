#include "engine3d/renderer/debug_draw.h"

#include <gtest/gtest.h>

namespace engine3d::renderer {
namespace {

TEST(DebugDrawTest, MulColorMultipliesEachChannel)
{
  struct SCase {
    uint32_t a, b, product;
  };
  const SCase cases[] = {
      {0xFFFFFFFFu, 0x12345678u, 0x12345678u},
      {0x80808080u, 0x80808080u, 0x40404040u},  // 128 × 128 / 255 = 64
      {0xFF000000u, 0x00FFFFFFu, 0x00000000u},
      {0x01FE7F02u, 0xFFFF02FFu, 0x01FE0002u},  // 127 × 2 / 255 = 0 (truncated)
  };
  for (const SCase& c : cases) EXPECT_EQ(MulColor(c.a, c.b), c.product) << std::hex << c.a << " " << c.b;
}

TEST(DebugDrawTest, LineListsDrawInOnePass)
{
  for (int32_t pass = kPassOpaque; pass <= kPassOverlay; ++pass) {
    EXPECT_EQ(LineListDrawsInPass(pass, true, true), pass == kPassOpaque) << pass;
    EXPECT_EQ(LineListDrawsInPass(pass, true, false), pass == kPassOpaque) << pass;
    EXPECT_EQ(LineListDrawsInPass(pass, false, true), pass == kPassOpaque) << pass;
    EXPECT_EQ(LineListDrawsInPass(pass, false, false), pass == kPassOverlay) << pass;
  }
}

}  // namespace
}  // namespace engine3d::renderer
