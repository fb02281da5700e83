/*
 * Stands in for the 3D engine where a test needs to see and steer what a layer sprite asks of it.
 * An index from CreatePlugin is a position in both plugins and live, which grow together and never
 * shrink, so it stays valid as long as the library does. Destroying clears the live flag, after
 * which bind, save and load refuse the index. The manager must be set before the first bind, or
 * plug-ins reach no layer.
 */
#pragma once
// A 3D plug-in library that records its calls ("create 0", "bind 0 5", "destroy 0") and
// binds and unbinds through the drawing plug-in manager as the 3D engine does. Plug-ins
// are never reused or deleted, so their counts stay readable; each keeps a state word
// that its state record carries.
#include <memory>
#include <string>
#include <vector>

#include "contracts/engine3d/plugin_library.h"
#include "foundation/common/ref_forms.h"

namespace engine_test {

struct FakePlugin final : common::CKeptRefCount<IDrawD3DPlugin> {
  bool Build() override { return true; }
  bool Draw() override { return true; }
  int32_t part = -1;
  int32_t state = 0;
};

struct Fake3DLibrary final : I3DPluginLibrary {
  int32_t CreatePlugin() override
  {
    // The call is recorded before the failure flag is looked at, here and in the bind and destroy
    // calls, so refused calls show in the list too.
    calls.push_back("create");
    if (failCreate) return -1;
    plugins.push_back(std::make_unique<FakePlugin>());
    live.push_back(true);
    return static_cast<int32_t>(plugins.size() - 1);
  }
  bool BindPluginSprite(int32_t index, int32_t part) override
  {
    calls.push_back("bind " + std::to_string(index) + " " + std::to_string(part));
    if (failBind || !IsPlugin(index)) return false;
    plugins[size_t(index)]->part = part;
    if (manager) manager->AttachPlugin(part, plugins[size_t(index)].get());
    return true;
  }
  bool DestroyPlugin(int32_t index) override
  {
    calls.push_back("destroy " + std::to_string(index));
    if (failDestroy || index < 0 || size_t(index) >= plugins.size()) return false;
    // Destroying a plug-in twice succeeds the second time without touching the manager; an index
    // that was never given out fails above.
    if (!live[size_t(index)]) return true;
    if (manager) {
      manager->DetachPlugin(plugins[size_t(index)]->part);
      // Covers a layer on another part than the one last bound, which the call by part number
      // cannot reach.
      manager->DetachPluginFromAll(plugins[size_t(index)].get());
    }
    live[size_t(index)] = false;
    return true;
  }
  bool IsPlugin(int32_t index) override { return index >= 0 && size_t(index) < live.size() && live[size_t(index)]; }
  int32_t GetPluginPart(int32_t index) override { return IsPlugin(index) ? plugins[size_t(index)]->part : -1; }
  IDrawD3DPluginManager* GetDrawPluginManager() override { return manager; }
  bool SaveState(int32_t index, fileimage::CFileImageMaker& out) override
  {
    if (!IsPlugin(index)) return false;
    out.WriteInt(plugins[size_t(index)]->state);
    return true;
  }
  bool LoadState(int32_t index, fileimage::CFileImageAnalyser& in) override
  {
    // Read into a local first, so that data which is too short leaves the plug-in's state
    // unchanged.
    int32_t state = 0;
    if (!IsPlugin(index) || !in.ReadInt(state)) return false;
    plugins[size_t(index)]->state = state;
    return true;
  }

  // Works for destroyed plug-ins as well, but the index is not checked and must be one that
  // CreatePlugin returned.
  FakePlugin* Plugin(int32_t index) { return plugins[size_t(index)].get(); }

  IDrawD3DPluginManager* manager = nullptr;  // borrowed
  std::vector<std::unique_ptr<FakePlugin>> plugins;
  std::vector<bool> live;
  std::vector<std::string> calls;
  bool failCreate = false;
  bool failBind = false;
  bool failDestroy = false;
};

}  // namespace engine_test
