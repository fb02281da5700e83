/*
 * Turns one object of an effect definition into a particle whose look is recomputed from the frame
 * number. Create fixes the definition, lets Spawn draw the birth values into m_spawn, then loads
 * what the kind needs. On each frame GetPosition has to run before Update, because Update copies
 * the m_worldPosition it leaves behind. Update fills m_last, which both the billboard and
 * UpdatePolygonObject read. BuildCamera uses neither of those two results and works from the
 * object's position and rotation passed to it.
 */
#include "engine3d/particles/particle_object_view.h"

#include <algorithm>
#include <cmath>

#include "engine3d/data/resource_manager.h"
#include "engine3d/models/poly_data.h"
#include "engine3d/particles/particle_random.h"

namespace engine3d::particles {

namespace {

math3d::SMatrix QuaternionMatrix(const math3d::SQuaternion& q)
{
  math3d::SMatrix m;
  q.ToMatrix(m);
  return m;
}

math3d::S3D PosOf(const data::CEmitterPos& p) { return {p.x, p.y, p.z}; }

float Lerp(float a, float b, float s) { return a + (b - a) * s; }

}  // namespace

math3d::SMatrix MultiplyRotationMatrix(const math3d::SMatrix& a, const math3d::SMatrix& b)
{
  math3d::SMatrix out = b;
  for (int i = 0; i < 3; ++i) {
    // The column index runs to 4, so b's fourth column is combined too, while a's fourth row and
    // column are ignored.
    for (int j = 0; j < 4; ++j) out.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
  }
  return out;
}

// The polygon object goes before the model it was created from. m_definition, m_spawn and m_last
// are kept, so their getters still answer afterwards.
void CParticleObjectView::Clear()
{
  m_billboard.Clear();
  m_polyObject.reset();
  m_model.Reset();
  m_targetObject = -1;
  m_alive = false;
  m_objectIndex = 0;
}

// Set textureManager and resourceManager before calling: the billboard is handed the first and
// polygon loading needs the second.
bool CParticleObjectView::Create(const CParticleEffect& definition, int objectIndex, int32_t i, int32_t n,
                                 math::CRand521& random, renderer::CSurfaceTextureManager* surfaces,
                                 std::shared_ptr<const CEmitter> shared)
{
  Clear();
  if (objectIndex < 0 || static_cast<size_t>(objectIndex) >= definition.objects.size()) return false;
  m_objectIndex = objectIndex;
  m_definition = shared ? std::move(shared)
                        : std::make_shared<const CEmitter>(definition.objects[static_cast<size_t>(objectIndex)]);
  // Drawing comes before any loading, so a texture or model that fails to load does not shift the
  // draws of the next particle on the same generator.
  Spawn(i, n, random);
  // The name is resolved to an index once. Later frames use that index on the instance's current
  // definition, which is why they check its range again.
  if (m_definition->postureType == 4) m_targetObject = definition.FindObject(m_definition->targetName);
  switch (m_definition->kind) {
    case kKindBillboard:
      m_billboard.textureManager = textureManager;
      return m_billboard.LoadTextures(definition, objectIndex);
    case kKindPolygon: return CreatePolygonObject(definition, surfaces);
    case kKindCamera:
    case kKindCameraShake: return true;
    default: return false;
  }
}

// A zero range draws nothing, so changing a range from 0 to non-zero inserts a draw here and
// shifts every later random value from this generator.
void CParticleObjectView::Spawn(int32_t i, int32_t n, math::CRand521& random)
{
  const CEmitter& o = *m_definition;
  SParticleSpawn& p = m_spawn;
  // A single particle gets f = 0, which avoids dividing by zero. With keys from 10 to 50 and n =
  // 5, particle 1 gets f = 0.25 and is born at frame 20.
  const float f = n >= 2 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
  const float first = o.posTrack.empty() ? 0.0f : static_cast<float>(o.posTrack.front().frame);
  const float last = static_cast<float>(o.GetLastKeyFrame());
  p.spawnFrame = first + (last - first) * f;
  p.endFrame = p.spawnFrame + static_cast<float>(o.childFrame);
  const data::CEmitterPos e = o.GetEmitterPos(p.spawnFrame);

  p.startSize = DrawRanged(random, o.startSize);
  p.endSize = DrawRanged(random, o.endSize);
  p.startSizeX = DrawRanged(random, o.startSizeX);
  p.endSizeX = DrawRanged(random, o.endSizeX);
  p.startSizeY = DrawRanged(random, o.startSizeY);
  p.endSizeY = DrawRanged(random, o.endSizeY);
  p.offsetX = DrawRanged(random, o.offsetX);
  p.offsetY = DrawRanged(random, o.offsetY);
  p.offsetZ = DrawRanged(random, o.offsetZ);

  const float a = e.angle * math3d::kDegreesToRadians;
  // The ring lies in the xz plane: radius 2 at 90 degrees gives about (0, 0, -2).
  p.offset = {e.radius * std::cos(a), 0.0f, -e.radius * std::sin(a)};
  if (o.spawnType == kSpawnSphere) p.offset = Add(p.offset, RandomPointInSphere(random, o.spawnDistance));
  if (o.spawnType == kSpawnPlane) p.offset = Add(p.offset, RandomPointInDisc(random, o.spawnDistance));
  p.position = Add(PosOf(e), p.offset);

  // The emitter's heading is the difference of its positions 0.1 frame either side of the birth.
  // An emitter at rest has no heading.
  const math3d::S3D moved = Sub(PosOf(o.GetEmitterPos(p.spawnFrame + 0.1f)), PosOf(o.GetEmitterPos(p.spawnFrame - 0.1f)));
  p.emitterDirection = Normalized(moved);

  const math3d::S3D n0 = Normalized({o.direction[0], o.direction[1], o.direction[2]});
  switch (o.directionType) {
    case 1: p.direction = RandomDirectionInCone(random, n0, o.directionAngle); break;
    case 2: p.direction = RandomDirectionInCone(random, p.emitterDirection, o.directionAngle); break;
    case 3: p.direction = RandomDirectionInCone(random, Scale(p.emitterDirection, -1.0f), o.directionAngle); break;
    // The object's rotation is sampled at birth, so later turns of the object do not change this
    // direction.
    case 4: {
      const math3d::SQuaternion q = data::EvalRotateTrackByMoveType(o.rotateTrack, p.spawnFrame, o.moveType);
      p.direction = Transform(n0, QuaternionMatrix(q));
      break;
    }
    // The cross product makes the direction perpendicular to n0: for n0 = (0, 1, 0) the particles
    // fly out horizontally.
    case 5: p.direction = Normalized(Cross(n0, RandomDirection(random))); break;
    // Flies straight out from the emitter. A zero offset gives no direction, a case Update catches
    // for the postures that follow the flight.
    case 6: p.direction = Normalized(p.offset); break;
    default: p.direction = RandomDirection(random); break;
  }
  (void)DrawUnit(random);  // advances the generator only

  p.speed = DrawRanged(random, o.speed);
  p.acceleration = DrawRanged(random, o.acceleration);
  p.moveDistance = DrawRanged(random, o.moveDistance);
  p.moveCurve = DrawRanged(random, o.moveCurve);
  p.startRotX = DrawRanged(random, o.startRotX);
  p.endRotX = DrawRanged(random, o.endRotX);
  p.startRotY = DrawRanged(random, o.startRotY);
  p.endRotY = DrawRanged(random, o.endRotY);
  p.startRotZ = DrawRanged(random, o.startRotZ);
  p.endRotZ = DrawRanged(random, o.endRotZ);
  // A wide range can reach below zero, as value 2 with range 10 spans -3 to 7. Update takes 0 as
  // no fade.
  p.fadeIn = std::max(DrawRanged(random, o.fadeInFrames), 0.0f);
  p.fadeOut = std::max(DrawRanged(random, o.fadeOutFrames), 0.0f);
}

float CParticleObjectView::GetLocalFrame(const SParticleInstance& instance, float frame) const
{
  if (m_definition->frameRef != kFrameRefTarget || !instance.playing) return frame;
  const int32_t t = m_definition->targetIndex;
  if (t < 0 || static_cast<size_t>(t) >= instance.targets.size()) return 0.0f;
  const int32_t number = instance.targets[static_cast<size_t>(t)];
  float target = 0.0f;
  // The function object is tested as well as its pointer, because calling an empty std::function
  // throws.
  if (number == -1 || !instance.lookup || !*instance.lookup || !(*instance.lookup)(number, target)) return 0.0f;
  return target;
}

math3d::S3D CParticleObjectView::GetMotionOffset(float frame, float s) const
{
  const SParticleSpawn& p = m_spawn;
  const float t = (frame - p.spawnFrame) * kMotionTimePerFrame;
  const float v = p.speed, a = p.acceleration;
  // A slowing particle stops where its speed reaches zero instead of flying back: v = 6 and a = -2
  // hold it from t = 3 on, at distance 9.
  const float tt = (a < 0.0f && t > -v / a) ? -v / a : t;
  float d = v * tt + 0.5f * a * tt * tt;
  // The extra distance follows the life fraction: at s = 0.5 a curve of 2 gives a quarter of it,
  // -2 gives three quarters, and values from -1 to 1 give half.
  if (p.moveDistance != 0.0f) {
    const float c = p.moveCurve;
    if (c > 1.0f)
      d += p.moveDistance * std::pow(s, c);
    else if (c < -1.0f)
      d += p.moveDistance * (1.0f - std::pow(1.0f - s, -c));
    else
      d += p.moveDistance * s;
  }
  math3d::S3D offset = Scale(p.direction, d);
  const CEmitter& o = *m_definition;
  // Falling uses t rather than the capped tt, so a particle whose own motion has stopped keeps
  // dropping. The drop is along local y, which link types 2 and 3 then turn with the object.
  if (o.freeFall) {
    if (o.mass != 0.0f && o.airResistance != 0.0f) {
      // With drag the fall speed approaches m * kGravity / k, about 4.9 for m = 1 and k = 2. The
      // formula divides by both values, so a zero in either takes the plain drop below.
      const float m = o.mass, k = o.airResistance;
      offset.y -= (m * kGravity / k) * (t - (m / k) * (1.0f - std::exp(-(k / m) * t)));
    } else {
      offset.y -= 0.5f * kGravity * t * t;
    }
  }
  return offset;
}

bool CParticleObjectView::GetPosition(const SParticleInstance& instance, const data::CEmitterPos& objectPos,
                                      const math3d::SQuaternion& objectRotation)
{
  const CEmitter& o = *m_definition;
  const float frame = GetLocalFrame(instance, instance.frame);
  const float s = o.childFrame > 0
                      ? std::clamp((frame - m_spawn.spawnFrame) / static_cast<float>(o.childFrame), 0.0f, 1.0f)
                      : 0.0f;
  const math3d::S3D m = GetMotionOffset(frame, s);
  math3d::S3D local;
  // Types 0 and 2 stay with the emitter position at birth, 1 and 3 follow the object's current
  // position; 2 and 3 also turn with its current rotation.
  switch (o.linkType) {
    case 0: local = Add(m_spawn.position, m); break;
    case 1: local = Add(Add(PosOf(objectPos), m_spawn.offset), m); break;
    case 2:
      // Taking the offset off the birth position gives back the emitter point, about which the
      // offset and the motion are turned.
      local = Add(Sub(m_spawn.position, m_spawn.offset), Transform(Add(m_spawn.offset, m), QuaternionMatrix(objectRotation)));
      break;
    case 3: local = Add(PosOf(objectPos), Transform(Add(m_spawn.offset, m), QuaternionMatrix(objectRotation))); break;
    default: return false;
  }
  m_worldPosition = Transform(local, instance.world);
  return true;
}

bool CParticleObjectView::Update(const SParticleInstance& instance, const SObjectFrame& object,
                                 const SCameraFrame& camera, CParticleBillboardDrawer& drawer,
                                 std::vector<renderer::CDrawInstance*>& polygons)
{
  const CEmitter& o = *m_definition;
  const float frame = GetLocalFrame(instance, instance.frame);
  const float age = frame - m_spawn.spawnFrame;
  // The end frame is excluded: born at 10 with childFrame 30, the particle lives up to but not
  // including 40. A childFrame of 0 means alive at any frame, even before spawnFrame.
  m_alive = o.kind >= 0 && o.kind <= 3 &&
            (o.childFrame == 0 || (m_spawn.spawnFrame <= frame && frame < m_spawn.endFrame));
  if (!m_alive) return true;
  if (!object.visible) {
    m_alive = false;
    return true;
  }
  const float life = static_cast<float>(o.childFrame);
  const float s = o.childFrame > 0 ? std::clamp(age / life, 0.0f, 1.0f) : 0.0f;

  SBillboardFrame& b = m_last;
  b.xAxis = camera.right;
  b.yAxis = camera.up;
  b.facing = true;
  math3d::S3D look = camera.position;
  int32_t posture = o.postureType;
  // A zero direction cannot form an axis, so these postures fall back to the camera's own axes.
  if ((posture == 2 || posture == 3 || posture == 5) && IsZero(m_spawn.direction)) posture = 1;
  // The direction of flight in the world, for the postures that follow it.
  const math3d::S3D d = (posture == 2 || posture == 3 || posture == 5)
                            ? Transform(Normalized(m_spawn.direction), instance.rotation)
                            : math3d::S3D{};
  switch (posture) {
    case 0: b.facing = false; break;
    case 1: break;
    case 2:
      // The y axis becomes d flattened onto the view plane: normal (0, 0, 1) and d = (0, 0.6, 0.8)
      // give y = (0, 1, 0).
      b.xAxis = Normalized(Cross(camera.normal, d));
      b.yAxis = Normalized(Cross(b.xAxis, camera.normal));
      break;
    case 3:
      b.xAxis = Normalized(Cross(Normalized({o.direction[0], o.direction[1], o.direction[2]}), d));
      b.yAxis = d;
      break;
    case 4:
      b.xAxis = {1, 0, 0};
      b.yAxis = {0, 1, 0};
      if (!instance.definition) return false;
      if (m_targetObject >= 0 && static_cast<size_t>(m_targetObject) < instance.definition->objects.size())
        look = PosOf(instance.definition->objects[static_cast<size_t>(m_targetObject)].GetEmitterPos(frame));
      break;
    case 5:
      b.xAxis = Normalized(Cross(m_spawn.emitterDirection, d));
      b.yAxis = d;
      break;
    default: return false;
  }

  b.rotX = Lerp(m_spawn.startRotX, m_spawn.endRotX, s);
  b.rotY = Lerp(m_spawn.startRotY, m_spawn.endRotY, s);
  b.rotZ = Lerp(m_spawn.startRotZ, m_spawn.endRotZ, s);
  const float scaleX = instance.instance ? instance.instance->scale[0] : 1.0f;
  const float size = Lerp(m_spawn.startSize, m_spawn.endSize, s) * object.size * scaleX;
  const float xs = Lerp(m_spawn.startSizeX, m_spawn.endSizeX, s) * object.sizeX;
  const float ys = Lerp(m_spawn.startSizeY, m_spawn.endSizeY, s) * object.sizeY;
  // The common size multiplies both sides: size 2 with xs 0.5 and ys 1.5 gives 1 by 3.
  b.w = xs * size;
  b.h = ys * size;

  float fade = 1.0f;
  // Fade-in wins where the two overlap. With fadeIn 10, age 4 gives 0.4; with life 30 and fadeOut
  // 10, age 25 gives 0.5.
  if (m_spawn.fadeIn != 0.0f && m_spawn.fadeIn > age)
    fade = age / m_spawn.fadeIn;
  else if (m_spawn.fadeOut != 0.0f && age >= life - m_spawn.fadeOut)
    fade = (life - age) / m_spawn.fadeOut;
  b.alpha = std::clamp(fade, 0.0f, 1.0f) * object.alpha;

  b.position = m_worldPosition;
  // This points into the caller's data and stays in m_last after the return, so it may be followed
  // only while that SParticleInstance exists.
  b.rotation = &instance.rotation;
  b.normal = camera.normal;
  b.offsetX = m_spawn.offsetX;
  b.offsetY = m_spawn.offsetY;
  b.mulColor = object.mulColor;
  b.addColor = object.addColor;
  b.softFogEdge = object.softFogEdge;
  // Particles of one object share this depth, so it does not order them among themselves.
  b.sortDepth = object.distance2;
  b.age = age;
  switch (o.kind) {
    case kKindBillboard: m_billboard.Update(b, drawer); return true;
    case kKindPolygon:
      if (!UpdatePolygonObject(instance, camera, look, size)) return false;
      // The list gets a borrowed pointer, which Clear or another CreatePolygonObject call
      // invalidates.
      if (m_polyObject) polygons.push_back(m_polyObject.get());
      return true;
    default: return true;
  }
}

bool CParticleObjectView::CreatePolygonObject(const CParticleEffect& definition,
                                              renderer::CSurfaceTextureManager* surfaces)
{
  m_polyObject.reset();
  m_model.Reset();
  const CEmitter& o = *m_definition;
  // An object without a polygon name is valid: the particle lives but adds nothing to the draw
  // list.
  if (o.polygonName.empty()) return true;
  if (!resourceManager) return false;
  std::string path = definition.name;
  if (path.empty() || path.back() != '\\') path += '\\';
  path += o.polygonName;
  data::CModelData* loaded = resourceManager->GetPolyData(path, 0);
  auto* model = dynamic_cast<models::CPolyData*>(loaded);
  // One test covers a failed load and a resource of another type; the latter still holds a
  // reference that has to be released.
  if (!model) {
    if (loaded) loaded->Release();
    return false;
  }
  m_model = common::CRef<models::CPolyData>::Adopt(model);
  auto object = std::make_unique<drawables::CPolyObject>();
  // On failure m_polyObject stays null, while m_model keeps its reference until the next Clear or
  // creation.
  if (!object->Create(model, false, surfaces)) return false;
  m_polyObject = std::move(object);
  return true;
}

bool CParticleObjectView::UpdatePolygonObject(const SParticleInstance& instance, const SCameraFrame& camera,
                                              const math3d::S3D& look, float size)
{
  drawables::CPolyObject* object = m_polyObject.get();
  if (!object) return true;
  const SBillboardFrame& b = m_last;
  const geometry::CInstance* owner = instance.instance;
  object->baseMatrix = owner ? owner->baseMatrix : math3d::SMatrix();
  object->position = m_worldPosition;
  const CEmitter& o = *m_definition;
  if (o.postureType == 0) {
    const data::CEmitterRotate angles{b.rotX, b.rotY, b.rotZ};
    // The particle's own angles apply first, then the instance's rotation. The other postures
    // leave these angles out.
    object->orientation = MultiplyRotationMatrix(angles.GetMatrix(), instance.rotation);
  } else {
    math3d::S3D x, y, z;
    if (o.postureType == 5) {
      // The flight direction becomes the model's y axis and the card's x axis its z axis; the
      // cross product supplies the third.
      x = Normalized(Cross(b.yAxis, b.xAxis));
      y = b.yAxis;
      z = b.xAxis;
    } else {
      // The model's z axis points away from the look point. The frame's y axis is only a hint for
      // up, and the true y is rebuilt at right angles to z and x.
      z = Normalized(Sub(m_worldPosition, look));
      x = Normalized(Cross(b.yAxis, z));
      y = Cross(z, x);
    }
    object->orientation = math3d::SMatrix(x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, 0, 0, 0, 1);
  }
  const float scale[3] = {owner ? owner->scale[0] : 1.0f, owner ? owner->scale[1] : 1.0f,
                          owner ? owner->scale[2] : 1.0f};
  // Depth has no ranged factor of its own, so z takes the common size.
  object->scale = {scale[0] * b.w, scale[1] * b.h, scale[2] * size};
  // Without an owner the neutral values 1 and 0 leave the particle's colours unchanged.
  const math3d::SFloatColor mul = owner ? owner->mulColor : math3d::SFloatColor{1, 1, 1, 1};
  const math3d::SFloatColor add = owner ? owner->addColor : math3d::SFloatColor{0, 0, 0, 0};
  object->mulColor[0] = mul.r * b.mulColor.r;
  object->mulColor[1] = mul.g * b.mulColor.g;
  object->mulColor[2] = mul.b * b.mulColor.b;
  object->mulColor[3] = mul.a * b.mulColor.a;
  object->addColor[0] = add.r + b.addColor.r;
  object->addColor[1] = add.g + b.addColor.g;
  object->addColor[2] = add.b + b.addColor.b;
  object->addColor[3] = add.a + b.addColor.a;
  object->alpha = b.alpha;
  if (owner) {
    object->receivesShadows = owner->drawOptions[0] != 0;
    object->castsShadow = owner->drawOptions[1] != 0;
    object->roundShadowRadius = owner->roundShadowRadius;
  }
  object->ApplyDrawOptions(true);
  return object->Update(camera.view, camera.projection, camera.elapsedMs, 0.0f, 0);
}

bool CParticleObjectView::BuildCamera(const SParticleInstance& instance, const data::CEmitterPos& objectPos,
                                      const math3d::SQuaternion& objectRotation, SParticleCamera& camera) const
{
  const CEmitter& o = *m_definition;
  if (o.kind != kKindCamera) return true;
  const float frame = GetLocalFrame(instance, instance.frame);
  const geometry::CInstance* owner = instance.instance;
  const float ay = owner ? owner->rotation[0] : 0.0f, ax = owner ? owner->rotation[1] : 0.0f,
              az = owner ? owner->rotation[2] : 0.0f;
  // The instance's rotation array holds the y angle first, then x, then z; the angles are
  // reordered and negated here.
  const math3d::SMatrix n = data::CEmitterRotate{-ax, -ay, -az}.GetMatrix();
  const math3d::S3D p = PosOf(objectPos);
  math3d::SMatrix orientation = QuaternionMatrix(objectRotation);
  if (o.postureType == 4 && m_targetObject != -1) {
    if (!instance.definition) return false;
    if (m_targetObject >= 0 && static_cast<size_t>(m_targetObject) < instance.definition->objects.size()) {
      const CEmitter& target = instance.definition->objects[static_cast<size_t>(m_targetObject)];
      // Both points are in the effect's own space, before the instance's placement. A target index
      // outside the current definition keeps the object's rotation instead.
      orientation = LookAtBasis(p, PosOf(target.GetEmitterPos(frame)));
    }
  }
  const float scaleX = owner ? owner->scale[0] : 1.0f;
  // The x scale alone stretches the whole offset: p = (0, 0, 10) at scale 2 lies 20 units from the
  // instance.
  const math3d::S3D v = Add(instance.position, Transform(Scale(p, scaleX), instance.rotation));
  math3d::SMatrix matrix = MultiplyRotationMatrix(n, orientation);
  matrix.m[3][0] = v.x;
  matrix.m[3][1] = v.y;
  matrix.m[3][2] = v.z;
  matrix.m[3][3] = 1.0f;
  math3d::MatrixToQuaternion(matrix, camera.orientation);
  camera.position = v;
  return true;
}

}  // namespace engine3d::particles
