// links: engine3d_data testsupport foundation z
// Reading every entry of a 3D archive of about 50 MB of zlib blocks through the loader,
// against zlib's own inflate of the same blocks after reading them from the same file
// with pread (the peer knows where each block is and trusts its sizes; the loader looks
// each name up, opens the file per entry as it must, and checks every size). Index
// reading is outside both timings. Before timing, both sides must give every entry's
// bytes back. After the table it prints loader time / peer time.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "bench/output_check.h"
#include "bench/ratio_reporter.h"
#include "engine3d/data/oqr_loader.h"
#include "platform/fs/path.h"
#include "testsupport/writers/oqr_writer.h"

namespace {

using testsupport::writers::OQREntry;

constexpr size_t kArchiveBytes = 50u << 20;

// Model-like data that deflates at level 1 to about nine tenths: runs of a few words from
// a small vocabulary between stretches of generator bytes, entries of 16 KiB to 1 MiB.
OQREntry MakeEntry(size_t index, uint32_t& x)
{
  auto next = [&] { return x = x * 1664525u + 1013904223u; };
  OQREntry e;
  e.name = "model\\m" + std::to_string(index) + ".pol";
  e.type = 0;
  const size_t size = (16u << 10) + (next() >> 8) % (1u << 20);
  static const char* const kWords[] = {"vertex", "normal", "bone", "mesh", "uv", "face", "0.0", "1.0"};
  while (e.bytes.size() < size) {
    if (next() & 0x10000) {
      for (int i = 0; i < 24; ++i) e.bytes.push_back(static_cast<uint8_t>(next() >> 24));
    } else {
      const char* word = kWords[(next() >> 16) & 7];
      e.bytes.insert(e.bytes.end(), word, word + std::strlen(word));
    }
  }
  e.bytes.resize(size);
  return e;
}

struct SFixture {
  std::vector<OQREntry> entries;
  testsupport::writers::OQRLayout layout;
  std::filesystem::path file;
  std::string path;  // as the loader takes it
  size_t archiveSize = 0;
  size_t inflatedSize = 0;
};

SFixture& Fixture()
{
  static SFixture f = [] {
    SFixture made;
    uint32_t x = 20261217;
    std::vector<uint8_t> archive;
    // Entries are added until their deflated blocks pass the archive size.
    size_t estimate = 0;
    while (estimate < kArchiveBytes) {
      made.entries.push_back(MakeEntry(made.entries.size(), x));
      estimate += made.entries.back().bytes.size() * 93 / 100;
    }
    archive = testsupport::writers::OQRArchive(2, made.entries, &made.layout, 1);
    made.archiveSize = archive.size();
    for (const OQREntry& e : made.entries) made.inflatedSize += e.bytes.size();
    made.file = std::filesystem::temp_directory_path() / ("brenvik-bench-oqr-" + std::to_string(::getpid()) + ".red");
    std::ofstream(made.file, std::ios::binary)
        .write(reinterpret_cast<const char*>(archive.data()), static_cast<std::streamsize>(archive.size()));
    made.path = platform::fs::FromNative(made.file.string());
    return made;
  }();
  return f;
}

uint32_t LoadU32(const uint8_t* p)
{
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// The peer: every block read with pread and inflated by zlib into a buffer of its own.
// `each` sees the bytes of every entry.
template <class Each>
void PeerReadAll(int fd, const SFixture& f, Each&& each)
{
  for (size_t block : f.layout.blocks) {
    uint8_t header[16];
    if (::pread(fd, header, sizeof header, static_cast<off_t>(block)) != 16) std::abort();
    const uint32_t inflated = LoadU32(header + 8);
    const uint32_t stored = LoadU32(header + 12);
    auto stream = std::make_unique_for_overwrite<uint8_t[]>(stored);
    if (::pread(fd, stream.get(), stored, static_cast<off_t>(block + 16)) != static_cast<ssize_t>(stored)) std::abort();
    auto out = std::make_unique_for_overwrite<uint8_t[]>(inflated);
    z_stream s{};
    inflateInit(&s);
    s.next_in = stream.get();
    s.avail_in = stored;
    s.next_out = out.get();
    s.avail_out = inflated;
    const int result = inflate(&s, Z_FINISH);
    inflateEnd(&s);
    if (result != Z_STREAM_END) std::abort();
    each(out.get(), inflated);
  }
}

template <class Each>
void LoaderReadAll(engine3d::data::COQRLoader& loader, const SFixture& f, Each&& each)
{
  for (const OQREntry& e : f.entries) {
    IMemory* memory = loader.Read(e.name);
    if (!memory) std::abort();
    each(static_cast<const uint8_t*>(memory->GetData()), static_cast<size_t>(memory->GetSize()));
    memory->Release();
  }
}

void LoaderReadEveryEntry(benchmark::State& state)
{
  const SFixture& f = Fixture();
  engine3d::data::COQRLoader loader;
  if (!loader.Open(f.path)) std::abort();
  for (auto _ : state) LoaderReadAll(loader, f, [](const uint8_t* p, size_t) { benchmark::DoNotOptimize(p); });
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(f.inflatedSize));
}

void ZlibReadEveryBlock(benchmark::State& state)
{
  const SFixture& f = Fixture();
  const int fd = ::open(f.file.c_str(), O_RDONLY);
  if (fd < 0) std::abort();
  for (auto _ : state) PeerReadAll(fd, f, [](const uint8_t* p, size_t) { benchmark::DoNotOptimize(p); });
  ::close(fd);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(f.inflatedSize));
}

void CheckOutputs()
{
  const SFixture& f = Fixture();
  std::vector<uint64_t> source;
  for (const OQREntry& e : f.entries) source.push_back(bench::Hash(e.bytes.data(), e.bytes.size()));
  std::vector<uint64_t> ours;
  engine3d::data::COQRLoader loader;
  bench::Require(loader.Open(f.path), "the loader opens the archive");
  LoaderReadAll(loader, f, [&](const uint8_t* p, size_t n) { ours.push_back(bench::Hash(p, n)); });
  std::vector<uint64_t> peer;
  const int fd = ::open(f.file.c_str(), O_RDONLY);
  bench::Require(fd >= 0, "the peer opens the archive");
  PeerReadAll(fd, f, [&](const uint8_t* p, size_t n) { peer.push_back(bench::Hash(p, n)); });
  ::close(fd);
  bench::RequireSame(ours, peer, "every entry's bytes");
  bench::RequireSame(ours, source, "the loader's entries against the written ones");
  bench::Checked("both sides give every entry's bytes back");
}

}  // namespace

BENCHMARK(LoaderReadEveryEntry)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(ZlibReadEveryBlock)->Unit(benchmark::kMillisecond)->MinTime(1.0);

int main(int argc, char** argv)
{
  CheckOutputs();
  const SFixture& f = Fixture();
  bench::Initialize(&argc, argv, 5);
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nloader / zlib, reading all %zu entries of a %.1f MB archive (%.1f MB inflated):\n", f.entries.size(),
              static_cast<double>(f.archiveSize) / 1e6, static_cast<double>(f.inflatedSize) / 1e6);
  reporter.PrintRatio("read every entry / zlib + pread", "LoaderReadEveryEntry", "ZlibReadEveryBlock");
  benchmark::Shutdown();
  std::filesystem::remove(f.file);
  return 0;
}
