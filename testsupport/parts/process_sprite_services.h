#pragma once
// The sprites' services over the test program's surface factory and software graph, with
// the scene given and no CG manager.
#include "graphics/graph/graph.h"
#include "graphics/surfacefactory/surface_factory.h"
#include "parts/sprites/sprite_services.h"

namespace testsupport::parts {

// A surface factory for the whole test program, made on first use; it keeps no state.
inline ISurfaceFactory* TestSurfaceFactory()
{
  static ISurfaceFactory* const factory = new surfacefactory::CSurfaceFactory;
  return factory;
}

// A software graph for the whole test program, made on first use with the processor's
// paths; no product code changes them.
inline IGraph* TestGraph()
{
  static graph::CGraph* const software = new graph::CGraph;
  return software;
}

inline ::parts::sprites::SSpriteServices ProcessSpriteServices(spriteengine::CSceneRenderer* scene = nullptr)
{
  ::parts::sprites::SSpriteServices services;
  services.factory = TestSurfaceFactory();
  services.graph = TestGraph();
  services.scene = scene;
  return services;
}

// The services over the test program's surface factory and software graph, reports
// dropped: for fuzzers and benchmarks, which run without a fixture.
inline const ::parts::sprites::SSpriteServices& QuietProcessSpriteServices()
{
  static const ::parts::sprites::SSpriteServices services = [] {
    ::parts::sprites::SSpriteServices s = ProcessSpriteServices();
    s.report = [](const std::string&) {};
    return s;
  }();
  return services;
}

}  // namespace testsupport::parts
