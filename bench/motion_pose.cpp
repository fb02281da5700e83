// links: engine3d_skeleton testsupport
// Posing 100 instances of a 100-bone chain each frame from a blend of two motions (the
// model-space matrix of every bone), against a plain loop of the same work: per bone the
// two keys of each motion slerped, the two poses slerped by the weight, the local matrix
// made and multiplied by the parent's, over flat arrays of a chain known to list every
// parent before its child. Ours keeps one ancestor-ordered pass for any tree the file
// gives. Both sides must give the same matrices bit for bit before timing. A third row
// poses every bone by walking its ancestors again (bones x depth), for scale.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/bench_main.h"
#include "bench/output_check.h"
#include "bench/ratio_reporter.h"
#include "engine3d/skeleton/motion_data.h"
#include "testsupport/writers/mot_writer.h"

namespace {

using engine3d::models::CSQT;
using engine3d::skeleton::CMotionData;
using engine3d::skeleton::FrameSample;
using engine3d::skeleton::SampleFrame;

constexpr int kBones = 100;
constexpr int kInstances = 100;
constexpr float kWeight = 0.5f;

struct Motions {
  CMotionData* a = new CMotionData("chain/walk");
  CMotionData* b = new CMotionData("chain/run");
  Motions()
  {
    namespace tw = testsupport::writers;
    bench::Require(a->Load(tw::WriteMot(tw::ChainMot(kBones, 60, 3.0f)), nullptr), "motion A does not load");
    bench::Require(b->Load(tw::WriteMot(tw::ChainMot(kBones, 40, -5.0f)), nullptr), "motion B does not load");
  }
};

const Motions& TheMotions()
{
  static Motions motions;
  return motions;
}

// Instance k plays A at frame tA and B at tB, each between keys.
float TimeA(int k) { return 0.37f * float(k) + 0.25f; }
float TimeB(int k) { return 0.29f * float(k) + 0.6f; }

using Frames = std::vector<std::vector<math3d::SMatrix>>;

void PoseOurs(Frames& out)
{
  const Motions& m = TheMotions();
  for (int k = 0; k < kInstances; ++k) m.a->GetBlendedBoneMatrices(TimeA(k), TimeB(k), *m.b, kWeight, out[size_t(k)]);
}

// The peer's flat copy of the two motions: frames[bone * frameCount + frame].
struct Flat {
  int framesA, framesB;
  std::vector<CSQT> a, b;
};

const Flat& TheFlat()
{
  static const Flat flat = [] {
    const Motions& m = TheMotions();
    Flat f{m.a->GetFrameCount(), m.b->GetFrameCount(), {}, {}};
    for (const auto& bone : m.a->GetBones()) f.a.insert(f.a.end(), bone.frames.begin(), bone.frames.end());
    for (const auto& bone : m.b->GetBones()) f.b.insert(f.b.end(), bone.frames.begin(), bone.frames.end());
    return f;
  }();
  return flat;
}

CSQT Sample(const CSQT* frames, const FrameSample& s)
{
  return s.i0 == s.i1 ? frames[s.i0] : frames[s.i0].Interpolate(frames[s.i1], s.u);
}

void PosePlain(Frames& out)
{
  const Flat& f = TheFlat();
  for (int k = 0; k < kInstances; ++k) {
    const FrameSample sa = SampleFrame(TimeA(k), f.framesA), sb = SampleFrame(TimeB(k), f.framesB);
    math3d::SMatrix* m = out[size_t(k)].data();
    for (int bone = 0; bone < kBones; ++bone) {
      const CSQT pa = Sample(&f.a[size_t(bone * f.framesA)], sa);
      const CSQT pb = Sample(&f.b[size_t(bone * f.framesB)], sb);
      math3d::SMatrix local;
      pa.Interpolate(pb, kWeight).ToMatrix(local);
      if (bone == 0)
        m[0] = local;
      else
        math3d::MatrixMultiply(m[bone], local, m[bone - 1]);
    }
  }
}

// Every bone from the identity through itself and each ancestor in turn.
void PoseBoneByBone(Frames& out)
{
  const Motions& m = TheMotions();
  std::vector<CSQT> pa, pb;
  for (int k = 0; k < kInstances; ++k) {
    m.a->GetPose(TimeA(k), pa);
    m.b->GetPose(TimeB(k), pb);
    for (int bone = 0; bone < kBones; ++bone) {
      math3d::SMatrix mat;
      for (int j = bone; j != -1; j = m.a->GetBones()[size_t(j)].parentIndex) {
        math3d::SMatrix local;
        pa[size_t(j)].Interpolate(pb[size_t(j)], kWeight).ToMatrix(local);
        math3d::MatrixMultiply(mat, mat, local);
      }
      out[size_t(k)][size_t(bone)] = mat;
    }
  }
}

Frames NewFrames() { return Frames(kInstances, std::vector<math3d::SMatrix>(kBones)); }

template <void (*Pose)(Frames&)>
void Run(benchmark::State& state)
{
  Frames frames = NewFrames();
  for (auto _ : state) {
    Pose(frames);
    benchmark::DoNotOptimize(frames[kInstances - 1][kBones - 1].m[3][0]);
  }
  state.SetItemsProcessed(state.iterations() * kInstances * kBones);
}

void BlendedPose(benchmark::State& state) { Run<PoseOurs>(state); }
void PlainLoop(benchmark::State& state) { Run<PosePlain>(state); }
void BoneByBone(benchmark::State& state) { Run<PoseBoneByBone>(state); }

uint64_t HashOf(const Frames& frames)
{
  uint64_t h = 1469598103934665603ull;
  for (const auto& f : frames) h = bench::Hash(f.data(), f.size() * sizeof(math3d::SMatrix), h);
  return h;
}

void CheckOutputs()
{
  Frames ours = NewFrames(), peer = NewFrames(), slow = NewFrames();
  PoseOurs(ours);
  PosePlain(peer);
  PoseBoneByBone(slow);
  bench::Require(HashOf(ours) == HashOf(peer), "the blended pose differs from the plain loop's");
  bench::Require(ours[7][kBones - 1].m[3][0] != peer[8][kBones - 1].m[3][0], "the instances are not posed apart");
  float worst = 0;
  for (size_t k = 0; k < ours.size(); ++k)
    for (size_t b = 0; b < ours[k].size(); ++b)
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
          const float d = ours[k][b].m[r][c] - slow[k][b].m[r][c];
          const float scale = 1.0f + (slow[k][b].m[r][c] < 0 ? -slow[k][b].m[r][c] : slow[k][b].m[r][c]);
          worst = std::max(worst, (d < 0 ? -d : d) / scale);
        }
  bench::Require(worst < 2e-5f, "the bone-by-bone evaluation differs beyond rounding");
  bench::Checked("both sides give the same 100 x 100 matrices; the bone-by-bone walk agrees within rounding");
}

}  // namespace

BENCHMARK(BlendedPose)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BoneByBone)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
  CheckOutputs();
  bench::Initialize(&argc, argv, 9);
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n100 instances of a 100-bone chain posed from two blended motions, our time / peer time:\n");
  reporter.PrintRatio("blended pose / plain loop (goal 1.5)", "BlendedPose", "PlainLoop");
  reporter.PrintRatio("bone by bone / plain loop", "BoneByBone", "PlainLoop");
  benchmark::Shutdown();
  return 0;
}
