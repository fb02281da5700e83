#pragma once
// Pixel work on decoded 3D images: a separate alpha-map picture merged into an image,
// and normal maps, whose alpha carries the inverted height. Destinations are 32-bit
// surfaces with colour (R, G, B, A per pixel, alpha in byte 3); sources may also be
// 24-bit (three colour bytes) or 8-bit (one grey byte) surfaces.
#include <string>

#include "contracts/graphics/graph.h"
#include "contracts/graphics/surface.h"

namespace engine3d::data {

// Same size required. A source without colour makes the destination opaque white; a
// 32-bit source is copied whole; a 24-bit one gives bytes 0-2 (alpha untouched); an
// 8-bit one gives its byte to bytes 0-2.
bool CopyColorChannels(IGraph* graph, ISurface* destination, ISurface* source);
// Sets byte 3 of every pixel.
bool FillAlphaChannel(ISurface* surface, int value);
// The map's alpha when it has alpha, else its first colour byte (red, or the grey byte),
// else 255 everywhere. Same size required.
bool CopyAlphaFromMap(ISurface* destination, ISurface* map);
// 255 minus: the red byte of a 32-bit map with colour, else the map's alpha, else the
// first byte of a 24-bit or 8-bit map with colour; a map with neither gives alpha 0.
// Colour is tested before alpha here, the other way round from CopyAlphaFromMap.
bool CopyInvertedAlphaFromMap(ISurface* destination, ISurface* map);

// Each result is a new surface with one reference for the caller, or null.
// Image colour with the map's alpha; a size mismatch also sets `error` to the message
// the caller shows.
ISurface* MergeAlphaMap(ISurfaceFactory* factory, IGraph* graph, ISurface* image, ISurface* map, std::string* error);
// Normal image colour with the map's inverted value as alpha; a size mismatch is silent.
ISurface* MergeNormalAlphaMap(ISurfaceFactory* factory, IGraph* graph, ISurface* image, ISurface* map);
// The image's colour with its own inverted value as alpha when it has alpha, else alpha 0.
ISurface* MakeNormalSurface(ISurfaceFactory* factory, IGraph* graph, ISurface* image);

}  // namespace engine3d::data
