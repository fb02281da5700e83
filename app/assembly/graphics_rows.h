#pragma once
// The software graphics rows of the component order: the surface factory, the pixel
// operations, the picture decoder and the text-surface manager.
namespace app {

void InstallGraphicsEngines();

}  // namespace app
