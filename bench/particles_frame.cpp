// links: engine3d_particles engine3d_drawables engine3d_renderer engine3d_geometry engine3d_data foundation contracts
// One frame of an effect of 10,000 live billboard particles (ten objects of 1,000 at ten
// distances from the camera): the effect view's update (tracks, placing, ageing, quads,
// the sort and the fill of the shared vertex buffer), against a minimal particle loop
// written here that does the same integration (speed and braking from the frame), the same
// camera-facing quads, the same farther-first sort and the same vertex fill from a plain
// array of the drawn values. The particles of one object share one copy of its definition.
// Before timing, both sides' vertex bytes must be equal and hold 10,000 quads. Goal: our
// time / the minimal loop at most 2.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <vector>

#include "bench/bench_main.h"
#include "bench/output_check.h"
#include "bench/ratio_reporter.h"
#include "engine3d/models/vertex_writer.h"
#include "engine3d/particles/particle_effect_view.h"
#include "tests/engine3d/renderer/graph_engine_fake.h"

namespace {

using namespace engine3d::particles;
namespace mv = engine3d::models::model_vertex;

// Both sides draw the same particles at the same fixed moment, so their vertex bytes can be
// compared by hash. OurSide builds the effect, the view and a recording graph engine once;
// PeerSide then copies the spawn values and object centres out of that view, so it depends on the
// view having been built. Each further Frame call repeats the work with the same arguments.
// CheckOutputs makes the first calls, which puts both setups ahead of the timed loops.
constexpr int kObjects = 10;
constexpr int kPerObject = 1000;
constexpr int kParticles = kObjects * kPerObject;
constexpr float kFrame = 500.0f;
const math3d::S3D kCamera{0, 0, -10}, kUp{0, 1, 0}, kRight{1, 0, 0};

CParticleEffect* MakeEffect()
{
  auto* effect = new CParticleEffect("fx", "fx\\bench.3de");
  for (int d = 0; d < kObjects; ++d) {
    CEmitter o;
    o.count = kPerObject;
    // The peer divides the age by the same 1000, so a change here needs one there.
    o.childFrame = 1000;
    o.directionType = 0;
    o.speed = {2, 1};
    o.acceleration = {-0.5f, 0.2f};
    o.startSize = {1, 0.5f};
    o.endSize = {2, 0.5f};
    o.randomSeed = d + 1;
    // Both keys hold the same position, so an object stands still between them and the peer can
    // read its centre from the first key alone. Object 4 stands at (1, 0, 12).
    for (const int32_t frame : {0, 100}) {
      engine3d::data::TrackKey<engine3d::data::CEmitterPos> key;
      key.frame = frame;
      key.value = {float(d % 3), 0, float(d) * 3.0f, 0, 0};  // nearest object first
      o.posTrack.push_back(key);
    }
    effect->objects.push_back(o);
  }
  return effect;
}

// The effect view over an instance, every billboard given one texture.
struct Ours {
  Ours()
  {
    effect = MakeEffect();
    instance.type = engine3d::geometry::CInstance::kParticle;
    instance.particleEffect = effect;
    instance.motionState.frame = kFrame;
    graph.quietBuffers = true;
    // Draw objects are made only when Build succeeded; CheckOutputs ends the program when built is
    // false.
    built = view.Build(*effect, nullptr) && view.BuildDrawObjects(graph);
    for (size_t i = 0; i < view.GetParticleCount(); ++i) view.GetParticle(i).Billboard().AddTexture(texture.Get());
  }
  bool Frame()
  {
    return view.Update(instance, kCamera, kUp, kRight, math3d::SMatrix(), math3d::SMatrix(), 16.0f, graph);
  }
  const std::vector<uint8_t>& Bytes() const { return graph.lastVertexBuffer->bytes; }

