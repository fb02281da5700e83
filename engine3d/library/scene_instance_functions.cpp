// The "TorvinEngine" functions 0-12: the plug-ins, the scenes' speed factor, creating and
// deleting instances, their type, loads by name and name.
#include "engine3d/core/instance_loading.h"
#include "engine3d/library/torvin_bodies.h"

namespace engine3d::library {

namespace {

void GetPluginCount(CTorvinCall& call) { call.ReturnInt(static_cast<int32_t>(call.Plugins().GetListSize())); }

void IsExistPlugin(CTorvinCall& call) { call.ReturnBool(call.Plugins().GetPlugin(call.Int(0)) != nullptr); }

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

void IsInstanceLoading(CTorvinCall& call) { call.ReturnBool(core::CInstanceLoader::IsLoading(call.Instance())); }

void GetInstanceName(CTorvinCall& call)
{
  call.PutText(2, call.Instance().name);
  call.ReturnBool(true);
}

// The same type keeps the name and what is loaded.
void SetInstanceType(CTorvinCall& call)
{
  geometry::CInstance& instance = call.Instance();
  if (instance.type != call.Int(2)) {
    instance.Clear();
    instance.type = call.Int(2);
  }
  call.ReturnBool(true);
}

constexpr TorvinBodyRow kSceneInstanceBodies[] = {
    {0, &GetPluginCount}, {1, &IsExistPlugin},     {3, &SetSpeedFactor},   {4, &CreateInstance},
    {5, &DeleteInstance}, {8, &IsInstanceLoading}, {11, &GetInstanceName}, {12, &SetInstanceType},
};

}  // namespace

std::span<const TorvinBodyRow> SceneInstanceBodies() { return kSceneInstanceBodies; }

}  // namespace engine3d::library
