// links: engine3d_models testsupport
// Loading a generated POL model (one object of 100,000 triangles over a grid: positions,
// a normal per corner, two UV sets, four weights a vertex) into the render model, against a
// plain loop over the same bytes that builds the same arrays: the position table with bone
// indices and weights, the faces sorted by their lowest corner, the render vertices found
// through a std::unordered_map keyed by normal bits, position, object and group, and each
// corner's position and render vertex indices and UV pairs. The plain loop trusts the file
// (no bounds checks, no materials, one object); our side checks every read and count and
// also builds materials, the mesh and its bone list. Before timing, both sides' arrays must
// be equal. Both sides also at 10,000 and 1,000,000 triangles, for the growth (10x the
// triangles, goal: at most 12x the time), measured between sizes that both lie beyond the
// processor's caches (100,000 and 1,000,000; the 1,000,000 rows hold about 0.9 GB) and, for
// comparison, between 10,000 (in the caches) and 100,000. The ratios are printed after the
// table. The smaller rows reuse the heap at every run; at 1,000,000 our big tables take the
// blocks of large pages the last model left, while the peer's vectors, over the allocator's
// mapping threshold (32 MB at most), come as fresh pages the system zeroes at every run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <unordered_map>
#include <vector>

#include "bench/bench_main.h"
#include "bench/output_check.h"
#include "bench/ratio_reporter.h"
#include "engine3d/models/poly_data.h"
#include "testsupport/writers/pol_writer.h"

namespace {

using namespace engine3d::models;

const std::vector<uint8_t>& File(int triangles)
{
  static std::map<int, std::vector<uint8_t>> files;
  auto& file = files[triangles];
  if (file.empty()) file = testsupport::writers::WritePol(testsupport::writers::GeneratedPol(triangles));
  return file;
}

// What both sides build.
struct Arrays {
  std::vector<float> positions;  // x, y, z, then four weights
  std::vector<int32_t> bones;    // four a position
  std::vector<float> normals;    // x, y, z a render vertex
  std::vector<int32_t> corners;  // position, render vertex
  std::vector<float> uvs;        // four floats a corner
  bool operator==(const Arrays&) const = default;
};

// The peer: reads the version-4 layout the generator writes with plain loads.
class PlainReader {
public:
  explicit PlainReader(const std::vector<uint8_t>& file) : p(file.data()) {}

  void Build(Arrays& out)
  {
    String();  // magic
    U32();     // version
    const int32_t materials = I32();
    for (int32_t m = 0; m < materials; ++m) {
      String();
      U32();
      const int32_t textures = I32();
      for (int32_t t = 0; t < textures; ++t) String(), U32(), F32(), F32();
      I32();  // no children in the generated file
    }
    I32();  // one object
    U32();  // its marker
    String();
    I32();
    const int32_t vertexCount = I32();
    struct Vertex {
      float x, y, z;
      int16_t ids[4];
      float weights[4];
    };
    std::vector<Vertex> vertices(static_cast<size_t>(vertexCount));
    for (auto& v : vertices) {
      v.x = F32() * 0.0254f, v.y = F32() * 0.0254f, v.z = F32() * 0.0254f;
      const int16_t n = I16();
      for (int16_t w = 0; w < n; ++w) v.ids[w] = I16(), v.weights[w] = F32();
    }
    std::vector<float> uv;
    for (int set = 0; set < 3; ++set) {
      const int32_t n = I32();
      for (int32_t i = 0; i < 2 * n; ++i) uv.push_back(F32());
    }
    const int32_t colours = I32();
    p += 4 * size_t(colours);
    const int32_t alphas = I32();
    p += size_t(alphas);
    const int32_t extras = I32();
    p += size_t(extras);
    struct Face {
      int32_t v[3], uvA[3], uvB[3];
      float n[9];
      float key;
    };
    std::vector<Face> faces(static_cast<size_t>(I32()));
    for (auto& f : faces) {
      for (int32_t& i : f.v) i = I32();
      for (int32_t& i : f.uvA) i = I32();
      for (int32_t& i : f.uvB) i = I32();
      I32(), I32(), I32();  // colour indices into an empty table
      for (float& n : f.n) n = F32();
      I32();
      f.key = std::numeric_limits<float>::infinity();
      for (int32_t i : f.v) f.key = std::min(f.key, vertices[size_t(i)].y);
    }
    // By key, equal keys in file order.
    std::vector<std::pair<float, uint32_t>> order(faces.size());
    for (size_t i = 0; i < faces.size(); ++i) order[i] = {faces[i].key, uint32_t(i)};
    std::sort(order.begin(), order.end());
    std::unordered_map<uint32_t, int32_t> boneById;
    const int32_t boneCount = I32();
    for (int32_t b = 0; b < boneCount; ++b) {
      String();
      boneById.emplace(U32(), b);
      p += 4 + 28;
    }

    for (const auto& v : vertices) {
      out.positions.insert(out.positions.end(),
                           {v.x, v.y, v.z, v.weights[0], v.weights[1], v.weights[2], v.weights[3]});
      for (int16_t id : v.ids) out.bones.push_back(boneById.at(uint32_t(int32_t(id))));
    }
    struct Key {
      uint32_t n[3];
      int32_t position;
      bool operator==(const Key&) const = default;
    };
    struct Hash {
      size_t operator()(const Key& k) const
      {
        return std::hash<uint64_t>()((uint64_t(k.n[0]) << 32 | k.n[1]) ^ (uint64_t(k.n[2]) << 21) ^
                                     uint64_t(k.position));
      }
    };
    std::unordered_map<Key, int32_t, Hash> normals;
    for (const auto& [key, index] : order)
      for (int k = 0; k < 3; ++k) {
        const Face& f = faces[index];
        const int c = 2 - k;
        const Key key{{std::bit_cast<uint32_t>(f.n[3 * c]), std::bit_cast<uint32_t>(f.n[3 * c + 1]),
                       std::bit_cast<uint32_t>(f.n[3 * c + 2])},
                      f.v[c]};
        const auto [it, added] = normals.try_emplace(key, int32_t(normals.size()));
        if (added) out.normals.insert(out.normals.end(), {f.n[3 * c], f.n[3 * c + 1], f.n[3 * c + 2]});
        out.corners.insert(out.corners.end(), {f.v[c], it->second});
        out.uvs.insert(out.uvs.end(), {uv[2 * size_t(f.uvA[c])], uv[2 * size_t(f.uvA[c]) + 1] + 1.0f,
                                       uv[2 * size_t(f.uvB[c])], uv[2 * size_t(f.uvB[c]) + 1] + 1.0f});
      }
  }

private:
  template <class T>
  T Load()
  {
    T v;
    std::memcpy(&v, p, sizeof v);
    p += sizeof v;
    return v;
  }
  uint32_t U32() { return Load<uint32_t>(); }
  int32_t I32() { return Load<int32_t>(); }
  int16_t I16() { return Load<int16_t>(); }
  float F32() { return Load<float>(); }
  void String() { p += std::strlen(reinterpret_cast<const char*>(p)) + 1; }

