/*
 * Turns an effect definition into particles and plays them. `Build` makes the particles,
 * `BuildDrawObjects` gives them device objects and marks the view built, and until then `Update`
 * and `BuildCamera` succeed without doing anything. `Update` evaluates the object tracks into
 * `m_objectFrames`, from which the particles are placed and gathered into the billboard drawer and
 * `m_polygons`; `Draw` then only reads what `Update` left. `BuildCamera` places the particles
 * itself, so it does not depend on `Update` having run in the same frame.
 */
#include "engine3d/particles/particle_effect_view.h"

#include <algorithm>
#include <cmath>

#include "engine3d/particles/particle_debug_lines.h"
#include "engine3d/particles/particle_random.h"

namespace engine3d::particles {

// The draw lists are emptied before the particles are freed, since `m_polygons` holds plain
// pointers that own nothing. The last sound frame returns to the largest float, so the next
// playing frame counts as a start.
void CParticleEffectView::Clear()
{
  m_sound.Reset();
  m_lastSoundFrame = kNoSoundFrame;
  m_debugLines.reset();
  m_effectName.clear();
  m_polygons.clear();
  m_drawer.ClearList();
  m_particles.reset();
  m_particleCount = 0;
  m_objects.clear();
  m_drawer.ReleaseBuffer();
  m_built = false;
}

bool CParticleEffectView::Build(const CParticleEffect& definition, renderer::CSurfaceTextureManager* surfaces)
{
  Clear();
  // All counts are checked and summed before anything is allocated, because the particles live in
  // one block that does not grow.
  size_t total = 0;
  for (const CEmitter& object : definition.objects) {
    // An edited definition can carry any count; a view never makes more than a file may ask.
    if (object.count < 0 || object.count > kMaxParticleCount) return false;
    total += static_cast<size_t>(object.count);
  }
  if (total > 0) m_particles = std::make_unique<CParticleObjectView[]>(total);
  for (size_t d = 0; d < definition.objects.size(); ++d) {
    const CEmitter& object = definition.objects[d];
    // A fresh generator per object keeps objects independent: changing the count of one does not
    // shift the random values of the next.
    math::CRand521 random;
    random.Seed(static_cast<uint32_t>(object.randomSeed));
    // The particles of one object share this copy, which later edits to the definition do not
    // touch. `Update` reads tracks and visibility from the live definition instead.
    auto shared = std::make_shared<const CEmitter>(object);
    m_objects.push_back(shared);
    for (int32_t i = 0; i < object.count; ++i) {
      CParticleObjectView& particle = m_particles[m_particleCount];
      particle.textureManager = textureManager;
      particle.resourceManager = resourceManager;
      if (!particle.Create(definition, static_cast<int>(d), i, object.count, random, surfaces, shared)) {
        particle.Clear();
        return false;
      }
      // Counted only after a successful `Create`, so `Particles()` never spans the one that
      // failed.
      ++m_particleCount;
    }
  }
  if (definition.sound) m_sound = common::CRef<IMemory>::Share(definition.sound);
  m_lastSoundFrame = kNoSoundFrame;
  // Reached only when every particle was made; after a failure the effect name stays empty from
  // `Clear`.
  m_effectName = definition.name;
  m_changeCount = definition.changeCount;
  return true;
}

// Set as built only after every particle has its device objects. A failure part way leaves
// `m_built` unchanged, which after `Build` means false. Particles that are neither billboards nor
// own a polygon object need nothing here.
bool CParticleEffectView::BuildDrawObjects(IGraphEngine& graph)
{
  for (CParticleObjectView& particle : Particles()) {
    if (particle.GetKind() == kKindBillboard) {
      if (!particle.Billboard().CreateDeviceTextures(graph)) return false;
    } else if (drawables::CPolyObject* object = particle.GetPolyObject()) {
      if (!object->CreateVertexBuffer(graph) || !object->CreateIndexBuffer(graph)) return false;
      // Set only once both buffers exist.
      object->ready = true;
    }
  }
  m_built = true;
  return true;
}

// The caller must have checked that the definition is not null. Only position and rotation are
// written to `m_objectFrames`; the other fields keep what the last `Update` stored.
bool CParticleEffectView::PlaceParticles(const SParticleInstance& instance)
{
  const CParticleEffect& definition = *instance.definition;
  m_objectFrames.resize(definition.objects.size());
  for (size_t d = 0; d < definition.objects.size(); ++d) {
    const CEmitter& o = definition.objects[d];
    SObjectFrame& f = m_objectFrames[d];
    f.position = o.GetEmitterPos(instance.frame);
    f.rotation = data::EvalRotateTrackMatrix(o.rotateTrack, instance.frame);
  }
  for (CParticleObjectView& particle : Particles()) {
    const size_t d = static_cast<size_t>(particle.GetObjectIndex());
    // A definition edited down to fewer objects leaves the particle where it was.
    if (d >= m_objectFrames.size()) continue;
    if (!particle.GetPosition(instance, m_objectFrames[d].position, m_objectFrames[d].rotation)) return false;
  }
  return true;
}

bool CParticleEffectView::Update(geometry::CInstance& instance, const math3d::S3D& cameraPosition,
                                 const math3d::S3D& cameraUp, const math3d::S3D& cameraRight,
                                 const math3d::SMatrix& view, const math3d::SMatrix& projection, float elapsedMs,
                                 IGraphEngine& graph)
{
  if (!m_built) return true;
  // Both lists are emptied before the first check that can fail, so a frame without a definition
  // leaves no particles of the previous frame to draw.
  m_drawer.ClearList();
  m_polygons.clear();
  const SParticleInstance frame = SParticleInstance::From(instance, &targetFrame);
  if (!frame.definition) return false;
  const CParticleEffect& definition = *frame.definition;
  m_objectFrames.resize(definition.objects.size());
  for (size_t d = 0; d < definition.objects.size(); ++d) {
    const CEmitter& o = definition.objects[d];
    SObjectFrame& f = m_objectFrames[d];
    const float t = frame.frame;
    f.position = o.GetEmitterPos(t);
    f.rotation = data::EvalRotateTrackMatrix(o.rotateTrack, t);
    f.size = data::EvalSizeTrack(o.sizeTrack, t).value;
    f.sizeX = data::EvalSizeTrack(o.sizeXTrack, t).value;
    f.sizeY = data::EvalSizeTrack(o.sizeYTrack, t).value;
    f.alpha = data::EvalMulAlphaTrack(o.alphaTrack, t).value;
    f.mulColor = data::EvalMulColorTrack(o.mulColorTrack, t);
    f.addColor = data::EvalAddColorTrack(o.addColorTrack, t);
    const math3d::S3D offset = Sub({f.position.x, f.position.y, f.position.z}, cameraPosition);
    // The squared distance gives the same near-to-far order as the distance, without a square
    // root.
    f.distance2 = Dot(offset, offset);
    // Read live, so that the library can switch them without a rebuild.
    f.visible = o.visible;
    f.softFogEdge = o.softFogEdge;
  }
  SCameraFrame camera;
  camera.position = cameraPosition;
  camera.up = cameraUp;
  camera.right = cameraRight;
  // The order of the operands sets the sign: up (0,1,0) and right (1,0,0) give (0,0,-1), and
  // swapping them would give (0,0,1).
  camera.normal = Normalized(Cross(cameraUp, cameraRight));
  camera.view = view;
  camera.projection = projection;
  camera.elapsedMs = elapsedMs;
  // Every particle placed, then aged and gathered: one pass, as each reads only its own
  // values and its object's.
  for (CParticleObjectView& particle : Particles()) {
    const size_t d = static_cast<size_t>(particle.GetObjectIndex());
    // A definition edited down to fewer objects leaves the particle where it was.
    if (d >= m_objectFrames.size()) continue;
    const SObjectFrame& f = m_objectFrames[d];
    if (!particle.GetPosition(frame, f.position, f.rotation)) return false;
    if (!particle.Update(frame, f, camera, m_drawer, m_polygons)) return false;
  }
  // Sorting comes before the buffer is filled, so that the fill sees the final order.
  m_drawer.Sort();
  if (!m_drawer.PrepareBuffer(graph) || !m_drawer.FillBuffer()) return false;
  if (!m_polygons.empty()) {
    // Greater depth comes first, as `Draw` walks the list from the front. The stable sort keeps
    // particles of equal depth in gathering order, so they do not swap places between frames.
    std::stable_sort(m_polygons.begin(), m_polygons.end(), [](const renderer::CDrawInstance* a,
                                                               const renderer::CDrawInstance* b) {
      return a->GetDepth() > b->GetDepth();
    });
  }
  StartSound(frame.frame, frame.playing);
  return UpdateDebugLines(frame, graph);
}

// A start is recognised by the frame not having advanced since the last playing call. From the
// initial largest float, frame 0 starts the sound, frame 1 does not, and a loop back to 0 starts
// it again. An equal frame counts as a start too.
void CParticleEffectView::StartSound(float frame, bool playing)
{
  if (!m_sound || !playing) return;
  const float previous = m_lastSoundFrame;
  // Stored even when there is no player, so a player attached in mid-play waits for the next
  // start.
  m_lastSoundFrame = frame;
  if (frame > previous || !sound) return;
  sound->SetChannelSetOptions(kEffectSoundSet, kEffectSoundRetriggerMs, true);
  if (!sound->HasSetManager()) return;
  // The sound starts at the offset matching the frame: frame 2 gives 66.67, cut to 66 ms.
  const float startMs = std::trunc(frame * kMsPerFrame);
  // A frame far past any sound's length starts past its end; keep the value an int.
  const int start = startMs >= 2147483520.0f ? INT32_MAX : (startMs > 0.0f ? static_cast<int>(startMs) : 0);
  sound->PlaySetMemorySound(kEffectSoundSet, m_sound->GetData(), m_sound->GetSize(), start);
}

bool CParticleEffectView::UpdateDebugLines(const SParticleInstance& instance, IGraphEngine& graph)
{
  if (!instance.definition) {
    m_debugLines.reset();
    return true;
  }
  const CParticleEffect& definition = *instance.definition;
  m_lines.clear();
  bool outlines = false;
  for (const CEmitter& object : definition.objects) {
    AddPathLines(m_lines, object, &definition, instance.frame);
    outlines = outlines || object.showOutline;
  }
  // The particles are walked only if some object shows its outline; the flag is read from the live
  // definition, so it takes effect without a rebuild.
  for (size_t i = 0; outlines && i < m_particleCount; ++i) {
    const CParticleObjectView& particle = m_particles[i];
    const size_t d = static_cast<size_t>(particle.GetObjectIndex());
    if (d >= definition.objects.size() || !definition.objects[d].showOutline) continue;
    if (!particle.IsAlive() || particle.GetKind() != kKindBillboard) continue;
    // A billboard without a frame to show has no quad this frame.
    if (particle.Billboard().GetCurrentTexture() < 0) continue;
    particle.Billboard().AddOutlineLines(m_lines);
  }
  if (m_lines.empty()) {
    // Dropping the line view is what makes `Draw` skip the debug lines; it is created again when
    // lines return.
    m_debugLines.reset();
    return true;
  }
  if (!m_debugLines) m_debugLines = std::make_unique<renderer::CLineListView>();
  static constexpr float kWhite[4] = {1, 1, 1, 1};
  return m_debugLines->SetLines(m_lines, kWhite, false, false, graph);
}

// Depth prime returns before the graph check, so that pass succeeds even with a null graph.
// Billboards are limited to the transparent pass here, while polygon particles and debug lines are
// handed the pass number.
bool CParticleEffectView::Draw(int32_t pass, renderer::CRenderer* renderer, IGraphEngine* graph)
{
  if (pass == renderer::kPassDepthPrime) return true;
  if (!graph) return false;
  if (pass == renderer::kPassOverlay) return m_debugLines ? m_debugLines->Draw(pass, renderer, graph) : true;
  if (pass == renderer::kPassTransparent && !m_drawer.Draw(renderer, *graph)) return false;
  for (renderer::CDrawInstance* drawable : m_polygons) {
    if (!drawable->Draw(pass, renderer, graph)) return false;
  }
  return m_debugLines ? m_debugLines->Draw(pass, renderer, graph) : true;
}

// The first camera particle whose keys satisfy first <= frame < last wins at once. Otherwise the
// one that ended latest is held: with cameras over 0..30 and 40..60, frame 35 keeps the first and
// frame 70 the second. Before the first key of every camera the result is null.
const CParticleObjectView* CParticleEffectView::FindCameraParticle(float frame) const
{
  const CParticleObjectView* kept = nullptr;
  float keptFirst = 0.0f, keptLast = 0.0f;
  for (CParticleObjectView& particle : Particles()) {
    if (particle.GetKind() != kKindCamera) continue;
    const CEmitter& o = *particle.GetDefinition();
    const float first = o.posTrack.empty() ? 0.0f : static_cast<float>(o.posTrack.front().frame);
    const float last = static_cast<float>(o.GetLastKeyFrame());
    if (frame < first) continue;
    if (frame < last) return &particle;
    // On an equal end the later start wins, and on a full tie the earlier particle stays. A camera
    // with a single key has first equal to last, so it can only be chosen here.
    if (!kept || last > keptLast || (last == keptLast && first > keptFirst)) {
      kept = &particle;
      keptFirst = first;
      keptLast = last;
    }
  }
  return kept;
}

bool CParticleEffectView::BuildCamera(geometry::CInstance& instance, SParticleCamera& camera)
{
  if (!m_built) return true;
  const SParticleInstance frame = SParticleInstance::From(instance, &targetFrame);
  if (!frame.definition) return false;
  const auto particles = Particles();
  // Checked first, so effects without a camera avoid placing all their particles.
  const bool anyCamera = std::any_of(particles.begin(), particles.end(),
                                     [](const CParticleObjectView& p) { return p.GetKind() == kKindCamera; });
  if (!anyCamera) return true;
  // Placement must come before the chosen particle builds its camera, and it also fills the
  // `m_objectFrames` entry passed to it.
  if (!PlaceParticles(frame)) return false;
  const CParticleObjectView* chosen = FindCameraParticle(frame.frame);
  if (!chosen) return true;
  const size_t d = static_cast<size_t>(chosen->GetObjectIndex());
  if (d >= m_objectFrames.size()) return true;
  return chosen->BuildCamera(frame, m_objectFrames[d].position, m_objectFrames[d].rotation, camera);
}

}  // namespace engine3d::particles
