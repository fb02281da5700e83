// The scene keeper's "ADS" image over arbitrary bytes, four to an int as the program's
// array holds them. An image that loads must write back an image that loads the same
// scenes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "scenario/lorvane/adv_scene_keeper.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  lorvane::CADVSceneKeeper keeper;
  if (!keeper.LoadImage(std::span<const uint8_t>(data, size))) return 0;
  lorvane::CADVSceneKeeper again;
  if (!again.LoadImage(keeper.MakeImage()) || again.Count() != keeper.Count()) std::abort();
  for (size_t i = 0; i < keeper.Count(); ++i) {
    if (!(again.Scene(i) == keeper.Scene(i))) std::abort();
  }
  return 0;
}
