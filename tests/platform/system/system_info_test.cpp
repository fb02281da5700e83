// Processor identification over a scripted instruction, and memory sizes from a
// /proc/meminfo text.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "platform/system/system_info.h"
#include "platform/window/display_modes.h"
#include "platform/window/sdl_init.h"

namespace {

using platform::system::CpuidResult;

// Global because GetProcessorInfo is handed a plain function, which cannot carry the scripted
// values itself.
std::map<uint32_t, CpuidResult> g_leaves;
// A leaf that is not scripted reads as all zeros.
CpuidResult Scripted(uint32_t leaf) { return g_leaves.count(leaf) ? g_leaves[leaf] : CpuidResult{}; }

// Packs four characters in memory order, so on a little-endian machine the first is the lowest
// byte, as the processor returns its texts.
uint32_t Word(const char* four)
{
  uint32_t v = 0;
  std::memcpy(&v, four, 4);
  return v;
}

TEST(SystemInfo, ProcessorFeaturesVendorAndBrand)
{
  // Vendor "GenuineIntel" is EBX, EDX, ECX; every feature bit set on leaf 1 and 7.
  const CpuidResult leaf1{0x000906EA, 0, (1u << 0) | (1u << 9) | (1u << 19) | (1u << 20) | (1u << 28),
                          (1u << 23) | (1u << 25) | (1u << 26)};
  // Leaf 1 gives eight feature bits and leaf 7 one, AVX2: together 0x1FF. With 6 as the highest
  // leaf, leaf 7 must not be asked although it is scripted, which leaves 0x0FF.
  const struct {
    const char* what;
    uint32_t maxLeaf;
    uint32_t maxExtended;
    int features;
    const char* brand;
  } cases[] = {
      {"all", 7, 0x80000004u, 0x1FF, "Brand CPU"},
      {"no leaf 7: no AVX2", 6, 0x80000004u, 0x0FF, "Brand CPU"},
      {"extended leaves stop short: no brand", 7, 0x80000003u, 0x1FF, ""},
  };
  for (const auto& c : cases) {
    // The registers stand in the order EAX, EBX, ECX, EDX, so "ntel" comes before "ineI" here. The
    // brand ends at the NUL after "U"; the "junk" of the next leaf must not show.
    g_leaves = {{0, {c.maxLeaf, Word("Genu"), Word("ntel"), Word("ineI")}},
                {1, leaf1},
                {7, {0, 1u << 5, 0, 0}},
                {0x80000000u, {c.maxExtended, 0, 0, 0}},
                {0x80000002u, {Word("Bran"), Word("d CP"), Word("U\0\0\0"), 0}},
                {0x80000003u, {Word("junk"), 0, 0, 0}},
                {0x80000004u, {}}};
    const auto info = platform::system::GetProcessorInfo(&Scripted);
    EXPECT_EQ(info.vendor, "GenuineIntel") << c.what;
    EXPECT_EQ(info.signature, 0x000906EA) << c.what;
    EXPECT_EQ(info.features, c.features) << c.what;
    EXPECT_EQ(info.brand, c.brand) << c.what;
  }
}

TEST(SystemInfo, MemorySizesInWholeMiB)
{
  int32_t total = -1, used = -1;
  // Used is total less available, not less free: 8388608 - 3145727 = 5242881 kB, or 5120 MiB and 1
  // KiB. Rounding the available size down first would give 5121.
  ASSERT_TRUE(platform::system::ParseMemorySizeMB(
      "MemTotal:        8388608 kB\nMemFree:  1 kB\nMemAvailable:    3145727 kB\n", total, used));
  EXPECT_EQ(total, 8192);
  EXPECT_EQ(used, 5120) << "3 GiB less one KiB free: the used remainder is dropped";
  // Without MemAvailable there is no used size to work out, so the text is refused.
  EXPECT_FALSE(platform::system::ParseMemorySizeMB("MemTotal: 1 kB\n", total, used));
  EXPECT_TRUE(platform::system::GetMemorySizeMB(total, used));
  EXPECT_GT(total, 0);
  EXPECT_EQ(platform::system::GetOSVersionText().rfind("Linux ", 0), 0u);
  EXPECT_GT(platform::system::GetWorkingSetSizeMB(), 0) << "a sanitized test process holds megabytes";
}

TEST(SystemInfo, NoWindowsVersionHoldsAndOnlyServicePackZero)
{
  for (auto [major, minor] : {std::pair{5, 1}, {6, 1}, {10, 0}, {0, 0}}) {
    EXPECT_FALSE(platform::system::IsWindowsVersion(major, minor)) << major << "." << minor;
  }
  EXPECT_TRUE(platform::system::IsServicePack(0));
  EXPECT_FALSE(platform::system::IsServicePack(1));
}

// Video must be up before the desktop mode is asked for. The text has the form "1920 x 1080
// (32bpp)".
TEST(SystemInfo, DisplayModeTextIsTheDesktopMode)
{
  ASSERT_TRUE(platform::window::InitVideo());
  auto& modes = platform::window::SystemDisplayModes();
  int width = 0, height = 0;
  modes.GetDesktopSize(width, height);
  std::string expected = std::to_string(width);
  expected += " x ";
  expected += std::to_string(height);
  expected += " (";
  expected += std::to_string(modes.GetDesktopBitsPerPixel());
  expected += "bpp)";
  EXPECT_EQ(platform::system::GetDisplayModeText(), expected);
  platform::window::ShutdownVideo();
}

}  // namespace
