// links: vm testsupport_fakes platform z
// Resume snapshots of a machine holding 100,000 pages (strings, int arrays, struct
// objects): building the image, saving it compressed to a file, loading it from a memory
// slot and from that file, against zlib level 1 / inflate run directly on the same bytes,
// warm and on a trimmed heap. Rates are MB/s of the uncompressed image. Before timing, a
// save loaded back must give the saved image, and zlib's round trip the image.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "bench/output_check.h"
#include "bench/page_faults.h"
#include "bench/ratio_reporter.h"
#include "platform/fs/replace_file.h"
#include "testsupport/fakes/machine_runner.h"
#include "testsupport/fakes/resume_image_builder.h"
#include "vm/save/resume.h"
#include "vm/save/resume_format.h"
#include "vm/save/resume_manager.h"

namespace {

using namespace korv43vm;

constexpr int kPages = 100000;
const std::string kKey = "KEY1";

testsupport::fakes::MachineRunner& Runner()
{
  static std::unique_ptr<testsupport::fakes::MachineRunner> run = [] {
    auto r = std::make_unique<testsupport::fakes::MachineRunner>();
    r->SetProgram(testsupport::fakes::Listing({}));
    r->InitAndRun();
    CHelvoVM& vm = r->Machine();
    CPageManager& pm = vm.Pages();
    int32_t pt = -1;
    const auto& structs = *vm.Program().structs;
    for (size_t s = 0; s < structs.size(); ++s)
      if (structs[s].name == "Pt") pt = int32_t(s);
    // Counting walks the whole table, so it is done only while freed numbers remain to
    // be reused; once there are none, every new page grows the table by one.
    int32_t live = pm.CountPages();
    for (int i = 0; live < kPages; ++i) {
      const bool noHoles = size_t(live) == pm.TableSize();
      switch (i % 3) {
      case 0: pm.CreateStringPage(("text of page " + std::to_string(i)).c_str()); break;
      case 1: {
        const int32_t a = pm.CreateArrayPage(14, -1);
        const int32_t size = 16;
        pm.GetPage(a)->AllocArray(1, &size, false);
        for (int k = 0; k < size; ++k) pm.GetPage(a)->SetSlot(k, i * k);
        break;
      }
      default: pm.CreateStructPage(pt, false); break;
      }
      live = noHoles ? int32_t(pm.TableSize()) : pm.CountPages();
    }
    vm.JumpTo((*vm.Program().functions)[0].address);
    return r;
  }();
  return *run;
}

std::vector<uint8_t>& Image()
{
  static std::vector<uint8_t> image = [] {
    std::vector<uint8_t> out;
    WriteResumeImage(Runner().Machine(), kKey, {}, out);
    return out;
  }();
  return image;
}

void Rate(benchmark::State& state) { state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Image().size())); }

// Arg 1 runs each iteration on a trimmed heap: what earlier runs freed goes back to the
// system, so large buffers are faulted in again as on a save after a busy scene.
void Prepare(benchmark::State& state)
{
  if (state.range(0) == 0) return;
  state.PauseTiming();
  malloc_trim(0);
  state.ResumeTiming();
}

std::string FilePath(const char* name) { return (Runner().Folder() / name).string(); }

void BuildImage(benchmark::State& state)
{
  Image();  // the machine is filled once, outside the timing
  std::vector<uint8_t> out;
  for (auto _ : state) {
    Prepare(state);
    WriteResumeImage(Runner().Machine(), kKey, {}, out);
    benchmark::DoNotOptimize(out.data());
  }
  Rate(state);
}

void SaveFile(benchmark::State& state)
{
  CHelvoVM& vm = Runner().Machine();
  CResume resume;
  for (auto _ : state) {
    Prepare(state);
    if (!resume.Save(Runner().Folder().string(), "bench.rsm", vm, kKey, vm.ResumeStore()))
      state.SkipWithError("save failed");
  }
  Rate(state);
}

