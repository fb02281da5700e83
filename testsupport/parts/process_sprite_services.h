#pragma once
// The sprites' services over the test program's surface factory and the software graph a
// test made for the whole process (null while not made), with the scene given and no CG
// manager. Taken when called: a fixture calls it after making the graph.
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

inline ::parts::sprites::SSpriteServices ProcessSpriteServices(spriteengine::CSceneRenderer* scene = nullptr)
{
  ::parts::sprites::SSpriteServices services;
  services.factory = TestSurfaceFactory();
  services.graph = GetGraph();
  services.scene = scene;
  return services;
}

// The services over the test program's surface factory and a software graph made for the
// whole process on first use, reports dropped: for fuzzers and benchmarks, which run
// without a fixture.
inline const ::parts::sprites::SSpriteServices& QuietProcessSpriteServices()
{
  static const ::parts::sprites::SSpriteServices services = [] {
    CreateGraph();
    ::parts::sprites::SSpriteServices s = ProcessSpriteServices();
    s.report = [](const std::string&) {};
    return s;
  }();
  return services;
}

}  // namespace testsupport::parts
