// links: parts_core
// The parts core against plain peers in the same run:
// - automatic part numbers (lowest free number first) against the same inserts and erases
//   on a std::set<int> that is told which number to insert;
// - the draw states of 10,020 parts in a 3-deep tree (20 x 20 x 24), composed parents
//   first, against a flat loop doing one 4x4 multiply per part with its parent's matrix
//   (the step matrix built from the same values); and the parts' whole per-frame update of
//   the same tree (links, anchors, draw state) against the same flat loop.
// Before timing, the numbers must come out as the set gives them and the composed draw
// states hold the flat loop's matrices.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "bench/output_check.h"
#include "bench/ratio_reporter.h"
#include "foundation/common/id_manager.h"
#include "foundation/math3d/math3d.h"
#include "parts/core/geometry/draw_state.h"
#include "parts/core/tree/part.h"
#include "parts/core/tree/parts_table.h"
#include "testsupport/parts/fake_parts_host.h"

namespace {

using namespace parts::core;

constexpr int32_t kFirst = CGUIComponentList::kFirstAutoNumber;
constexpr int kNumbers = 100000;

// Every other number given back in a shuffled order and taken again, then all given back.
const std::vector<int32_t>& ReturnOrder()
{
  static const std::vector<int32_t> order = [] {
    std::vector<int32_t> v;
    for (int32_t i = 0; i < kNumbers; i += 2) v.push_back(kFirst + i);
    std::shuffle(v.begin(), v.end(), std::mt19937(7));
    return v;
  }();
  return order;
}

void AutoNumbers(benchmark::State& state)
{
  for (auto _ : state) {
    common::CIDManager ids(kFirst, CGUIComponentList::kAutoNumberCount);
    for (int i = 0; i < kNumbers; ++i) benchmark::DoNotOptimize(ids.Allocate());
    for (int32_t n : ReturnOrder()) ids.Free(n);
    for (size_t i = 0; i < ReturnOrder().size(); ++i) benchmark::DoNotOptimize(ids.Allocate());
    for (int32_t n : ReturnOrder()) ids.Free(n);
    for (int32_t i = 0; i < kNumbers; ++i) ids.Free(kFirst + i);
  }
}

void StdSetNumbers(benchmark::State& state)
{
  for (auto _ : state) {
    std::set<int> ids;
    for (int i = 0; i < kNumbers; ++i) benchmark::DoNotOptimize(ids.insert(kFirst + i));
    for (int32_t n : ReturnOrder()) ids.erase(n);
    std::vector<int32_t> again = ReturnOrder();
    std::sort(again.begin(), again.end());  // the lowest gap first, as ours hands them out
    for (int32_t n : again) benchmark::DoNotOptimize(ids.insert(n));
    for (int32_t n : ReturnOrder()) ids.erase(n);
    for (int32_t i = 0; i < kNumbers; ++i) ids.erase(kFirst + i);
  }
}

// The tree: parent index per part (-1 for the three-level roots), parents before children.
struct Tree {
  std::vector<int> parent;
  std::vector<SPartValues> values;
};

const Tree& MakeTree()
{
  static const Tree tree = [] {
    Tree t;
    std::mt19937 random(3);
    std::uniform_real_distribution<float> where(0.0f, 600.0f);
    const auto add = [&](int parent) {
      SPartValues v;
      v.x = where(random);
      v.y = where(random);
      v.magnificationX = 1.0f + where(random) / 6000.0f;
      v.magnificationY = 1.0f;
      t.parent.push_back(parent);
      t.values.push_back(v);
      return static_cast<int>(t.parent.size()) - 1;
    };
    for (int a = 0; a < 20; ++a) {
      const int first = add(-1);
      for (int b = 0; b < 20; ++b) {
        const int second = add(first);
        for (int c = 0; c < 24; ++c) add(second);
      }
    }
    return t;
  }();
  return tree;
}

void ComposeDrawStates(benchmark::State& state)
{
  const Tree& tree = MakeTree();
  const SDrawState root(1280, 720);
  std::vector<SDrawState> states(tree.parent.size(), SDrawState(1280, 720));
  for (auto& s : states) s.MakeTransformUnique();
  for (auto _ : state) {
    for (size_t i = 0; i < states.size(); ++i) {
      states[i].ComposeFrom(tree.parent[i] < 0 ? root : states[static_cast<size_t>(tree.parent[i])], tree.values[i]);
    }
    benchmark::DoNotOptimize(states.back().GetTransform().GetComposed().m[3][0]);
  }
}

// The peer of composing draw states: each part's scale and pixel offset (pixels to eye
// units by kx, ky) multiplied onto its parent's matrix, parents first.
void FlatCompose(const Tree& tree, float kx, float ky, std::vector<math3d::SMatrix>& composed)
{
  const math3d::SMatrix identity;
  for (size_t i = 0; i < composed.size(); ++i) {
    const SPartValues& v = tree.values[i];
    math3d::SMatrix step;
    step.m[0][0] = v.magnificationX;
    step.m[1][1] = v.magnificationY;
    step.m[3][0] = v.x * kx;
    step.m[3][1] = v.y * ky;
    math3d::MatrixMultiply(composed[i], step,
                           tree.parent[i] < 0 ? identity : composed[static_cast<size_t>(tree.parent[i])]);
  }
}

void FlatMultiplies(benchmark::State& state)
{
  const Tree& tree = MakeTree();
  const CProjection projection(1280, 720, 30.0f);
  const float kx = projection.PixelToEye(1.0f, 0.0f).x;
  const float ky = projection.PixelToEye(0.0f, 1.0f).y;
  std::vector<math3d::SMatrix> composed(tree.parent.size());
  for (auto _ : state) {
    FlatCompose(tree, kx, ky, composed);
    benchmark::DoNotOptimize(composed.back().m[3][0]);
  }
}

void UpdateParts(benchmark::State& state)
{
  const Tree& tree = MakeTree();
  testsupport::parts::FakePartsHost host;
  CGUIComponentList table(host);
  std::vector<int32_t> roots;
  for (size_t i = 0; i < tree.parent.size(); ++i) {
    const int32_t number = static_cast<int32_t>(i) + 1;
    CGUIComponent* part = table.GetOrCreateComponent(number);
    part->SetComponentPos(tree.values[i].x, tree.values[i].y);
    part->GetModel().Set(&SModelData::magnificationX, tree.values[i].magnificationX);
    if (tree.parent[i] < 0) {
      roots.push_back(number);
    } else {
      CGUIComponent* parent = table.FindComponent(tree.parent[i] + 1);
      parent->GetTreeUnit().AttachChild(number);
      parent->GetModel().AddChild(number);
    }
  }
  const SDrawState root(1280, 720);
  for (auto _ : state) {
    for (int32_t number : roots) table.FindComponent(number)->Update(16, false, root, 0.0f, 0.0f);
    benchmark::DoNotOptimize(table.FindComponent(2)->GetDrawState().GetAlpha());
  }
}

// The automatic numbers come out as the set peer hands them (in order, then the lowest gaps
// first), and the composed draw states hold the flat loop's matrices.
void CheckOutputs()
{
  common::CIDManager ids(kFirst, CGUIComponentList::kAutoNumberCount);
  for (int i = 0; i < kNumbers; ++i) bench::RequireSame(ids.Allocate(), kFirst + i, "an automatic number");
  for (int32_t n : ReturnOrder()) ids.Free(n);
  std::vector<int32_t> again = ReturnOrder();
  std::sort(again.begin(), again.end());
  for (int32_t n : again) bench::RequireSame(ids.Allocate(), n, "an automatic number given again");

  const Tree& tree = MakeTree();
  const SDrawState root(1280, 720);
  std::vector<SDrawState> states(tree.parent.size(), SDrawState(1280, 720));
  for (auto& st : states) st.MakeTransformUnique();
  for (size_t i = 0; i < states.size(); ++i)
    states[i].ComposeFrom(tree.parent[i] < 0 ? root : states[static_cast<size_t>(tree.parent[i])], tree.values[i]);
  const CProjection projection(1280, 720, 30.0f);
  const float kx = projection.PixelToEye(1.0f, 0.0f).x, ky = projection.PixelToEye(0.0f, 1.0f).y;
  std::vector<math3d::SMatrix> composed(tree.parent.size());
  FlatCompose(tree, kx, ky, composed);
  double worst = 0;
  for (size_t i = 0; i < composed.size(); ++i) {
    const auto& ours = states[i].GetTransform().GetComposed();
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c)
        worst = std::max(worst, double(std::fabs(ours.m[r][c] - composed[i].m[r][c])) /
                                    std::max(1.0, double(std::fabs(composed[i].m[r][c]))));
  }
  bench::Require(worst < 1e-4, "composed draw states differ from the flat loop's matrices by " + std::to_string(worst));
  bench::Checked("automatic numbers as the set gives them; draw states hold the flat loop's matrices");
}

}  // namespace

BENCHMARK(AutoNumbers)->Unit(benchmark::kMillisecond);
BENCHMARK(StdSetNumbers)->Unit(benchmark::kMillisecond);
BENCHMARK(ComposeDrawStates)->Unit(benchmark::kMicrosecond);
BENCHMARK(UpdateParts)->Unit(benchmark::kMicrosecond);
BENCHMARK(FlatMultiplies)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
  CheckOutputs();
  bench::Initialize(&argc, argv, 5);
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nParts core, our time / peer time (goal: 2.0 or less):\n");
  reporter.PrintMinMedianRatio("100,000 automatic numbers", "AutoNumbers", "StdSetNumbers");
  reporter.PrintMinMedianRatio("10,020 draw states composed", "ComposeDrawStates", "FlatMultiplies");
  reporter.PrintMinMedianRatio("10,020 parts updated", "UpdateParts", "FlatMultiplies");
  benchmark::Shutdown();
  return 0;
}