  CParticleEffect* effect = nullptr;  // the instance's
  engine3d::geometry::CInstance instance{nullptr, nullptr};
  engine3d::renderer::fakes::CRecordingGraphEngine graph;
  common::CRef<engine3d::data::CGameTexture> texture =
      common::CRef<engine3d::data::CGameTexture>::Adopt(new engine3d::data::CGameTexture(nullptr, 0));
  // Declared after the instance, graph and texture, so it is destroyed before them.
  CParticleEffectView view;
  bool built = false;
};

// The minimal loop: the drawn values in a plain array, one pass to place and build quads,
// a stable sort by the object's distance, one copy into the vertex array.
struct Peer {
  struct Particle {
    float spawnFrame, speed, acceleration;
    float startSize, endSize, startX, endX, startY, endY;
    math3d::S3D position, direction;
    int object;
  };
  explicit Peer(const CParticleEffectView& view)
  {
    for (size_t i = 0; i < view.GetParticleCount(); ++i) {
      const CParticleObjectView& p = view.GetParticle(i);
      const SParticleSpawn& s = p.GetSpawn();
      particles.push_back({s.spawnFrame, s.speed, s.acceleration, s.startSize, s.endSize, s.startSizeX, s.endSizeX,
                           s.startSizeY, s.endSizeY, s.position, s.direction, p.GetObjectIndex()});
      // resize can also shrink, so this counts on the view listing particles by rising object
      // index; the last one leaves ten centres.
      objectCentres.resize(size_t(p.GetObjectIndex()) + 1);
      objectCentres[size_t(p.GetObjectIndex())] = {p.GetDefinition()->posTrack[0].value.x,
                                                   p.GetDefinition()->posTrack[0].value.y,
                                                   p.GetDefinition()->posTrack[0].value.z};
    }
    // Sized once here, so that Frame overwrites the same storage each time: six vertices, two
    // triangles, per particle.
    quads.resize(particles.size() * 6 * mv::kSize);
    vertices.resize(quads.size());
    order.resize(particles.size());
    depth.resize(objectCentres.size());
  }
  void Frame()
  {
    // The normal is up x right, one for all quads since they share the camera's axes: (0, 1, 0) x
    // (1, 0, 0) = (0, 0, -1), towards the camera.
    const math3d::S3D n = [] {
      math3d::S3D c{kUp.y * kRight.z - kUp.z * kRight.y, kUp.z * kRight.x - kUp.x * kRight.z,
                    kUp.x * kRight.y - kUp.y * kRight.x};
      math3d::S3D out;
      c.Normalize(out);
      return out;
    }();
    for (size_t d = 0; d < objectCentres.size(); ++d) {
      const float x = objectCentres[d].x - kCamera.x, y = objectCentres[d].y - kCamera.y,
                  z = objectCentres[d].z - kCamera.z;
      // Squared distance sorts the same as distance and needs no root. Object 1 at (1, 0, 3) gives
      // 1 + 0 + 13 * 13 = 170.
      depth[d] = x * x + y * y + z * z;
    }
    for (size_t i = 0; i < particles.size(); ++i) {
      const Particle& p = particles[i];
      const float age = kFrame - p.spawnFrame;
      // Share of the size change done, held within 0 to 1: an age of 500 gives 0.5, so a size
      // going from 1 to 2 is 1.5.
      const float s = std::clamp(age / 1000.0f, 0.0f, 1.0f);
      const float t = (kFrame - p.spawnFrame) * (30.0f * 0.001f);
      const float v = p.speed, a = p.acceleration;
      // A braking particle stops when its speed reaches zero, at -v / a; without the cap it would
      // travel backwards. With v = 2, a = -0.5 and t = 15 the time is capped at 4 and the distance
      // is 8 - 4 = 4, not -26.25. Testing a < 0 first keeps a zero a out of the division.
      const float tt = (a < 0.0f && t > -v / a) ? -v / a : t;
      const float dist = v * tt + 0.5f * a * tt * tt;
      const math3d::S3D at{p.position.x + p.direction.x * dist, p.position.y + p.direction.y * dist,
                           p.position.z + p.direction.z * dist};
      const float size = (p.startSize + (p.endSize - p.startSize) * s) * 1.0f * 1.0f;
      const float w = (p.startX + (p.endX - p.startX) * s) * 1.0f * size;
      const float h = (p.startY + (p.endY - p.startY) * s) * 1.0f * size;
      // Both offsets are zero, so the quad is centred on the particle, and w and h are half its
      // width and height.
      const float dx = -w * 0.0f, dy = -h * 0.0f;
      const float plane[4][2] = {{dx - w, dy + h}, {dx + w, dy + h}, {dx - w, dy - h}, {dx + w, dy - h}};
      static constexpr float kUV[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
      // Two triangles, 0-1-2 and 1-3-2, that share the edge 1-2 and wind the same way.
      static constexpr int kCorners[6] = {0, 1, 2, 1, 3, 2};
      uint8_t* out = &quads[i * 6 * mv::kSize];
      // Bytes of a vertex that no copy below fills must be zero, as the hash covers them too.
      std::memset(out, 0, 6 * mv::kSize);
      for (int k = 0; k < 6; ++k) {
        const float* c = plane[kCorners[k]];
        const float position[3] = {kRight.x * c[0] + kUp.x * c[1] + at.x, kRight.y * c[0] + kUp.y * c[1] + at.y,
                                   kRight.z * c[0] + kUp.z * c[1] + at.z};
        const float normal[3] = {n.x, n.y, n.z};
        const uint32_t white = 0xFFFFFFFFu;
        uint8_t* vertex = out + k * mv::kSize;
        std::memcpy(vertex + mv::kPosition, position, sizeof position);
        std::memcpy(vertex + mv::kNormal, normal, sizeof normal);
        std::memcpy(vertex + mv::kColour, &white, 4);
        std::memcpy(vertex + mv::kSecondColour, &white, 4);
        std::memcpy(vertex + mv::kUV1, kUV[kCorners[k]], 8);
      }
    }
    std::iota(order.begin(), order.end(), 0u);
    // The 1,000 particles of an object tie on depth. A stable sort keeps them in index order,
    // where an unstable one could shuffle them and change the bytes. Object 9 comes first and
    // object 0 last.
    std::stable_sort(order.begin(), order.end(), [this](uint32_t a, uint32_t b) {
      return depth[size_t(particles[a].object)] > depth[size_t(particles[b].object)];
    });
    for (size_t k = 0; k < order.size(); ++k)
      std::memcpy(&vertices[k * 6 * mv::kSize], &quads[size_t(order[k]) * 6 * mv::kSize], 6 * mv::kSize);
  }

  std::vector<Particle> particles;
  std::vector<math3d::S3D> objectCentres;
  std::vector<float> depth;
  std::vector<uint8_t> quads, vertices;
  std::vector<uint32_t> order;
};

Ours& OurSide()
{
  static Ours ours;
  return ours;
}

Peer& PeerSide()
{
  // Calling OurSide() here finishes Ours before the peer reads it, and so the peer is also
  // destroyed first.
  static Peer peer(OurSide().view);
  return peer;
}

void EffectView(benchmark::State& state)
{
  Ours& ours = OurSide();
  for (auto _ : state) benchmark::DoNotOptimize(ours.Frame());
  state.counters["billboards"] = double(ours.view.GetDrawer().GetList().size());
}

void MinimalLoop(benchmark::State& state)
{
  Peer& peer = PeerSide();
  for (auto _ : state) {
    peer.Frame();
    benchmark::DoNotOptimize(peer.vertices.data());
  }
}

void CheckOutputs()
{
  Ours& ours = OurSide();
  bench::Require(ours.built, "the effect view does not build");
  bench::Require(ours.Frame(), "the effect view's frame fails");
  bench::RequireSame(ours.view.GetDrawer().GetList().size(), size_t(kParticles), "billboards gathered");
  Peer& peer = PeerSide();
  peer.Frame();
  // The buffer may be larger than the quads, so its size is checked first and only the leading
  // bytes are hashed.
  const size_t bytes = size_t(kParticles) * 6 * mv::kSize;
  bench::Require(ours.Bytes().size() >= bytes, "the vertex buffer holds every quad");
  bench::RequireSame(bench::Hash(ours.Bytes().data(), bytes), bench::Hash(peer.vertices.data(), bytes),
                     "vertex bytes of the frame");
  bench::Checked("10,000 billboards gathered; both sides fill the same vertex bytes");
}

}  // namespace

BENCHMARK(EffectView)->Unit(benchmark::kMicrosecond);
BENCHMARK(MinimalLoop)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
  CheckOutputs();
  bench::Initialize(&argc, argv, 5);
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n10,000 live billboard particles, one frame, our time / minimal loop (goal 2 or less):\n");
  reporter.PrintRatio("update, sort and vertex fill", "EffectView", "MinimalLoop", BestTimeReporter::Cpu);
  benchmark::Shutdown();
  return 0;
}