void LoadMemory(benchmark::State& state)
{
  CHelvoVM& vm = Runner().Machine();
  const std::string folder = Runner().Folder().string();
  vm.ResumeStore().Save(folder, "<memory>bench", Image(), false);
  CResume resume;
  long faults = 0;
  for (auto _ : state) {
    Prepare(state);
    const long before = MinorPageFaults();
    if (!resume.Load(folder, "<memory>bench", vm, kKey, vm.ResumeStore())) state.SkipWithError("load failed");
    faults += MinorPageFaults() - before;
  }
  state.counters["faults"] = benchmark::Counter(double(faults), benchmark::Counter::kAvgIterations);
  Rate(state);
}

void LoadFile(benchmark::State& state)
{
  CHelvoVM& vm = Runner().Machine();
  const std::string folder = Runner().Folder().string();
  vm.ResumeStore().Save(folder, "bench2.rsm", Image(), true);
  CResume resume;
  long faults = 0;
  for (auto _ : state) {
    Prepare(state);
    const long before = MinorPageFaults();
    if (!resume.Load(folder, "bench2.rsm", vm, kKey, vm.ResumeStore())) state.SkipWithError("load failed");
    faults += MinorPageFaults() - before;
  }
  state.counters["faults"] = benchmark::Counter(double(faults), benchmark::Counter::kAvgIterations);
  Rate(state);
}

// The floor of a save: zlib level 1 of the finished image into a held buffer and the same
// whole-file replacement (temporary file, flush, rename) the save uses. Building the image
// from the machine is not part of it.
void RawZlibCompress(benchmark::State& state)
{
  const auto& in = Image();
  std::vector<uint8_t> out(compressBound(uLong(in.size())));
  const std::string path = FilePath("raw.rsm");
  for (auto _ : state) {
    Prepare(state);
    uLongf n = uLongf(out.size());
    compress2(out.data(), &n, in.data(), uLong(in.size()), 1);
    if (!platform::fs::ReplaceFile(path, out.data(), n)) state.SkipWithError("write failed");
  }
  Rate(state);
}

// The floor of a load from a file: reading the packed file whole and inflating it into a
// buffer allocated for each run. Building the pages is not part of it.
void RawZlibInflate(benchmark::State& state)
{
  const auto& in = Image();
  std::vector<uint8_t> packed(compressBound(uLong(in.size())));
  uLongf n = uLongf(packed.size());
  compress2(packed.data(), &n, in.data(), uLong(in.size()), 1);
  packed.resize(n);
  const std::string path = FilePath("raw2.rsm");
  if (!platform::fs::ReplaceFile(path, packed.data(), packed.size())) state.SkipWithError("write failed");
  long faults = 0;
  for (auto _ : state) {
    Prepare(state);
    const long before = MinorPageFaults();
    std::ifstream file(path, std::ios::binary);
    // Heap blocks not cleared first: the read and the inflate fill them.
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[packed.size()]);
    file.read(reinterpret_cast<char*>(bytes.get()), std::streamsize(packed.size()));
    std::unique_ptr<uint8_t[]> out(new uint8_t[in.size()]);
    uLongf m = uLongf(in.size());
    uncompress(out.get(), &m, bytes.get(), uLong(packed.size()));
    benchmark::DoNotOptimize(out.get());
    faults += MinorPageFaults() - before;
  }
  state.counters["faults"] = benchmark::Counter(double(faults), benchmark::Counter::kAvgIterations);
  Rate(state);
}

// The same with the packed file and the image read into buffers kept between runs, as the
// resume store keeps its own.
void RawZlibInflateKept(benchmark::State& state)
{
  const auto& in = Image();
  std::vector<uint8_t> packed(compressBound(uLong(in.size())));
  uLongf n = uLongf(packed.size());
  compress2(packed.data(), &n, in.data(), uLong(in.size()), 1);
  packed.resize(n);
  const std::string path = FilePath("raw3.rsm");
  if (!platform::fs::ReplaceFile(path, packed.data(), packed.size())) state.SkipWithError("write failed");
  std::vector<uint8_t> bytes(packed.size());
  std::vector<uint8_t> out(in.size());
  long faults = 0;
  for (auto _ : state) {
    Prepare(state);
    const long before = MinorPageFaults();
    std::ifstream file(path, std::ios::binary);
    file.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    uLongf m = uLongf(out.size());
    uncompress(out.data(), &m, bytes.data(), uLong(bytes.size()));
    benchmark::DoNotOptimize(out.data());
    faults += MinorPageFaults() - before;
  }
  state.counters["faults"] = benchmark::Counter(double(faults), benchmark::Counter::kAvgIterations);
  Rate(state);
}

