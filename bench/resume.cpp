// links: vm testsupport_fakes z
// Resume snapshots of a machine holding 100,000 pages (strings, int arrays, struct
// objects): building the image, saving it compressed to a file, loading it from a memory
// slot and from that file, against zlib level 1 / inflate run directly on the same bytes.
// Rates are MB/s of the uncompressed image.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "testsupport/fakes/machine_runner.h"
#include "testsupport/fakes/resume_image_builder.h"
#include "vm/save/resume.h"
#include "vm/save/resume_format.h"
#include "vm/save/resume_manager.h"

namespace {

using namespace korv43vm;

constexpr int kPages = 100000;
const std::string kKey = "KEY1";

testsupport::MachineRunner& Runner()
{
  static std::unique_ptr<testsupport::MachineRunner> run = [] {
    auto r = std::make_unique<testsupport::MachineRunner>();
    r->SetProgram(resumetest::Listing({}));
    r->InitAndRun();
    CHelvoVM& vm = r->Machine();
    CPageManager& pm = vm.Pages();
    int32_t pt = -1;
    const auto& structs = *vm.Program().structs;
    for (size_t s = 0; s < structs.size(); ++s)
      if (structs[s].name == "Pt") pt = int32_t(s);
    for (int i = 0; pm.CountPages() < kPages; ++i) {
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

void BuildImage(benchmark::State& state)
{
  Image();  // the machine is filled once, outside the timing
  for (auto _ : state) {
    std::vector<uint8_t> out;
    WriteResumeImage(Runner().Machine(), kKey, {}, out);
    benchmark::DoNotOptimize(out.data());
  }
  Rate(state);
}

void SaveFile(benchmark::State& state)
{
  CHelvoVM& vm = Runner().Machine();
  CResume resume;
  for (auto _ : state) resume.Save(Runner().Folder().string(), "bench.rsm", vm, kKey, vm.ResumeStore());
  Rate(state);
}

void LoadMemory(benchmark::State& state)
{
  CHelvoVM& vm = Runner().Machine();
  const std::string folder = Runner().Folder().string();
  vm.ResumeStore().Save(folder, "<memory>bench", Image(), false);
  CResume resume;
  for (auto _ : state)
    if (!resume.Load(folder, "<memory>bench", vm, kKey, vm.ResumeStore())) state.SkipWithError("load failed");
  Rate(state);
}

void LoadFile(benchmark::State& state)
{
  CHelvoVM& vm = Runner().Machine();
  const std::string folder = Runner().Folder().string();
  vm.ResumeStore().Save(folder, "bench2.rsm", Image(), true);
  CResume resume;
  for (auto _ : state)
    if (!resume.Load(folder, "bench2.rsm", vm, kKey, vm.ResumeStore())) state.SkipWithError("load failed");
  Rate(state);
}

void RawZlibCompress(benchmark::State& state)
{
  const auto& in = Image();
  std::vector<uint8_t> out(compressBound(uLong(in.size())));
  for (auto _ : state) {
    uLongf n = uLongf(out.size());
    compress2(out.data(), &n, in.data(), uLong(in.size()), 1);
    benchmark::DoNotOptimize(out.data());
  }
  Rate(state);
}

void RawZlibInflate(benchmark::State& state)
{
  const auto& in = Image();
  std::vector<uint8_t> packed(compressBound(uLong(in.size())));
  uLongf n = uLongf(packed.size());
  compress2(packed.data(), &n, in.data(), uLong(in.size()), 1);
  std::vector<uint8_t> out(in.size());
  for (auto _ : state) {
    uLongf m = uLongf(out.size());
    uncompress(out.data(), &m, packed.data(), n);
    benchmark::DoNotOptimize(out.data());
  }
  Rate(state);
}

BENCHMARK(BuildImage)->Unit(benchmark::kMillisecond);
BENCHMARK(SaveFile)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadFile)->Unit(benchmark::kMillisecond);
BENCHMARK(RawZlibCompress)->Unit(benchmark::kMillisecond);
BENCHMARK(RawZlibInflate)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
