#pragma once
// What the particle runtime's tests share: objects built from a few values, an effect
// instance with its view drawn through the recording graph engine, a sound engine that
// notes its calls, and a hash of the particles' state.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine3d/geometry/instance.h"
#include "engine3d/particles/particle_effect.h"
#include "engine3d/particles/particle_effect_view.h"
#include "engine3d/renderer/renderer.h"
#include "tests/engine3d/renderer/graph_engine_fake.h"

namespace particle_test {

using namespace engine3d::particles;
using engine3d::data::CEmitterPos;
using engine3d::data::TrackKey;
using engine3d::geometry::CInstance;
using engine3d::renderer::fakes::CRecordingGraphEngine;

// An object of `count` particles with position keys (frame, x, y, z) and nothing drawn at
// random unless a test sets a range.
inline CEmitter MakeObject(int32_t count, std::vector<std::array<float, 4>> keys, int32_t childFrame = 0)
{
  CEmitter o;
  o.count = count;
  o.childFrame = childFrame;
  o.directionType = 1;  // along `direction`, no draws with angle 0
  o.direction[0] = 1;
  for (const auto& k : keys) {
    TrackKey<CEmitterPos> key;
    key.frame = static_cast<int32_t>(k[0]);
    key.value = {k[1], k[2], k[3], 0, 0};
    o.posTrack.push_back(key);
  }
  return o;
}

// A particle-effect instance showing `effect` (the rig holds the instance's reference) and
// its view, drawn through the recording engine. The camera looks along +z from (0, 0, -10).
struct CEffectRig {
  explicit CEffectRig(std::vector<CEmitter> objects = {}) : effect(new CParticleEffect("fx", "fx\\e.3de"))
  {
    effect->objects = std::move(objects);
    instance.type = CInstance::kParticle;
    instance.particleEffect = effect;
    graph.quietBuffers = true;
    renderer.CreateShader(graph);
    renderer.Config().renderLevel = 2;
  }
  bool Build() { return view.Build(*effect, nullptr) && view.BuildDrawObjects(graph); }
  bool At(float frame)
  {
    instance.motionState.frame = frame;
    return view.Update(instance, camera, {0, 1, 0}, {1, 0, 0}, {}, {}, 16.0f, graph);
  }
  CParticleObjectView& Particle(size_t i) { return view.GetParticle(i); }

  CParticleEffect* effect;  // owned by the instance
  CInstance instance{nullptr, nullptr};
  CRecordingGraphEngine graph;  // outlives the view's device objects
  engine3d::renderer::CRenderer renderer;
  CParticleEffectView view;
  math3d::S3D camera{0, 0, -10};
};

// FNV-1a over the alive flag, world position, size and alpha of every particle.
inline uint64_t StateHash(const CParticleEffectView& view)
{
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  };
  for (size_t i = 0; i < view.GetParticleCount(); ++i) {
    const CParticleObjectView& p = view.GetParticle(i);
    const bool alive = p.IsAlive();
    mix(&alive, 1);
    if (!alive) continue;
    const math3d::S3D w = p.GetWorldPosition();
    const float values[] = {w.x, w.y, w.z, p.GetLastFrame().w, p.GetLastFrame().h, p.GetLastFrame().alpha};
    mix(values, sizeof values);
  }
  return h;
}

}  // namespace particle_test