  const uint8_t* p;
};

Arrays Ours(const CPolyData& model)
{
  Arrays out;
  for (const auto& p : model.GetPositions()) {
    out.positions.insert(out.positions.end(), {p.x, p.y, p.z});
    for (size_t i = 0; i < 4; ++i) out.positions.push_back(i < p.weights.size() ? p.weights[i] : 0.0f);
    for (size_t i = 0; i < 4; ++i) out.bones.push_back(i < p.bones.size() ? p.bones[i] : -1);
  }
  for (const auto& v : model.GetRenderVertices()) out.normals.insert(out.normals.end(), {v.nx, v.ny, v.nz});
  for (const auto& mesh : model.GetMeshes())
    for (const auto& f : mesh->faces)
      for (const auto& c : f.corners) {
        out.corners.insert(out.corners.end(), {c.position, c.renderVertex});
        out.uvs.insert(out.uvs.end(), {c.uv[0][0], c.uv[0][1], c.uv[1][0], c.uv[1][1]});
      }
  return out;
}

bool LoadModel(const std::vector<uint8_t>& file, CPolyData*& model)
{
  model = new CPolyData("bench");
  return model->Load(file, nullptr, "bench\\bench.pol", {}, true);
}

void PolLoad(benchmark::State& state)
{
  const auto& file = File(int(state.range(0)));
  for (auto _ : state) {
    CPolyData* model;
    if (!LoadModel(file, model)) state.SkipWithError("the model does not load");
    benchmark::DoNotOptimize(model->GetFaceCount());
    model->Release();
  }
  state.SetBytesProcessed(state.iterations() * int64_t(file.size()));
}

void PlainLoop(benchmark::State& state)
{
  const auto& file = File(int(state.range(0)));
  for (auto _ : state) {
    Arrays arrays;
    PlainReader(file).Build(arrays);
    benchmark::DoNotOptimize(arrays.corners.data());
  }
  state.SetBytesProcessed(state.iterations() * int64_t(file.size()));
}

void CheckOutputs()
{
  for (int triangles : {10000, 100000, 1000000}) {
    CPolyData* model;
    bench::Require(LoadModel(File(triangles), model), "the model does not load");
    bench::Require(model->GetMeshes().size() == 1 && model->GetFaceCount() == triangles,
                   "the model is not one mesh of every triangle");
    Arrays peer;
    PlainReader(File(triangles)).Build(peer);
    const Arrays ours = Ours(*model);
    bench::Require(ours.normals.size() > ours.positions.size() / 7, "too few render vertices to test the look-up");
    bench::RequireSame(ours, peer, "positions, bones, render vertices, corners and UVs");
    model->Release();
  }
  bench::Checked("both sides build the same positions, render vertices and corners, 10,000 to 1,000,000 triangles");
}

}  // namespace

BENCHMARK(PolLoad)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainLoop)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
  CheckOutputs();
  bench::Initialize(&argc, argv, 5);
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nA POL model of 100,000 triangles (%zu bytes), our time / peer time (goal 4 or less):\n",
              File(100000).size());
  reporter.PrintRatio("load / plain loop", "PolLoad/100000", "PlainLoop/100000");
  std::printf(
      "Growth with the triangle count, ours (goal 12 or less) and the peer's beside it; 10,000 triangles\n"
      "fit the processor's caches, 100,000 and more do not:\n");
  reporter.PrintRatio("load 1M / load 100k", "PolLoad/1000000", "PolLoad/100000");
  reporter.PrintRatio("plain loop 1M / plain loop 100k", "PlainLoop/1000000", "PlainLoop/100000");
  reporter.PrintRatio("load 100k / load 10k", "PolLoad/100000", "PolLoad/10000");
  reporter.PrintRatio("plain loop 100k / plain loop 10k", "PlainLoop/100000", "PlainLoop/10000");
  benchmark::Shutdown();
  return 0;
}
