// links: parts_flat graphics_decodecg graphics_surfacefactory testsupport ZLIB::ZLIB
// pkg-config: libpng
// Loading a typical flat animation (about 5 MB: ten embedded PNG pictures, a library of
// zlib-packed timelines and a packed main timeline) against the floor of the same work:
// zlib's inflate of every timeline stream into a buffer of its raw size plus libpng's
// read of every picture into RGBA pixels. Our side also parses every record and keeps the
// pictures as surfaces. Both sides write into heap blocks they do not clear first. Before
// timing, every picture our side keeps must be libpng's pixels, every timeline of the
// library be there, and the peer's inflates fill their raw sizes. The ratio (our time /
// peer time) is printed after the table.
#include <benchmark/benchmark.h>
#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "bench/output_check.h"
#include "bench/picture_decoder.h"
#include "bench/ratio_reporter.h"
#include "parts/flat/flat_data.h"
#include "testsupport/flat/flat_writer.h"
#include "testsupport/writers/picture_files.h"

namespace {

namespace tf = testsupport::flat;
namespace writers = testsupport::writers;

constexpr int32_t kVersion = 12;

struct Typical {
  std::vector<uint8_t> file;
  std::vector<std::vector<uint8_t>> pictures;   // PNG files
  std::vector<std::vector<uint8_t>> timelines;  // payloads: raw size, then the stream
};

// prefix + n + suffix, built by appending: GCC 12 misreads the operator+ form at -O3.
std::string Named(const char* prefix, int n, const char* suffix = "")
{
  std::string s = prefix;
  s += std::to_string(n);
  s += suffix;
  return s;
}

tf::Timeline Animation(int layers, int frames, int seed)
{
  tf::Timeline t;
  for (int l = 0; l < layers; ++l) {
    tf::Layer layer;
    layer.name = Named("layer", l);
    layer.item = Named("pic", (l + seed) % 10, ".png");
    layer.start = l;
    for (int f = 0; f < frames; ++f) {
      tf::GraphicKey key;
      key.x = float(f * 3 + l);
      key.y = float((f * 7 + seed) % 720);
      key.rotationZ = float(f % 360);
      key.alpha = (f * 5) % 256;
      key.magnificationX = key.magnificationY = 1.0f + float(f % 10) * 0.05f;
      layer.keys.push_back(key);
    }
    t.layers.push_back(layer);
  }
  return t;
}

const Typical& Flat()
{
  static const Typical typical = [] {
    Typical t;
    std::vector<tf::Entry> library;
    for (int i = 0; i < 10; ++i) {
      writers::Picture p = writers::GradientPicture(512, 384);
      const writers::Picture noise = writers::RandomPicture(512, 384, uint32_t(i + 1));
      for (size_t b = 0; b < p.rgba.size(); ++b) p.rgba[b] = uint8_t(p.rgba[b] + (noise.rgba[b] & 15));
      t.pictures.push_back(writers::WritePng(p));
      library.push_back(tf::ImageEntry(Named("pic", i, ".png"), t.pictures.back(), kVersion, 1));
    }
    for (int i = 0; i < 8; ++i) {
      library.push_back(tf::TimelineEntry(Named("sub", i), Animation(6, 240, i), kVersion));
      t.timelines.push_back(library.back().data);
    }
    const tf::Timeline main = Animation(24, 600, 99);
    t.timelines.push_back(tf::TimelinePayload(main, kVersion));
    tf::Header header;
    header.version = kVersion;
    t.file = tf::FlatWriter().Head(header).Library(library, true).Main(main, kVersion).Take();
    return t;
  }();
  return typical;
}

void FlatLoad(benchmark::State& state)
{
  const Typical& t = Flat();
  IDecodeCG* decoder = bench::PictureDecoder();
  for (auto _ : state) {
    auto* flat = new parts::flat::CFlatData;
    if (!flat->Read(t.file, decoder)) state.SkipWithError("the flat does not read");
    benchmark::DoNotOptimize(flat->GetEndFrame());
    flat->Release();
  }
  state.SetBytesProcessed(state.iterations() * int64_t(t.file.size()));
}

void InflateAndLibpng(benchmark::State& state)
{
  const Typical& t = Flat();
  for (auto _ : state) {
    for (const auto& payload : t.timelines) {
      uint32_t raw = 0;
      std::memcpy(&raw, payload.data(), 4);
      std::unique_ptr<uint8_t[]> out(new uint8_t[raw]);  // not cleared: inflate fills it
      uLongf size = raw;
      if (uncompress(out.get(), &size, payload.data() + 4, uLong(payload.size() - 4)) != Z_OK)
        state.SkipWithError("inflate failed");
      benchmark::DoNotOptimize(out.get());
    }
    for (const auto& png : t.pictures) {
      png_image image{};
      image.version = PNG_IMAGE_VERSION;
      png_image_begin_read_from_memory(&image, png.data(), png.size());
      image.format = PNG_FORMAT_RGBA;
      std::unique_ptr<uint8_t[]> pixels(new uint8_t[PNG_IMAGE_SIZE(image)]);
      benchmark::DoNotOptimize(png_image_finish_read(&image, nullptr, pixels.get(), 0, nullptr));
    }
  }
  state.SetBytesProcessed(state.iterations() * int64_t(t.file.size()));
}

void CheckOutputs()
{
  const Typical& t = Flat();
  auto* flat = new parts::flat::CFlatData;
  bench::Require(flat->Read(t.file, bench::PictureDecoder()), "the flat does not read");
  for (int i = 0; i < 8; ++i)
    bench::Require(flat->GetTimeLine(Named("sub", i)) != nullptr, "timeline " + Named("sub", i) + " missing");
  bench::Require(flat->GetMainTimeLine() != nullptr, "the main timeline is missing");
  for (int i = 0; i < 10; ++i) {
    const std::string name = Named("pic", i, ".png");
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_memory(&image, t.pictures[size_t(i)].data(), t.pictures[size_t(i)].size());
    image.format = PNG_FORMAT_RGBA;  // the byte order the surfaces keep
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    bench::Require(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0, "libpng's read failed");
    ISurface* s = flat->FindSurface(name);
    bench::Require(s && s->GetWidth() == int(image.width) && s->GetHeight() == int(image.height), name + " not kept");
    int64_t same = 0;
    for (int y = 0; y < s->GetHeight(); ++y)
      same += std::memcmp(s->GetPixelAddress(0, y), &pixels[size_t(y) * image.width * 4], image.width * 4) == 0;
    bench::RequireSame(same, int64_t(image.height), name + ": rows equal to libpng's");
  }
  flat->Release();
  for (const auto& payload : t.timelines) {
    uint32_t raw = 0;
    std::memcpy(&raw, payload.data(), 4);
    std::vector<uint8_t> out(raw);
    uLongf size = raw;
    bench::Require(uncompress(out.data(), &size, payload.data() + 4, uLong(payload.size() - 4)) == Z_OK && size == raw,
                   "a timeline does not inflate to its raw size");
  }
  bench::Checked("every picture kept is libpng's pixels; every timeline is there and inflates whole");
}

}  // namespace

BENCHMARK(FlatLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(InflateAndLibpng)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
  CheckOutputs();
  bench::Initialize(&argc, argv, 5);
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf(
      "\nA flat of %zu bytes (10 PNG pictures, %zu packed timelines), our time / peer time (goal 1.3 or less):\n",
      Flat().file.size(), Flat().timelines.size());
  reporter.PrintRatio("flat load / inflate + libpng", "FlatLoad", "InflateAndLibpng");
  benchmark::Shutdown();
  return 0;
}
