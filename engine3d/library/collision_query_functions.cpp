// The "TorvinEngine" functions 93-131: the skeleton's bone collision shapes, statistics and
// texts of the instance's model, its bounding box and ground height, debug lines, the two
// shadow radii, light parameters copied between a light instance and its scene, and two
// instance flags.
#include <algorithm>
#include <climits>
#include <limits>

#include "engine3d/core/instance_loading.h"
#include "engine3d/geometry/height_detection.h"
#include "engine3d/library/instance_resources.h"
#include "engine3d/library/torvin_bodies.h"

namespace engine3d::library {

namespace {

using geometry::CBoneCollisionShape;
using geometry::CInstance;

// Shape `kOwnArgs` of the instance's skeleton; null without a skeleton or out of range.
CBoneCollisionShape* ShapeOf(CTorvinCall& call)
{
  // The result points at the skeleton's own entry, so the setters below change the shape in place.
  // Don't hold it across an Add or Remove on the list.
  skeleton::CSkeleton* bones = Skeleton(call.Instance());
  // The cast folds the test for negative indices into the upper bound: -1 becomes 4294967295 and
  // fails the size check.
  const auto index = static_cast<uint32_t>(call.Int(kOwnArgs));
  if (!bones || index >= bones->Shapes().shapes.size()) return nullptr;
  return &bones->Shapes().shapes[index];
}

void GetCollisionShapeCount(CTorvinCall& call)
{
  const skeleton::CSkeleton* bones = Skeleton(call.Instance());
  // A missing skeleton is answered as 0 shapes, while the functions for a single shape set no
  // result at all in that case.
  call.ReturnInt(bones ? static_cast<int32_t>(bones->Shapes().shapes.size()) : 0);
}

void GetCollisionShapeType(CTorvinCall& call)
{
  // With no such shape nothing is returned explicitly, so the call keeps its default result.
  if (const CBoneCollisionShape* shape = ShapeOf(call)) call.ReturnInt(shape->shape.type);
}

// One body serves both end points; the table picks p1 or p2 through the member pointer at compile
// time.
template <math3d::S3D geometry::CCollisionShape::*Point>
void GetShapePoint(CTorvinCall& call)
{
  const CBoneCollisionShape* shape = ShapeOf(call);
  if (!shape) return;
  const math3d::S3D& p = shape->shape.*Point;
  // The shape index occupies kOwnArgs, so the coordinates go to the three arguments after it.
  call.PutFloats(kOwnArgs + 1, p.x, p.y, p.z);
  call.ReturnBool(true);
}

template <math3d::S3D geometry::CCollisionShape::*Point>
void SetShapePoint(CTorvinCall& call)
{
  CBoneCollisionShape* shape = ShapeOf(call);
  if (!shape) return;
  // The three coordinates replace the point as given, without a check for finite values.
  shape->shape.*Point = {call.Float(kOwnArgs + 1), call.Float(kOwnArgs + 2), call.Float(kOwnArgs + 3)};
  call.ReturnBool(true);
}

void GetCollisionShapeRadius(CTorvinCall& call)
{
  if (const CBoneCollisionShape* shape = ShapeOf(call)) call.ReturnFloat(shape->shape.radius);
}

void GetCollisionShapeBone(CTorvinCall& call)
{
  // The stored bone number is passed on without checking that the skeleton has such a bone.
  if (const CBoneCollisionShape* shape = ShapeOf(call)) call.ReturnInt(shape->bone);
}

void SetCollisionShapeType(CTorvinCall& call)
{
  if (CBoneCollisionShape* shape = ShapeOf(call)) {
    // The type is stored unchecked, and the points and radius stay as they were, so a caller
    // switching the kind of shape sets those separately.
    shape->shape.type = call.Int(kOwnArgs + 1);
    call.ReturnBool(true);
  }
}

void SetCollisionShapeRadius(CTorvinCall& call)
{
  if (CBoneCollisionShape* shape = ShapeOf(call)) {
    // Neither the sign nor the size of the radius is checked here.
    shape->shape.radius = call.Float(kOwnArgs + 1);
    call.ReturnBool(true);
  }
}

void SetCollisionShapeBone(CTorvinCall& call)
{
  if (CBoneCollisionShape* shape = ShapeOf(call)) {
    shape->bone = call.Int(kOwnArgs + 1);
    call.ReturnBool(true);
  }
}

// A sphere with zero points and radius, on no bone.
void AddCollisionShape(CTorvinCall& call)
{
  // The skeleton must already exist; adding a shape does not create one.
  skeleton::CSkeleton* bones = Skeleton(call.Instance());
  if (!bones) return;
  bones->Shapes().Add(CBoneCollisionShape());
  call.ReturnBool(true);
}

void RemoveCollisionShape(CTorvinCall& call)
{
  skeleton::CSkeleton* bones = Skeleton(call.Instance());
  // The index goes to Remove as a signed value without the range check of ShapeOf, and what Remove
  // reports becomes the answer. Without a skeleton no result is set.
  if (bones) call.ReturnBool(bones->Shapes().Remove(call.Int(kOwnArgs)));
}

// Shared by the four counts below: the caller's lambda sees only a model that exists, and a
// missing model counts as 0.
template <class Count>
void ModelCount(CTorvinCall& call, Count count)
{
  const models::CPolyData* model = PolyData(call.Instance());
  call.ReturnInt(model ? static_cast<int32_t>(count(*model)) : 0);
}

void GetFaceCount(CTorvinCall& call)
{
  ModelCount(call, [](const models::CPolyData& m) { return m.GetFaceCount(); });
}
void GetVertexCount(CTorvinCall& call)
{
  ModelCount(call, [](const models::CPolyData& m) { return m.GetPositions().size(); });
}
void GetNormalCount(CTorvinCall& call)
{
  // The number is that of the render vertices, which can differ from the position count given by
  // GetVertexCount.
  ModelCount(call, [](const models::CPolyData& m) { return m.GetRenderVertices().size(); });
}
void GetMeshCount(CTorvinCall& call)
{
  ModelCount(call, [](const models::CPolyData& m) { return m.GetMeshes().size(); });
}

// Mesh `kOwnArgs` of the instance's model; null without a model or out of range.
const models::CPolyMesh* MeshOf(CTorvinCall& call)
{
  const models::CPolyData* model = PolyData(call.Instance());
  // A negative index wraps to a huge unsigned value and fails the range check, as in ShapeOf.
  const auto index = static_cast<uint32_t>(call.Int(kOwnArgs));
  if (!model || index >= model->GetMeshes().size()) return nullptr;
  // Lent, not handed over: the model keeps ownership of the mesh. The callers test for null, which
  // covers a missing model, a bad index and an empty entry alike.
  return model->GetMeshes()[index].get();
}

void GetMeshName(CTorvinCall& call)
{
  const models::CPolyMesh* mesh = MeshOf(call);
  if (!mesh) return;
  // The text goes into the argument after the mesh index; the function result only tells whether
  // there was a mesh.
  call.PutText(kOwnArgs + 1, mesh->name);
  call.ReturnBool(true);
}

void GetMeshMaterialKey1(CTorvinCall& call)
{
  if (const models::CPolyMesh* mesh = MeshOf(call)) call.ReturnInt(mesh->material);
}
void GetMeshMaterialKey2(CTorvinCall& call)
{
  if (const models::CPolyMesh* mesh = MeshOf(call)) call.ReturnInt(mesh->subMaterial);
}
void GetMeshFaceCount(CTorvinCall& call)
{
  if (const models::CPolyMesh* mesh = MeshOf(call)) call.ReturnInt(static_cast<int32_t>(mesh->faces.size()));
}
// The name's flag, whatever the model's definitions later set.
void IsMeshAlpha(CTorvinCall& call)
{
  // The match is case-sensitive and may sit anywhere in the name: "leaf(alpha)01" is true,
  // "leaf(Alpha)" is false.
  if (const models::CPolyMesh* mesh = MeshOf(call)) call.ReturnBool(mesh->name.find("(alpha)") != std::string::npos);
}

// Held in an int: a total past its range answers the largest int.
void GetTextureMemory(CTorvinCall& call)
{
  const models::CPolyData* model = PolyData(call.Instance());
  if (!model) return;
  // The minimum is taken in 64 bits before the cast, so 3000000000 bytes answer 2147483647 instead
  // of wrapping to a negative number.
  call.ReturnInt(static_cast<int32_t>(std::min<int64_t>(model->GetMaterials().GetTextureMemory(), INT32_MAX)));
}

void GetModelInfo(CTorvinCall& call)
{
  const models::CPolyData* model = PolyData(call.Instance());
  // Without a model the answer is an explicit empty text rather than no result.
  call.ReturnText(model ? model->DumpInfo() : std::string());
}

void GetMaterialInfo(CTorvinCall& call)
{
  const models::CPolyData* model = PolyData(call.Instance());
  call.ReturnText(model ? model->GetMaterials().GetDescription() : std::string());
}

// The model's box moved by the base matrix alone (not by position, rotation or scale); for
// a particle effect, every position key of every object widened by its generation
// distance, at least 1.
void GetBoundingBox(CTorvinCall& call)
{
  const CInstance& instance = call.Instance();
  math3d::S3D min, max;
  if (const models::CPolyData* model = PolyData(instance)) {
    math3d::S3D low, high;
    // A model that cannot give a box leaves the output arguments unwritten and the result unset.
    if (!model->GetBoundingBox(low, high)) return;
    math3d::TransformCoord(low, instance.baseMatrix, min);
    math3d::TransformCoord(high, instance.baseMatrix, max);
  } else if (const particles::CParticleEffect* effect = ParticleEffect(instance)) {
    // Without objects the loop would leave the inverted start values in place, and those would be
    // handed out as a box.
    if (effect->objects.empty()) return;
    constexpr float kFar = std::numeric_limits<float>::max();
    // The box starts inside out, so the first key replaces every bound.
    min = {kFar, kFar, kFar};
    max = {-kFar, -kFar, -kFar};
    for (const particles::CEmitter& object : effect->objects) {
      // A key at x = 5 with a spawn distance of 0.25 is widened by 1 and covers 4 to 6.
      const float d = std::max(object.spawnDistance, 1.0f);
      for (const auto& key : object.posTrack) {
        min = {std::min(min.x, key.value.x - d), std::min(min.y, key.value.y - d), std::min(min.z, key.value.z - d)};
        max = {std::max(max.x, key.value.x + d), std::max(max.y, key.value.y + d), std::max(max.z, key.value.z + d)};
      }
    }
  } else {
    return;
  }
  // Six consecutive arguments are filled: the minimum in the first three, the maximum in the next
  // three.
  call.PutFloats(kOwnArgs, min.x, min.y, min.z);
  call.PutFloats(kOwnArgs + 3, max.x, max.y, max.z);
  call.ReturnBool(true);
}

// The highest ground triangle of the model's own height grid under (x, z), in the
// model's coordinates.
void GetModelGroundHeight(CTorvinCall& call)
{
  const CInstance& instance = call.Instance();
  if (!PolyData(instance)) return;
  // The grid is local, so each call builds it from the model and drops it on return. A caller
  // asking for many points pays for that build every time.
  geometry::CHeightDetection heights;
  float y = 0.0f;
  // The order matters: GetHeight can only search what Create has built. If either fails, the
  // output argument stays unwritten.
  if (!heights.Create(instance.GetModel()) || !heights.GetHeight(call.Float(kOwnArgs), call.Float(kOwnArgs + 1), y))
    return;
  call.PutFloat(kOwnArgs + 2, y);
  call.ReturnBool(true);
}

void ClearDebugLines(CTorvinCall& call)
{
  call.Instance().ClearDebugLines();
  call.ReturnBool(true);
}

void AddDebugLine(CTorvinCall& call)
{
  // Eight arguments in two groups of four: a point's x, y, z and then its 32-bit value, first for
  // the start and then for the end.
  const math3d::S3D from{call.Float(kOwnArgs), call.Float(kOwnArgs + 1), call.Float(kOwnArgs + 2)};
  const math3d::S3D to{call.Float(kOwnArgs + 4), call.Float(kOwnArgs + 5), call.Float(kOwnArgs + 6)};
  // The cast keeps the bits of the script's signed number, so -1 arrives as 0xFFFFFFFF.
  call.Instance().AddDebugLine(from, static_cast<uint32_t>(call.Int(kOwnArgs + 3)), to,
                               static_cast<uint32_t>(call.Int(kOwnArgs + 7)));
  call.ReturnBool(true);
}

// The field is a template argument, so one getter serves both shadow radii and the table decides
// which is read.
template <float CInstance::*Field>
void GetInstanceFloat(CTorvinCall& call)
{
  call.ReturnFloat(call.Instance().*Field);
}

template <float CInstance::*Field>
void SetInstanceFloat(CTorvinCall& call)
{
  // Stored as given, with no limit on range or sign.
  call.Instance().*Field = call.Float(kOwnArgs);
  call.ReturnBool(true);
}

template <uint8_t CInstance::*Field>
void GetInstanceFlag(CTorvinCall& call)
{
  // Any nonzero byte reads as true, though SetInstanceFlag writes just 0 or 1.
  call.ReturnBool(call.Instance().*Field != 0);
}

template <uint8_t CInstance::*Field>
void SetInstanceFlag(CTorvinCall& call)
{
  call.Instance().*Field = call.Bool(kOwnArgs) ? 1 : 0;
  call.ReturnBool(true);
}

// A light load still running owns the instance's parameters until it ends.
void WaitForLight(CInstance& instance)
{
  // The pending mark is tested first, so an instance with no light load under way does not wait
  // for its worker's other work.
  if (core::CInstanceLoader::IsPending(instance.lightParamsPending) && instance.worker)
    instance.worker->WaitUntilIdle();
}

// All 41 values at once; the renderer reads the scene's at its next frame build.
void CopySceneLightToInstance(CTorvinCall& call)
{
  CInstance& instance = call.Instance();
  // Looked up before anything else, so that without scene lights the instance is neither waited
  // for nor given parameters.
  const data::CLightParamList* scene = SceneLights(call);
  if (!scene) return;
  WaitForLight(instance);
  call.Instances()->Loader().CreateLightParam(instance);
  // Fetched after CreateLightParam, since the instance may have had no parameters before it. The
  // null test below covers the case where it still has none.
  data::CLightParamList* light = LightParams(instance);
  call.ReturnBool(light && light->CopyFrom(scene));
}

void CopyInstanceLightToScene(CTorvinCall& call)
{
  CInstance& instance = call.Instance();
  data::CLightParamList* scene = SceneLights(call);
  WaitForLight(instance);
  // Read after the wait, because a load that was running may have changed what the instance holds.
  // Unlike the opposite copy, nothing is created: an instance without parameters leaves the scene
  // as it is.
  const data::CLightParamList* light = LightParams(instance);
  if (scene && light) call.ReturnBool(scene->CopyFrom(light));
}

// Ties each function number to its body. Getter and setter order is not uniform: 122 reads and 123
// writes shadowBoneRadius, but 124 writes and 125 reads roundShadowRadius, and the two flags
// differ in the same way. Check the number before adding or moving a row.
constexpr TorvinBodyRow kCollisionQueryBodies[] = {
    {93, &GetCollisionShapeCount},
    {94, &GetCollisionShapeType},
    {95, &GetShapePoint<&geometry::CCollisionShape::p1>},
    {96, &GetShapePoint<&geometry::CCollisionShape::p2>},
    {97, &GetCollisionShapeRadius},
    {98, &GetCollisionShapeBone},
    {99, &SetCollisionShapeType},
    {100, &SetShapePoint<&geometry::CCollisionShape::p1>},
    {101, &SetShapePoint<&geometry::CCollisionShape::p2>},
    {102, &SetCollisionShapeRadius},
    {103, &SetCollisionShapeBone},
    {104, &AddCollisionShape},
    {105, &RemoveCollisionShape},
    {106, &GetFaceCount},
    {107, &GetVertexCount},
    {108, &GetNormalCount},
    {109, &GetMeshCount},
    {110, &GetMeshName},
    {111, &GetMeshMaterialKey1},
    {112, &GetMeshMaterialKey2},
    {113, &GetMeshFaceCount},
    {114, &IsMeshAlpha},
    {115, &GetTextureMemory},
    {116, &GetModelInfo},
    {117, &GetMaterialInfo},
    {118, &GetBoundingBox},
    {119, &GetModelGroundHeight},
    {120, &ClearDebugLines},
    {121, &AddDebugLine},
    {122, &GetInstanceFloat<&CInstance::shadowBoneRadius>},
    {123, &SetInstanceFloat<&CInstance::shadowBoneRadius>},
    {124, &SetInstanceFloat<&CInstance::roundShadowRadius>},
    {125, &GetInstanceFloat<&CInstance::roundShadowRadius>},
    {126, &CopySceneLightToInstance},
    {127, &CopyInstanceLightToScene},
    {128, &SetInstanceFlag<&CInstance::useSpeedFactor>},
    {129, &GetInstanceFlag<&CInstance::useSpeedFactor>},
    {130, &GetInstanceFlag<&CInstance::stateFlag>},
    {131, &SetInstanceFlag<&CInstance::stateFlag>},
};

}  // namespace

// The span only views the constant table, which lives as long as the program, so a caller may keep
// it.
std::span<const TorvinBodyRow> CollisionQueryBodies() { return kCollisionQueryBodies; }

}  // namespace engine3d::library
