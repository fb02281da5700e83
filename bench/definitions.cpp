// links: datafiles testsupport z
// Reading a generated binary definition file of 100,000 definitions (about 5 MB, with five
// tables of 10,000 rows), against inflating the same chunk alone, warm and on a trimmed
// heap (both sides free what they made outside the timing); the load followed by a visit of
// every tree node and table row, which makes all the load left for first use; destroying the
// loaded data; and 1,000,000 dotted-name look-ups in the loaded reader (its trees already
// made), against the same names looked up whole in a std::unordered_map. Before timing, the
// load must hold every definition, the inflate give the whole chunk, the walk reach every node,
// row and cell, and each dotted name find its value, the same one the map holds.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/bench_main.h"
#include "bench/output_check.h"
#include "bench/ratio_reporter.h"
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

// Arg 1 runs each iteration on a trimmed heap with no spare definition blocks, as the first
// load in a process does: the memory the last run freed goes back to the system and must be
// faulted in again.
void Prepare(benchmark::State& state)
{
  if (state.range(0) == 0) return;
  state.PauseTiming();
  exfile::FreeSpareDefineBlocks();
  malloc_trim(0);
  state.ResumeTiming();
}

void Load(const std::vector<uint8_t>& file, exfile::CDefineDataFactory& factory, benchmark::State& state)
{
  exfile::CDebugOutputWrapper log;
  if (!exfile::CEXBinaryAnalyser(&log).Parse(file.data(), file.size(), factory)) state.SkipWithError("parse failed");
}

// What a walk of the whole loaded set finds: nodes, leaf values, rows and cells.
struct Walked {
  int64_t nodes = 0, leafSum = 0, rows = 0, cells = 0;
  bool operator==(const Walked&) const = default;
};

void WalkNode(const exfile::CDefineDataTree& node, Walked& out)
{
  ++out.nodes;
  if (const exfile::CDefineData* define = node.GetDefine()) out.leafSum += define->GetInt(0);
  for (int i = 0; i < node.ChildCount(); ++i) WalkNode(*node.Child(i), out);
}

// Visits every node of every tree and every row of every table once: all that the load left
// to be made on first use is made.
Walked WalkAll(exfile::CDefineDataFactory& factory)
{
  Walked out;
  for (int t = 0; t < kTrees; ++t) {
    exfile::CDefineData* define = factory.FindDefine(Name("tree_", t));
    if (define && define->GetTree()) WalkNode(*define->GetTree(), out);
  }
  for (int t = 0; t < kTables; ++t) {
    exfile::CDefineData* define = factory.FindDefine(Name("table_", t));
    if (!define) continue;
    exfile::CDefineDataTable& table = define->Table();
    for (int r = 0; r < table.GetRowCount(); ++r) {
      ++out.rows;
      out.cells += table.Row(r)->GetSize();
    }
  }
  return out;
}

// Loads the file at each iteration; with `walk`, then visits everything the load left for
// first use (WalkAll): the whole cost of a file of which everything is used.
void TimeLoads(benchmark::State& state, bool walk)
{
  const std::vector<uint8_t>& file = File();
  for (auto _ : state) {
    Prepare(state);
    exfile::CDefineDataFactory factory;
    Load(file, factory, state);
    if (walk)
      benchmark::DoNotOptimize(WalkAll(factory));
    else
      benchmark::DoNotOptimize(factory.Count());
    state.PauseTiming();  // destroying is measured on its own below
    factory.Clear();
    state.ResumeTiming();
  }
  state.counters["file_MB"] = static_cast<double>(file.size()) / 1e6;
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size()));
}

void BM_LoadBinaryFile(benchmark::State& state) { TimeLoads(state, false); }
void BM_LoadAndWalk(benchmark::State& state) { TimeLoads(state, true); }

void BM_DestroyLoaded(benchmark::State& state)
{
  const std::vector<uint8_t>& file = File();
  for (auto _ : state) {
    state.PauseTiming();
    if (state.range(0) != 0) {
      exfile::FreeSpareDefineBlocks();
      malloc_trim(0);
    }
    auto factory = std::make_unique<exfile::CDefineDataFactory>();
    Load(file, *factory, state);
    state.ResumeTiming();
    factory.reset();
  }
}

