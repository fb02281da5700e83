// The "TorvinEngine" functions 0-12: the plug-ins, the scenes' speed factor, creating and
// deleting instances, their type, loads by name, the model built from script arrays, the
// light parameter file and the name.
#include <vector>

#include "engine3d/core/instance_jobs.h"
#include "engine3d/core/instance_loading.h"
#include "engine3d/core/loaded_model.h"
#include "engine3d/data/resource_manager.h"
#include "engine3d/geometry/detection_2d.h"
#include "engine3d/library/instance_resources.h"
#include "engine3d/library/torvin_bodies.h"
#include "foundation/common/sjis.h"
#include "foundation/fileimage/maker.h"
#include "foundation/filesystem/file_functions.h"
#include "vm/views/script_views.h"

namespace engine3d::library {

namespace {

using geometry::CInstance;

// The resource file an instance of `type` loads for `name`; empty for a type that loads none.
std::string ResourcePath(const std::string& name, int32_t type)
{
  switch (type) {
  case CInstance::kPolygon:
  case CInstance::kMotion:
  case CInstance::kPolygonSeparate:
  case CInstance::kMotionSeparate: return data::MakePolyFilePath(name);
  case CInstance::kLight: return name;
  case CInstance::kParticle: return data::MakeParticleEffectFilePath(name);
  default: return {};
  }
}

bool ResourceExists(core::IInstanceJobs& jobs, const std::string& name, int32_t type)
{
  const std::string path = ResourcePath(name, type);
  return !path.empty() && jobs.Exists(path);
}

void GetPluginCount(CTorvinCall& call) { call.ReturnInt(static_cast<int32_t>(call.Plugins().GetListSize())); }

void IsExistPlugin(CTorvinCall& call) { call.ReturnBool(call.Plugins().GetPlugin(call.Int(0)) != nullptr); }

// Every scene reads the one resource store; with no scene there is none to ask yet.
void IsExistResource(CTorvinCall& call)
{
  core::CScene3DPlugins& plugins = call.Plugins();
  for (size_t i = 0; i < plugins.GetListSize(); ++i) {
    core::CLayerPlugin* plugin = plugins.GetPlugin(static_cast<int32_t>(i));
    if (!plugin || !plugin->renderer) continue;
    auto* scene = dynamic_cast<core::CSceneInstances*>(&plugin->renderer->Engine().Model().Instances());
    if (!scene) continue;
    call.ReturnBool(ResourceExists(scene->List().Loader().Jobs(), call.Text(0), call.Int(1)));
    return;
  }
}

// Only the plug-ins there now; a later one starts with 1.
void SetSpeedFactor(CTorvinCall& call)
{
  core::CScene3DPlugins& plugins = call.Plugins();
  for (size_t i = 0; i < plugins.GetListSize(); ++i) {
    core::CLayerPlugin* plugin = plugins.GetPlugin(static_cast<int32_t>(i));
    if (plugin && plugin->renderer) plugin->renderer->Engine().Timer().timeFactor = call.Int(0);
  }
  call.ReturnVoid();
}

void CreateInstance(CTorvinCall& call)
{
  if (core::CSceneInstances* scene = call.SceneInstances()) call.ReturnInt(scene->CreateInstance());
}

// True for any instance number of a good scene: a free or unknown number changes nothing.
void DeleteInstance(CTorvinCall& call)
{
  if (core::CInstanceList* list = call.Instances()) list->Release(call.Int(1));
  call.ReturnBool(true);
}

void LoadInstance(CTorvinCall& call)
{
  call.ReturnBool(call.Instances()->Loader().LoadByName(call.Instance(), call.Text(2)));
}

// The parameters as a LITP image, written whole; a light without parameters gets the
// defaults first.
void SaveLightParamFile(CTorvinCall& call)
{
  CInstance& instance = call.Instance();
  const std::string& path = call.Text(2);
  if (path.empty() || instance.type != CInstance::kLight) return;
  core::CInstanceLoader& loader = call.Instances()->Loader();
  if (core::CInstanceLoader::IsPending(instance.lightParamsPending) && instance.worker)
    instance.worker->WaitUntilIdle();
  loader.CreateLightParam(instance);
  const data::CLightParamList* light = LightParams(instance);
  fileimage::CFileImageMaker image;
  call.ReturnBool(light && light->Save(image) && filesystem::WriteWholeFile(path, image.GetBytes()));
}

void IsInstanceLoading(CTorvinCall& call) { call.ReturnBool(core::CInstanceLoader::IsLoading(call.Instance())); }

// Element i of a script array as the model builder reads it: a missing element (a shorter
// array, another element type) is 0.
float FloatAt(IVMArray* array, int i)
{
  const float* cell = array ? array->GetFloatAddress(i) : nullptr;
  return cell ? *cell : 0.0f;
}
int IntAt(IVMArray* array, int i)
{
  const int* cell = array ? array->GetIntAddress(i) : nullptr;
  return cell ? *cell : 0;
}
int CountOf(IVMArray* array) { return array ? array->GetNumof() : 0; }

// Replaces the instance's model (and drops its motion and name) with one made from the
// triangle list; it always runs here, never on the worker.
bool BuildPolygonFromArrays(CTorvinCall& call, const std::vector<math3d::S3D>& vertices,
                            const std::vector<math3d::SFloatColor>& colours, bool collision)
{
  CInstance& instance = call.Instance();
  core::CInstanceLoader& loader = call.Instances()->Loader();
  if (core::CInstanceLoader::IsPending(instance.polyDataPending) && instance.worker) instance.worker->WaitUntilIdle();
  instance.ReleasePolygon();
  instance.boneMatrices.clear();
  core::CInstanceLoader::ReleaseMotion(instance);
  instance.name.clear();
  auto* jobs = dynamic_cast<core::CInstanceJobs*>(&loader.Jobs());
  data::CResourceManager* resources = jobs ? jobs->Resources() : nullptr;
  if (!resources) return false;
  data::CModelData* built = resources->BuildPolyData(vertices, colours, collision);
  auto* polyData = dynamic_cast<models::CPolyData*>(built);
  if (!polyData) {
    if (built) built->Release();
    loader.Jobs().ReportError(common::SJIS("ポリゴンデータの作成に失敗しました"));
    return false;
  }
  auto model = std::make_shared<core::CLoadedModel>(polyData);
  instance.model = model;
  if (model->HasCollisionMesh() && instance.detection && !instance.detection->AddInstance(&instance)) {
    loader.Jobs().ReportError(common::SJIS("ポリゴンデータ【  】\nからの衝突判定マップの作成に失敗しました"));
    return false;
  }
  return true;
}

// Arrays x, y, z (floats) give the vertices, r, g, b (ints 0-255) their colours; every
// three vertices are one triangle.
void BuildPolygon(CTorvinCall& call)
{
  IVMArray* x = call.Array(2);
  IVMArray* r = call.Array(5);
  std::vector<math3d::S3D> vertices;
  // The count is read again before each step, as the array may be any page.
  for (int i = 0; i < CountOf(x); ++i)
    vertices.push_back({FloatAt(x, i), FloatAt(call.Array(3), i), FloatAt(call.Array(4), i)});
  std::vector<math3d::SFloatColor> colours;
  constexpr float kByte = 0.003921569f;
  for (int i = 0; i < CountOf(r); ++i)
    colours.push_back({float(IntAt(r, i)) * kByte, float(IntAt(call.Array(6), i)) * kByte,
                       float(IntAt(call.Array(7), i)) * kByte, 1.0f});
  call.ReturnBool(BuildPolygonFromArrays(call, vertices, colours, call.Bool(8)));
}

void IsExistInstanceResource(CTorvinCall& call)
{
  call.ReturnBool(ResourceExists(*SceneJobs(call), call.Text(2), call.Instance().type));
}

// The stored name, also while its load is still running.
void GetInstanceName(CTorvinCall& call)
{
  call.PutText(2, call.Instance().name);
  call.ReturnBool(true);
}

// The same type keeps the name and what is loaded.
void SetInstanceType(CTorvinCall& call)
{
  CInstance& instance = call.Instance();
  if (instance.type != call.Int(2)) {
    instance.Clear();
    instance.type = call.Int(2);
  }
  call.ReturnBool(true);
}

constexpr TorvinBodyRow kSceneInstanceBodies[] = {
    {0, &GetPluginCount},
    {1, &IsExistPlugin},
    {2, &IsExistResource},
    {3, &SetSpeedFactor},
    {4, &CreateInstance},
    {5, &DeleteInstance},
    {6, &LoadInstance},
    {7, &SaveLightParamFile},
    {8, &IsInstanceLoading},
    {9, &BuildPolygon},
    {10, &IsExistInstanceResource},
    {11, &GetInstanceName},
    {12, &SetInstanceType},
};

}  // namespace

std::span<const TorvinBodyRow> SceneInstanceBodies() { return kSceneInstanceBodies; }

}  // namespace engine3d::library
