/*
 * Checks two RGBA pictures byte by byte against a tolerance. Both are first copied into tightly
 * packed rows, so a single index addresses the same channel in each and the pitches may differ.
 * The pass that looks for the first bad byte also builds the difference picture, which is written
 * out with the other two only on failure.
 */
#include "testsupport/gpu/golden_compare.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "platform/image/png_codec.h"

namespace testsupport::gpu {
namespace {

void WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height)
{
  platform::image::PngPicture p;
  p.width = static_cast<uint32_t>(width);
  p.height = static_cast<uint32_t>(height);
  p.rows = rgba;
  std::vector<uint8_t> file = platform::image::EncodePng(p);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
}

// Drops whatever lies between width * 4 and pitch at the end of a row, so padding bytes never
// count as differences.
std::vector<uint8_t> Packed(const PixelView& v)
{
  std::vector<uint8_t> rows(static_cast<size_t>(v.width) * v.height * 4);
  for (int y = 0; y < v.height; ++y)
    std::copy_n(v.bytes + static_cast<size_t>(y) * v.pitch, v.width * 4,
                rows.begin() + static_cast<ptrdiff_t>(y) * v.width * 4);
  return rows;
}

}  // namespace

::testing::AssertionResult ComparePixels(const std::string& name, const PixelView& actual, const PixelView& expected,
                                         int tolerance)
{
  // Must come before the byte loop, which indexes both copies by the size of the first.
  if (actual.width != expected.width || actual.height != expected.height)
    return ::testing::AssertionFailure() << name << ": size " << actual.width << "x" << actual.height << ", expected "
                                         << expected.width << "x" << expected.height;
  std::vector<uint8_t> a = Packed(actual);
  std::vector<uint8_t> e = Packed(expected);
  std::vector<uint8_t> diff(a.size());
  long firstBad = -1;
  int worst = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    // Alpha takes part in the comparison although the difference picture shows it as 255. A colour
    // step of 1 becomes 64, and steps of 4 or more saturate at 255.
    int d = std::abs(int(a[i]) - int(e[i]));
    // Differences stretched so that a one-step error is still visible; alpha opaque.
    diff[i] = (i % 4 == 3) ? 255 : static_cast<uint8_t>(d * 64 > 255 ? 255 : d * 64);
    if (d > tolerance && firstBad < 0) firstBad = static_cast<long>(i);
    if (d > worst) worst = d;
  }
  if (firstBad < 0) return ::testing::AssertionSuccess();
  WritePng(name + ".actual.png", a, actual.width, actual.height);
  WritePng(name + ".expected.png", e, actual.width, actual.height);
  WritePng(name + ".diff.png", diff, actual.width, actual.height);
  // From byte index to pixel: at width 10, byte 93 belongs to pixel 23, which is x = 3, y = 2, and
  // its four channels start at byte 92.
  long pixel = firstBad / 4;
  int x = static_cast<int>(pixel % actual.width);
  int y = static_cast<int>(pixel / actual.width);
  size_t at = static_cast<size_t>(pixel) * 4;
  char rgba[128];
  std::snprintf(rgba, sizeof rgba, "(%d,%d,%d,%d) vs expected (%d,%d,%d,%d)", a[at], a[at + 1], a[at + 2], a[at + 3],
                e[at], e[at + 1], e[at + 2], e[at + 3]);
  return ::testing::AssertionFailure() << name << ": first pixel off by more than " << tolerance << " at (" << x << ", "
                                       << y << "): " << rgba << "; largest difference " << worst
                                       << "; pictures written as " << name << ".{actual,expected,diff}.png";
}

}  // namespace testsupport::gpu
