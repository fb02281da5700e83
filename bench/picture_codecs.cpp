// links: graphics testsupport ZLIB::ZLIB
// pkg-config: libpng
// Decoding a 1280 x 720 QNT against the raw inflate of its two streams, and a PNG of the
// same picture against libpng's own read of it; encoding a QNT against deflating the
// same planes. Before timing, every decode must give the picture's pixels (ours, and
// libpng's), and the raw inflate the QNT's full planes. Ratios (our time / peer time) are
// printed after the table.
#include <benchmark/benchmark.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "bench/output_check.h"
#include "bench/ratio_reporter.h"
#include "graphics/decodecg/decode_png.h"
#include "graphics/decodecg/decode_qnt.h"
#include "graphics/surfacefactory/surface_factory.h"
#include "testsupport/writers/picture_files.h"

namespace {

using namespace testsupport::writers;

// A picture like a game's background: gradients and edges with a little noise.
const Picture& Scene()
{
  // Built on the first call and kept, so both encoded files and every check refer to the same
  // pixels.
  static const Picture p = [] {
    Picture q = GradientPicture(1280, 720);
    const Picture noise = RandomPicture(1280, 720, 7);
    // The mask keeps the noise to 0-3 per byte, alpha included. The cast wraps rather than
    // saturates: a byte of 254 with noise 3 becomes 1.
    for (size_t i = 0; i < q.rgba.size(); ++i) q.rgba[i] = static_cast<uint8_t>(q.rgba[i] + (noise.rgba[i] & 3));
    return q;
  }();
  return p;
}

const std::vector<uint8_t>& QntFile()
{
  static const std::vector<uint8_t> file = WriteQnt(Scene());
  return file;
}

const std::vector<uint8_t>& PngFile()
{
  static const std::vector<uint8_t> file = WritePng(Scene(), {6, 8});
  return file;
}

surfacefactory::CSurfaceFactory& Factory()
{
  // Held by a pointer that is never deleted, so no static destructor can run ahead of a surface
  // still in use.
  static auto* f = new surfacefactory::CSurfaceFactory;
  return *f;
}

void QntDecode(benchmark::State& state)
{
  // Fetched before the loop, which keeps the encoding out of the timed passes.
  const auto& file = QntFile();
  for (auto _ : state) {
    // A new result each pass, so making and destroying it counts towards the decode's time.
    decodecg::DecodedPicture out;
    benchmark::DoNotOptimize(decodecg::CDecodeQNT(Factory()).Decode(file, out));
  }
  // Counts compressed file bytes, as the raw inflate row does, so the two rates compare directly.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size()));
}

void InflateOnce(const uint8_t* data, size_t size, std::vector<uint8_t>& out)
{
  // Zeroed fields give zlib its default allocators and an empty input, which inflateInit reads
  // before the buffers are set below.
  z_stream s{};
  inflateInit(&s);
  s.next_in = const_cast<Bytef*>(data);
  s.avail_in = static_cast<uInt>(size);
  s.next_out = out.data();
  s.avail_out = static_cast<uInt>(out.size());
  // Z_FINISH inflates the whole stream in one call, which needs `out` to hold all of it. The
  // status is not looked at here; CheckOutputs tests it on the same streams and plane sizes.
  benchmark::DoNotOptimize(inflate(&s, Z_FINISH));
  inflateEnd(&s);
}

void QntRawInflate(benchmark::State& state)
{
  const auto& file = QntFile();
  int32_t colorSize, alphaSize;
  // The two compressed sizes sit at bytes 36 and 40 and are copied in the host's byte order. The
  // colour stream starts at byte 68 and the alpha stream follows it directly.
  std::memcpy(&colorSize, file.data() + 36, 4);
  std::memcpy(&alphaSize, file.data() + 40, 4);
  // Three colour bytes and one alpha byte per pixel: 2,764,800 and 921,600 bytes, allocated once
  // outside the timing.
  std::vector<uint8_t> color(1280 * 720 * 3), alpha(1280 * 720);
  for (auto _ : state) {
    InflateOnce(file.data() + 68, static_cast<size_t>(colorSize), color);
    InflateOnce(file.data() + 68 + colorSize, static_cast<size_t>(alphaSize), alpha);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size()));
}

void PngDecode(benchmark::State& state)
{
  const auto& file = PngFile();
  for (auto _ : state) {
    decodecg::DecodedPicture out;
    benchmark::DoNotOptimize(decodecg::CDecodePNG(Factory()).Decode(file, out));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size()));
}