// The floor of a load: the same output buffer as the reader (a heap block, only the part
// inflate leaves unfilled zeroed), the same unscrambling, a slice at a time on the way into
// inflate, and the same inflate without the stream's checksum.
void BM_RawInflate(benchmark::State& state)
{
  const std::vector<uint8_t>& file = File();
  // header (20 bytes), data tag, packed size, unpacked size, then the packed bytes.
  uint32_t packedSize, unpackedSize;
  std::memcpy(&packedSize, file.data() + 24, 4);
  std::memcpy(&unpackedSize, file.data() + 28, 4);
  for (auto _ : state) {
    Prepare(state);
    std::unique_ptr<uint8_t[]> out(new uint8_t[unpackedSize]);
    z_stream z{};
    inflateInit(&z);
    inflateValidate(&z, 0);  // as the reader: the stream's checksum is not computed
    z.next_out = out.get();
    z.avail_out = unpackedSize;
    uint8_t slice[16 * 1024];
    int status = Z_OK;
    for (size_t at = 32; status == Z_OK && at < 32 + packedSize;) {
      const size_t n = std::min<size_t>(32 + packedSize - at, sizeof slice);
      for (size_t i = 0; i < n; ++i) slice[i] = exfile::binary::kUnscrambleTable[file[at + i]];
      at += n;
      z.next_in = slice;
      z.avail_in = static_cast<uInt>(n);
      while (status == Z_OK && z.avail_in > 0 && z.avail_out > 0) status = inflate(&z, Z_NO_FLUSH);
    }
    std::memset(z.next_out, 0, z.avail_out);
    inflateEnd(&z);
    benchmark::DoNotOptimize(out.get());
    state.PauseTiming();  // freed outside the timing, as the load's data is
    out.reset();
    state.ResumeTiming();
  }
  state.counters["unpacked_MB"] = static_cast<double>(unpackedSize) / 1e6;
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.size()));
}

constexpr int kLookups = 1000000;
constexpr int kPaths = 4096;

// The dotted names the look-up rows ask for, in the order they ask: three-level paths to
// tree leaves picked at random.
const std::vector<std::string>& Paths()
{
  static const std::vector<std::string> paths = [] {
    std::vector<std::string> out;
    std::mt19937 rng(99);
    for (int i = 0; i < kPaths; ++i)
      out.push_back(Name("tree_", static_cast<int>(rng() % kTrees)) + "." +
                    Name("node_", static_cast<int>(rng() % kNodesPerTree)) + "." +
                    Name("leaf_", static_cast<int>(rng() % kLeavesPerNode)));
    return out;
  }();
  return paths;
}

// The peer of a dotted look-up: a standard hash map from every leaf's full dotted name to its
// value, filled from the loaded reader itself (so both sides hold the same values).
const std::unordered_map<std::string, int>& DottedMap(IEXReader* reader)
{
  static const std::unordered_map<std::string, int> map = [reader] {
    std::unordered_map<std::string, int> out;
    out.reserve(kTrees * kNodesPerTree * kLeavesPerNode);
    for (int t = 0; t < kTrees; ++t)
      for (int n = 0; n < kNodesPerTree; ++n)
        for (int l = 0; l < kLeavesPerNode; ++l) {
          std::string path = Name("tree_", t) + "." + Name("node_", n) + "." + Name("leaf_", l);
          const int value = reader->GetInt(path.c_str(), 0);
          out.emplace(std::move(path), value);
        }
    return out;
  }();
  return map;
}

IEXReader* LoadedReader()
{
  static IEXReader* reader = exfile::CreateEXReaderFromBinaryMemory(File().data(), File().size());
  return reader;
}

int64_t SumOurLookups(IEXReader* reader, const std::vector<std::string>& paths)
{
  int64_t sum = 0;
  for (int i = 0; i < kLookups; ++i) sum += reader->GetInt(paths[static_cast<size_t>(i & (kPaths - 1))].c_str(), 0);
  return sum;
}

int64_t SumMapLookups(const std::unordered_map<std::string, int>& map, const std::vector<std::string>& paths)
{
  int64_t sum = 0;
  for (int i = 0; i < kLookups; ++i) {
    const auto it = map.find(paths[static_cast<size_t>(i & (kPaths - 1))]);
    sum += it == map.end() ? 0 : it->second;
  }
  return sum;
}

void BM_DottedLookups(benchmark::State& state)
{
  IEXReader* reader = LoadedReader();
  const std::vector<std::string>& paths = Paths();
  for (auto _ : state) benchmark::DoNotOptimize(SumOurLookups(reader, paths));
  state.SetItemsProcessed(state.iterations() * kLookups);
}

void BM_MapLookups(benchmark::State& state)
{
  const auto& map = DottedMap(LoadedReader());
  const std::vector<std::string>& paths = Paths();
  for (auto _ : state) benchmark::DoNotOptimize(SumMapLookups(map, paths));
  state.SetItemsProcessed(state.iterations() * kLookups);
}

void Repeat(benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond)->MinTime(0.3); }

BENCHMARK(BM_LoadBinaryFile)->Arg(0)->Arg(1)->Apply(Repeat);
BENCHMARK(BM_RawInflate)->Arg(0)->Arg(1)->Apply(Repeat);
BENCHMARK(BM_LoadAndWalk)->Arg(0)->Arg(1)->Apply(Repeat);
BENCHMARK(BM_DestroyLoaded)->Arg(0)->Arg(1)->Apply(Repeat);
BENCHMARK(BM_DottedLookups)->Apply(Repeat);
BENCHMARK(BM_MapLookups)->Apply(Repeat);

