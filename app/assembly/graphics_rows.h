#pragma once
// The software graphics rows of the component order: the surface factory, the pixel
// operations, the picture decoder, the text-surface manager and the CG manager.
namespace assembly {

void InstallGraphicsEngines();

}  // namespace assembly
