#pragma once
// The sprites' services over the graphics services a test made for the whole process (the
// surface factory and the software graph; each null while not made), with the scene given
// and no CG manager. Taken when called: a fixture calls it after making them.
#include "graphics/graph/graph.h"
#include "graphics/surfacefactory/surface_factory.h"
#include "parts/sprites/sprite_services.h"

namespace testsupport::parts {

inline ::parts::sprites::SSpriteServices ProcessSpriteServices(spriteengine::CSceneRenderer* scene = nullptr)
{
  ::parts::sprites::SSpriteServices services;
  // The process's factory outlives the test's sprites; the reference taken here is not kept.
  services.factory = GetSurfaceFactory();
  if (services.factory) services.factory->Release();
  services.graph = GetGraph();
  services.scene = scene;
  return services;
}

// The services over a surface factory and software graph made for the whole process on
// first use, reports dropped: for fuzzers and benchmarks, which run without a fixture.
inline const ::parts::sprites::SSpriteServices& QuietProcessSpriteServices()
{
  static const ::parts::sprites::SSpriteServices services = [] {
    CreateSurfaceFactory();
    CreateGraph();
    ::parts::sprites::SSpriteServices s = ProcessSpriteServices();
    s.report = [](const std::string&) {};
    return s;
  }();
  return services;
}

}  // namespace testsupport::parts