void CheckOutputs()
{
  const std::vector<uint8_t>& file = File();
  exfile::CDefineDataFactory factory;
  exfile::CDebugOutputWrapper log;
  bench::Require(exfile::CEXBinaryAnalyser(&log).Parse(file.data(), file.size(), factory), "the file does not parse");
  bench::RequireSame(static_cast<int64_t>(factory.Count()), int64_t{kDefinitions}, "definitions loaded");
  uint32_t packedSize, unpackedSize;
  std::memcpy(&packedSize, file.data() + 24, 4);
  std::memcpy(&unpackedSize, file.data() + 28, 4);
  std::vector<uint8_t> scrambled(file.begin() + 32, file.begin() + 32 + packedSize), out(unpackedSize);
  for (uint8_t& b : scrambled) b = exfile::binary::kUnscrambleTable[b];
  uLongf size = unpackedSize;
  bench::Require(uncompress(out.data(), &size, scrambled.data(), packedSize) == Z_OK && size == unpackedSize,
                 "the raw inflate does not give the whole chunk");
  IEXReader* reader = LoadedReader();
  bench::Require(reader != nullptr, "the reader does not open the file");
  for (int t = 0; t < kTrees; t += 97)
    for (int n = 0; n < kNodesPerTree; ++n)
      for (int l = 0; l < kLeavesPerNode; ++l) {
        const std::string path = Name("tree_", t) + "." + Name("node_", n) + "." + Name("leaf_", l);
        bench::Require(reader->GetInt(path.c_str(), 7) != 7 || reader->GetInt(path.c_str(), 8) != 8,
                       "the dotted name " + path + " is not found");
      }
  bench::RequireSame(reader->GetInt("tree_000000.node_000000.leaf_000009", 7), 7, "a missing dotted name");
  // The map holds every leaf, and each look-up of the timed sequence finds the same value on
  // both sides.
  const auto& map = DottedMap(reader);
  bench::RequireSame(map.size(), size_t{kTrees * kNodesPerTree * kLeavesPerNode}, "leaves in the map");
  const std::vector<std::string>& paths = Paths();
  for (const std::string& path : paths) {
    const auto it = map.find(path);
    bench::Require(it != map.end(), "the map lacks " + path);
    bench::RequireSame(reader->GetInt(path.c_str(), 0), it->second, "the value of " + path);
  }
  bench::RequireSame(SumOurLookups(reader, paths), SumMapLookups(map, paths), "the sum of the timed look-ups");
  // The walk reaches every node, every leaf the map holds, and every row and cell.
  int64_t leafSum = 0;
  for (const auto& [path, value] : map) leafSum += value;
  const Walked walked = WalkAll(factory);
  const Walked expected{kTrees * (1 + kNodesPerTree * (1 + kLeavesPerNode)), leafSum, kTables * kRows,
                        kTables * kRows * 4};
  bench::Require(walked == expected, "the walk does not reach every node, leaf, row and cell");
  bench::Checked(
      "the load holds every definition, the inflate the whole chunk, the walk every node, row and cell, "
      "every dotted name its value, "
      "the same as the map's");
}

}  // namespace

int main(int argc, char** argv)
{
  CheckOutputs();
  bench::Initialize(&argc, argv, 5);
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf(
      "\nload / (buffer + inflate unscrambling on the way in, unfilled tail zeroed) of the same file; goal 1.3.\n"
      "(Both unpack into a plain heap block; the reader's own objects come from blocks of large pages;\n"
      "neither side's freeing is timed. Table rows and tree nodes below a root that hold only numbers\n"
      "and texts are checked in the load and made on first use, outside it.)\n");
  reporter.PrintMinMedianRatio("load warm", "BM_LoadBinaryFile/0", "BM_RawInflate/0");
  reporter.PrintMinMedianRatio("load cold (trimmed heap)", "BM_LoadBinaryFile/1", "BM_RawInflate/1");
  std::printf("load, then every tree node and table row visited (all made) / the same inflate; goal 1.3:\n");
  reporter.PrintMinMedianRatio("load + walk warm", "BM_LoadAndWalk/0", "BM_RawInflate/0");
  reporter.PrintMinMedianRatio("load + walk cold (trimmed heap)", "BM_LoadAndWalk/1", "BM_RawInflate/1");
  std::printf("destroying / loading; goal 0.2:\n");
  reporter.PrintMinMedianRatio("destroy warm", "BM_DestroyLoaded/0", "BM_LoadBinaryFile/0");
  reporter.PrintMinMedianRatio("destroy cold", "BM_DestroyLoaded/1", "BM_LoadBinaryFile/1");
  std::printf("three-level dotted look-up / std::unordered_map look-up of the same full dotted name; goal 2.0:\n");
  reporter.PrintMinMedianRatio("dotted look-up", "BM_DottedLookups", "BM_MapLookups");
  benchmark::Shutdown();
  return 0;
}
