// links: datafiles testsupport
// Opening an archive of 100,000 entries, and looking up 1,000,000 names in it. Before timing,
// both versions must open with every entry, and each name looked up be found exactly when
// the archive holds it (another extension or case allowed).
#include "bench/bench_main.h"
#include "bench/output_check.h"
#include "datafiles/opkfactory/opkfile.h"
#include "foundation/filesystem/file_path.h"
#include "testsupport/archive/opk_writer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kEntries = 100000;
constexpr int kLookups = 1000000;

std::string EntryName(int i)
{
  char name[64];
  std::snprintf(name, sizeof name, "cg/ev%02d/Scene_%06d.png", i % 37, i);
  return name;
}

// Writes both versions once into a temporary start directory.
const std::filesystem::path& Folder()
{
  static const std::filesystem::path folder = [] {
    auto dir = std::filesystem::temp_directory_path() / "brenvik-bench-archive";
    std::filesystem::create_directories(dir);
    testsupport::archive::SArchiveLayout layout;
    for (int i = 0; i < kEntries; ++i) layout.entries.push_back({EntryName(i), {static_cast<uint8_t>(i)}});
    testsupport::archive::WriteBytes((dir / "big2.opk").string(), testsupport::archive::WriteArchiveV2(layout));
    testsupport::archive::WriteBytes((dir / "big3.opk").string(), testsupport::archive::WriteArchiveV3(layout));
    filesystem::CFilePath::InitStartDirectory(dir.string());
    return dir;
  }();
  return folder;
}

void Open(benchmark::State& state, const char* archive)
{
  Folder();
  for (auto _ : state) {
    auto* set = new opkfactory::COPKFile();
    if (!set->AddArchive(archive) || set->GetCount() != kEntries) state.SkipWithError("open failed");
    set->Release();
  }
}

void BM_OpenV2(benchmark::State& state) { Open(state, "big2"); }
void BM_OpenV3(benchmark::State& state) { Open(state, "big3"); }

// Names as callers give them: other extensions, other case, every tenth one missing.
std::vector<std::string> LookedUp()
{
  std::vector<std::string> names;
  for (int i = 0; i < 4096; ++i) {
    // A missing name is one the archive does not hold under any extension.
    std::string name = EntryName(i % 10 == 0 ? kEntries + i : (i * 7919) % kEntries);
    name.replace(name.size() - 3, 3, "qnt");
    if (i % 2) name[0] = 'C';
    names.push_back(std::move(name));
  }
  return names;
}

void CheckOutputs()
{
  Folder();
  for (const char* archive : {"big2", "big3"}) {
    auto* set = new opkfactory::COPKFile();
    bench::Require(set->AddArchive(archive) && set->GetCount() == kEntries,
                   std::string(archive) + " does not open whole");
    set->Release();
  }
  auto* set = new opkfactory::COPKFile();
  set->AddArchive("big2");
  const std::vector<std::string> names = LookedUp();
  for (size_t i = 0; i < names.size(); ++i)
    bench::RequireSame(set->Exists(names[i].c_str()) != 0, i % 10 != 0, "lookup of " + names[i]);
  set->Release();
  bench::Checked("both versions open with 100,000 entries; lookups find the names held, and only those");
}

void BM_Lookup(benchmark::State& state)
{
  Folder();
  auto* set = new opkfactory::COPKFile();
  set->AddArchive("big2");
  const std::vector<std::string> names = LookedUp();
  int64_t found = 0;
  for (auto _ : state) {
    for (int i = 0; i < kLookups; ++i) found += set->Exists(names[static_cast<size_t>(i) & 4095].c_str());
  }
  benchmark::DoNotOptimize(found);
  state.SetItemsProcessed(state.iterations() * kLookups);
  set->Release();
}

}  // namespace

BENCHMARK(BM_OpenV2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenV3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lookup)->Unit(benchmark::kMillisecond)->Iterations(3);
int main(int argc, char** argv)
{
  CheckOutputs();
  return bench::Main(argc, argv, 3);
}