// A save to a file loaded back must make the machine whose image is the one saved (but for
// one word, the page serial counter), and zlib's level-1 round trip give the image back.
void CheckOutputs()
{
  CHelvoVM& vm = Runner().Machine();
  const uint64_t image = bench::Hash(Image().data(), Image().size());
  CResume resume;
  const std::string folder = Runner().Folder().string();
  bench::Require(resume.Save(folder, "check.rsm", vm, kKey, vm.ResumeStore()), "the save failed");
  bench::Require(resume.Load(folder, "check.rsm", vm, kKey, vm.ResumeStore()), "the load failed");
  std::vector<uint8_t> again;
  WriteResumeImage(vm, kKey, {}, again);
  // The page serial counter is the one word allowed to differ: the load counts on from the
  // serials it gave the pages it made rather than taking the saved counter back.
  bench::RequireSame(again.size(), Image().size(), "the loaded machine's image size / the saved one's");
  size_t differing = 0, first = again.size();
  for (size_t k = 0; k < again.size(); ++k)
    if (again[k] != Image()[k]) ++differing, first = std::min(first, k);
  bench::Require(
      differing == 0 || (differing <= 4 && again.size() - first >= 4 && first / 4 == (first + differing - 1) / 4),
      "the loaded machine's image differs from the saved one in " + std::to_string(differing) + " bytes");
  std::vector<uint8_t> packed(compressBound(uLong(Image().size())));
  uLongf n = uLongf(packed.size());
  compress2(packed.data(), &n, Image().data(), uLong(Image().size()), 1);
  std::vector<uint8_t> out(Image().size());
  uLongf m = uLongf(out.size());
  bench::Require(uncompress(out.data(), &m, packed.data(), n) == Z_OK && m == out.size(), "zlib's round trip failed");
  bench::RequireSame(bench::Hash(out.data(), out.size()), image, "zlib's round trip / the image");
  bench::Checked("a save loaded back gives the saved machine's image; zlib's round trip gives the image");
}

void Repeat(benchmark::internal::Benchmark* b) { b->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(0.3); }

BENCHMARK(BuildImage)->Apply(Repeat);
BENCHMARK(SaveFile)->Apply(Repeat);
BENCHMARK(RawZlibCompress)->Apply(Repeat);
BENCHMARK(LoadMemory)->Apply(Repeat);
BENCHMARK(LoadFile)->Apply(Repeat);
BENCHMARK(RawZlibInflate)->Apply(Repeat);
BENCHMARK(RawZlibInflateKept)->Apply(Repeat);

}  // namespace

int main(int argc, char** argv)
{
  CheckOutputs();
  bench::Initialize(&argc, argv, 5);
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nsave / (level-1 compress of the finished image + the same file replacement); goal 1.15:\n");
  reporter.PrintMinMedianRatio("save warm", "SaveFile/0", "RawZlibCompress/0");
  reporter.PrintMinMedianRatio("save cold (trimmed heap)", "SaveFile/1", "RawZlibCompress/1");
  std::printf("load / (reading the packed file + inflate into a new buffer); goal 1.4:\n");
  reporter.PrintMinMedianRatio("load from file warm", "LoadFile/0", "RawZlibInflate/0");
  reporter.PrintMinMedianRatio("load from file cold", "LoadFile/1", "RawZlibInflate/1");
  std::printf("load / (the same into buffers kept between runs, as the resume store keeps its own):\n");
  reporter.PrintMinMedianRatio("load from file warm, kept", "LoadFile/0", "RawZlibInflateKept/0");
  reporter.PrintMinMedianRatio("load from file cold, kept", "LoadFile/1", "RawZlibInflateKept/1");
  std::printf("  (a memory slot holds the image unpacked: its load has no inflate)\n");
  reporter.PrintMinMedianRatio("load from memory warm", "LoadMemory/0", "RawZlibInflate/0");
  benchmark::Shutdown();
  return 0;
}
