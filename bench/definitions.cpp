// links: datafiles testsupport z
// Reading a generated binary definition file of 100,000 definitions (about 5 MB, with five
// tables of 10,000 rows), against inflating the same chunk alone; and 1,000,000 dotted-name
// look-ups in the loaded reader.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <random>

#include "datafiles/definitions/binary_analyser.h"
#include "datafiles/definitions/binary_format.h"
#include "datafiles/definitions/define_data.h"
#include "datafiles/definitions/error_log.h"
#include "datafiles/definitions/reader.h"
#include "testsupport/definitions/definition_writer.h"

using namespace testsupport::definitions;

namespace {

constexpr int kDefinitions = 100000;
constexpr int kTables = 5;
constexpr int kRows = 10000;
constexpr int kTrees = 2000;
constexpr int kNodesPerTree = 8;
constexpr int kLeavesPerNode = 4;

std::string Name(const char* prefix, int n)
{
  char text[32];
  std::snprintf(text, sizeof text, "%s%06d", prefix, n);
  return text;
}

std::string RandomText(std::mt19937& rng, int length)
{
  static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-";
  std::string s(static_cast<size_t>(length), ' ');
  for (char& c : s) c = kAlphabet[rng() % 64];
  return s;
}

const std::vector<uint8_t>& File()
{
  static const std::vector<uint8_t> file = [] {
    std::mt19937 rng(1234);
    std::vector<Record> records;
    records.reserve(kDefinitions);
    for (int t = 0; t < kTables; ++t) {
      std::vector<std::vector<Value>> rows;
      rows.reserve(kRows);
      for (int r = 0; r < kRows; ++r)
        rows.push_back({Int(r), Str(RandomText(rng, 32)), Float(static_cast<float>(rng() % 1000)),
                        Int(static_cast<int32_t>(rng()))});
      records.emplace_back(
          Name("table_", t),
          Table({Column(1, "id", true), Column(3, "name"), Column(2, "weight"), Column(1, "extra")}, rows));
    }
    for (int t = 0; t < kTrees; ++t) {
      Node root(Name("tree_", t));
      for (int n = 0; n < kNodesPerTree; ++n) {
        Node node(Name("node_", n));
        for (int l = 0; l < kLeavesPerNode; ++l)
          node.children.emplace_back(Name("leaf_", l), Int(static_cast<int32_t>(rng())));
        root.children.push_back(std::move(node));
      }
      records.emplace_back(root.name, Tree(root));
    }
    for (int v = static_cast<int>(records.size()); v < kDefinitions; ++v) {
      switch (v % 3) {
      case 0: records.emplace_back(Name("value_", v), Int(static_cast<int32_t>(rng()))); break;
      case 1: records.emplace_back(Name("value_", v), Float(static_cast<float>(rng() % 10000))); break;
      default: records.emplace_back(Name("value_", v), Str(RandomText(rng, 72))); break;
      }
    }
    return BuildDefinitionFile(records);
  }();
  return file;
}

void BM_LoadBinaryFile(benchmark::State& state)
{
  const std::vector<uint8_t>& file = File();
  for (auto _ : state) {
    exfile::CDebugOutputWrapper log;
    exfile::CDefineDataFactory factory;
    if (!exfile::CEXBinaryAnalyser(&log).Parse(file.data(), file.size(), factory)) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(factory.Count());
  }
  state.counters["file_MB"] = static_cast<double>(file.size()) / 1e6;
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_LoadBinaryFile)->Unit(benchmark::kMillisecond);

void BM_RawInflate(benchmark::State& state)
{
  const std::vector<uint8_t>& file = File();
  // header (20 bytes), data tag, packed size, unpacked size, then the packed bytes.
  uint32_t packedSize, unpackedSize;
  std::memcpy(&packedSize, file.data() + 24, 4);
  std::memcpy(&unpackedSize, file.data() + 28, 4);
  std::vector<uint8_t> packed(file.begin() + 32, file.begin() + 32 + packedSize);
  for (uint8_t& b : packed) b = exfile::binary::UnscrambleByte(b);
  std::vector<uint8_t> out(unpackedSize);
  for (auto _ : state) {
    uLongf length = unpackedSize;
    uncompress(out.data(), &length, packed.data(), packedSize);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["unpacked_MB"] = static_cast<double>(unpackedSize) / 1e6;
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size()));
}
BENCHMARK(BM_RawInflate)->Unit(benchmark::kMillisecond);

void BM_DottedLookups(benchmark::State& state)
{
  const std::vector<uint8_t>& file = File();
  IEXReader* reader = exfile::CreateEXReaderFromBinaryMemory(file.data(), file.size());
  std::vector<std::string> paths;
  std::mt19937 rng(99);
  for (int i = 0; i < 4096; ++i)
    paths.push_back(Name("tree_", static_cast<int>(rng() % kTrees)) + "." +
                    Name("node_", static_cast<int>(rng() % kNodesPerTree)) + "." +
                    Name("leaf_", static_cast<int>(rng() % kLeavesPerNode)));
  constexpr int kLookups = 1000000;
  for (auto _ : state) {
    int64_t sum = 0;
    for (int i = 0; i < kLookups; ++i) sum += reader->GetInt(paths[i & 4095].c_str(), 0);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kLookups);
  reader->Release();
}
BENCHMARK(BM_DottedLookups)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
