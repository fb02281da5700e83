#pragma once
// The parts benchmarks' scene: a parts engine without flat files whose scene A holds plain
// CG parts spread over stacked controllers, placed at random.
#include <memory>
#include <random>
#include <string_view>
#include <vector>

#include "contracts/graphics/surface.h"
#include "parts/core/tree/part.h"
#include "parts/engine/parts_engine.h"
#include "parts/sprites/parts_view.h"

namespace bench {

struct NoFlats final : parts::flat::IFlatEngine {
  bool Init(IMainSystem*) override { return true; }
  void Close() override {}
  parts::flat::CFlatData* GetFlatData(std::string_view) override { return nullptr; }
  bool Exists(std::string_view) override { return false; }
  void PurgeCache() override {}
};

inline std::unique_ptr<parts::engine::CGUIEngine> MakePartsEngine(parts::core::IPartsHost& host)
{
  parts::engine::SEngineServices services;
  services.host = &host;
  services.makeFlatEngine = [] { return std::make_unique<NoFlats>(); };
  return std::make_unique<parts::engine::CGUIEngine>(services);
}

// Part `number` of scene A showing the picture at (x, y) with depth z. The plain view must
// be installed.
inline parts::core::CGUIComponent& ShowCGPart(parts::engine::CGUIEngine& engine, int32_t number, ISurface* picture,
                                              float x, float y, int32_t z)
{
  parts::core::CGUIComponent& part = *engine.GetSceneA().GetOrCreateComponent(number);
  auto& view = static_cast<parts::sprites::CGUIPartsView&>(*part.GetView());
  static_cast<parts::sprites::CCGSprite*>(view.GetHolder().GetSprite(1))->GetSurface().SetSurface(picture);
  part.SetComponentPos(x, y);
  part.GetModel().Set(&parts::core::SModelData::z, z);
  return part;
}

// `count` parts numbered from 1 under `controllers` controllers (part i under controller
// i % controllers), part n showing pictures[n % size] at a random place of a width x
// height screen (less `size`) with a random z of 0-99. The plain view must be installed.
inline void MakeCGParts(parts::engine::CGUIEngine& engine, int count, int controllers,
                        const std::vector<ISurface*>& pictures, int width, int height, int size, unsigned seed)
{
  parts::core::CGUIControllerStack& stack = engine.GetSceneA().GetControllers();
  std::mt19937 random(seed);
  int32_t number = 1;
  for (int c = 0; c < controllers; ++c) {
    stack.PushControllerAt(100000 + 2 * c, 100001 + 2 * c, -1);
    for (int i = c; i < count; i += controllers, ++number) {
      const float x = float(random() % unsigned(width - size));
      const float y = float(random() % unsigned(height - size));
      ShowCGPart(engine, number, pictures[size_t(number) % pictures.size()], x, y, int32_t(random() % 100));
    }
  }
}

}  // namespace bench
