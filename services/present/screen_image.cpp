// Screen images: the captured view, cropped, written as a 24-bit bottom-up BMP file.
#include <algorithm>
#include <cstring>

#include "foundation/common/path_text.h"
#include "foundation/desktop/pixel_surface.h"
#include "foundation/filesystem/file_functions.h"
#include "services/present/surface_updater.h"

namespace korv40 {
namespace {

// Low byte first, because BMP fields are little-endian whatever the host's own order.
void PutU16(std::string& out, uint16_t v)
{
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

void PutU32(std::string& out, uint32_t v)
{
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

ScreenCapturer& Capturer()
{
  static ScreenCapturer capturer;
  return capturer;
}

}  // namespace

void SetScreenCapturer(ScreenCapturer capturer) { Capturer() = std::move(capturer); }

// The rectangle is in view pixels. One that equals the view or misses it entirely saves the whole
// view, as does a failure to create the cropped surface; otherwise only the part inside the view
// is saved.
bool CSurfaceUpdater::SaveScreenImage(const std::string& systemPath, int x, int y, int width, int height)
{
  if (width < 1 || height < 1 || !Capturer()) return false;
  desktop::CPixelSurface full;
  if (!full.Create(m_viewWidth, m_viewHeight, 32) || !Capturer()(full)) return false;

  const bool whole = x == 0 && y == 0 && width == m_viewWidth && height == m_viewHeight;
  // The sums are widened to 64 bits so that a large x + width cannot overflow an int.
  if (!whole && x<m_viewWidth&& static_cast<int64_t>(x) + width> 0 &&
      y<m_viewHeight&& static_cast<int64_t>(y) + height> 0) {
    int x0 = std::max(x, 0);
    int y0 = std::max(y, 0);
    // Clips to the view: x = -10 and width = 100 in a 640-pixel view give x0 = 0 and w = min(90,
    // 640) - 0 = 90.
    int w = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(x) + width, m_viewWidth) - x0);
    int h = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(y) + height, m_viewHeight) - y0);
    desktop::CPixelSurface part;
    if (part.Create(w, h, 32)) {
      for (int row = 0; row < h; ++row) {
        std::memcpy(part.GetPixelAddress(0, row), full.GetPixelAddress(x0, y0 + row), static_cast<size_t>(w) * 4);
      }
      return WriteBmpFile(systemPath, part);
    }
  }
  return WriteBmpFile(systemPath, full);
}

bool WriteBmpFile(const std::string& systemPath, const desktop::CPixelSurface& surface)
{
  const int width = surface.GetWidth();
  const int height = surface.GetHeight();
  const int bpp = surface.GetBitsPerPixel();
  if (width <= 0 || height <= 0 || (bpp != 24 && bpp != 32)) return false;
  // BMP rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes 16.
  const uint64_t rowBytes = (static_cast<uint64_t>(width) * 3 + 3) & ~uint64_t{3};
  const uint64_t imageBytes = rowBytes * static_cast<uint64_t>(height);
  // 54 is the 14-byte file header plus the 40-byte info header. The limit keeps the file size
  // within a signed 32-bit value.
  if (imageBytes > 0x7FFFFFFFu - 54) return false;

  std::string out;
  out.reserve(static_cast<size_t>(imageBytes) + 54);
  out += "BM";
  PutU32(out, static_cast<uint32_t>(imageBytes + 54));
  PutU32(out, 0);
  PutU32(out, 54);
  PutU32(out, 40);
  PutU32(out, static_cast<uint32_t>(width));
  // A positive height means the rows are stored bottom-up, which is why the loop below starts at
  // the last row.
  PutU32(out, static_cast<uint32_t>(height));
  PutU16(out, 1);
  PutU16(out, 24);
  PutU32(out, 0);
  PutU32(out, static_cast<uint32_t>(imageBytes));
  out.append(16, '\0');

  // The pixels are only read, despite the cast.
  auto& s = const_cast<desktop::CPixelSurface&>(surface);
  for (int row = height - 1; row >= 0; --row) {
    const auto* p = static_cast<const uint8_t*>(s.GetPixelAddress(0, row));
    if (!p) return false;
    size_t start = out.size();
    if (bpp == 24) {
      out.append(reinterpret_cast<const char*>(p), static_cast<size_t>(width) * 3);
    } else {
      // Reverses the first three bytes of each pixel and drops the fourth; 24-bit rows are copied
      // with their byte order unchanged.
      for (int i = 0; i < width; ++i, p += 4) {
        out.push_back(static_cast<char>(p[2]));
        out.push_back(static_cast<char>(p[1]));
        out.push_back(static_cast<char>(p[0]));
      }
    }
    out.append(static_cast<size_t>(rowBytes) - (out.size() - start), '\0');
  }
  // The whole image is in memory by now, so an unreadable row has already returned without
  // touching the disk.
  const std::string folder = common::GetParentFolder(systemPath);
  if (!folder.empty()) filesystem::CreateFolderTree(folder);
  return filesystem::WriteWholeFile(systemPath, out);
}

}  // namespace korv40