// libpng's simplified reader straight into one buffer: the floor of any PNG decode.
void PngLibpngRead(benchmark::State& state)
{
  const auto& file = PngFile();
  std::vector<uint8_t> pixels(1280 * 720 * 4);
  for (auto _ : state) {
    png_image image{};
    // libpng requires the version to be set, and the rest zeroed, before the read begins.
    image.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_memory(&image, file.data(), file.size());
    // Must come after the begin call, which fills in the file's own format; overwriting it asks
    // for 8-bit RGBA output.
    image.format = PNG_FORMAT_RGBA;
    // A row stride of 0 means tightly packed rows, here 5,120 bytes. Finishing also frees the
    // reader's state, so each pass has to begin again.
    benchmark::DoNotOptimize(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size()));
}

// How many of the picture's pixels `rgba` (RGBA, or BGRA when `bgra`, rows `pitch` apart) shows.
int64_t SamePixels(const uint8_t* pixels, ptrdiff_t pitch, bool bgra)
{
  const Picture& want = Scene();
  int64_t same = 0;
  for (int y = 0; y < want.height; ++y)
    for (int x = 0; x < want.width; ++x) {
      const uint8_t* w = want.At(x, y);
      const uint8_t* g = pixels + y * pitch + x * 4;
      // Only red and blue trade places between the two orders; green and alpha stay at bytes 1 and
      // 3. The comparison adds 1 for a pixel whose four bytes all match, otherwise 0.
      same += (bgra ? g[0] == w[2] && g[2] == w[0] : g[0] == w[0] && g[2] == w[2]) && g[1] == w[1] && g[3] == w[3];
    }
  return same;
}

void CheckOutputs()
{
  const int64_t all = int64_t{Scene().width} * Scene().height;
  for (const bool png : {false, true}) {
    decodecg::DecodedPicture out;
    const bool ok = png ? decodecg::CDecodePNG(Factory()).Decode(PngFile(), out)
                        : decodecg::CDecodeQNT(Factory()).Decode(QntFile(), out);
    bench::Require(ok && out.surface, png ? "the PNG does not decode" : "the QNT does not decode");
    // Borrowed from `out`, so it is valid only within this pass of the loop.
    ISurface* s = out.surface.Get();
    // Either channel order is accepted, but one order alone must match all 921,600 pixels; a
    // mixture of both falls short.
    const int64_t same = std::max(SamePixels(s->GetPixelAddress(0, 0), s->GetPitch(), true),
                                  SamePixels(s->GetPixelAddress(0, 0), s->GetPitch(), false));
    bench::RequireSame(same, all, png ? "PNG decode: the picture's pixels" : "QNT decode: the picture's pixels");
  }
  std::vector<uint8_t> pixels(1280 * 720 * 4);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  png_image_begin_read_from_memory(&image, PngFile().data(), PngFile().size());
  image.format = PNG_FORMAT_RGBA;
  bench::Require(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0, "libpng's read failed");
  bench::RequireSame(SamePixels(pixels.data(), 1280 * 4, false), all, "libpng read: the picture's pixels");
  const auto& file = QntFile();
  int32_t colorSize, alphaSize;
  std::memcpy(&colorSize, file.data() + 36, 4);
  std::memcpy(&alphaSize, file.data() + 40, 4);
  for (const bool alpha : {false, true}) {
    std::vector<uint8_t> plane(alpha ? 1280 * 720 : 1280 * 720 * 3);
    z_stream z{};
    inflateInit(&z);
    z.next_in = const_cast<Bytef*>(file.data() + 68 + (alpha ? colorSize : 0));
    z.avail_in = static_cast<uInt>(alpha ? alphaSize : colorSize);
    z.next_out = plane.data();
    z.avail_out = static_cast<uInt>(plane.size());
    const int status = inflate(&z, Z_FINISH);
    inflateEnd(&z);
    // Z_STREAM_END shows the stream ended with its checksum intact, and no output space left shows
    // it filled the plane exactly. A short plane would leave space over, and a long one would not
    // reach the end.
    bench::Require(status == Z_STREAM_END && z.avail_out == 0, "raw inflate: a QNT plane is not whole");
  }
  bench::Checked("QNT, PNG and libpng decodes give the picture; the raw inflates fill both planes");
}

}  // namespace

// These function names become the row names that main passes to PrintRatio, so a rename has to be
// made in both places.
BENCHMARK(QntDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(QntRawInflate)->Unit(benchmark::kMillisecond);
BENCHMARK(PngDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(PngLibpngRead)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
  // Running the checks first also builds the cached picture and files, before any benchmark asks
  // for them.
  CheckOutputs();
  bench::Initialize(&argc, argv, 3);
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n1280 x 720 pictures (QNT %zu bytes, PNG %zu bytes), our time / peer time (goal 1.5 or less):\n",
              QntFile().size(), PngFile().size());
  reporter.PrintRatio("QNT decode / raw inflate", "QntDecode", "QntRawInflate");
  reporter.PrintRatio("PNG decode / libpng read", "PngDecode", "PngLibpngRead");
  benchmark::Shutdown();
  return 0;
}
