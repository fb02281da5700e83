#pragma once
// The CPU-side picture every engine hands to every other, and the factory that makes the
// standard one. Pixels are 4 bytes in memory order R, G, B, A; rows are GetPitch bytes
// apart. The surface never tests coordinates: callers keep 0 <= x < width, 0 <= y < height.
#include <cstdint>

#include "foundation/common/interface.h"

// {379EAAEC-3599-4511-8B31-43F3EC8F516D} for the factory.
class ISurface : public IInterface {
public:
  virtual uint8_t* GetPixelAddress(int x, int y) = 0;
  // Null when alpha lives in byte 3 of each pixel (every standard surface).
  virtual uint8_t* GetAlphaAddress(int x, int y) = 0;
  virtual int GetWidth() = 0;
  virtual int GetHeight() = 0;
  virtual int GetBitsPerPixel() = 0;
  virtual int GetPitch() = 0;
  // 0 without a separate alpha plane.
  virtual int GetAlphaPitch() = 0;
  // The colour bytes carry the picture.
  virtual bool HasColor() = 0;
  // The alpha byte carries the picture's transparency.
  virtual bool HasAlpha() = 0;

protected:
  virtual ~ISurface() = default;
};

// Creating operations return a surface with count 1 owned by the caller, or null for a
// size below 1, a depth other than 32, a buffer above 2^31 - 1 bytes or no memory.
class ISurfaceFactory : public IInterface {
public:
  virtual ISurface* CreateColorAlphaSurface(int width, int height, int bitsPerPixel) = 0;
  virtual ISurface* CreateColorSurface(int width, int height, int bitsPerPixel) = 0;
  virtual ISurface* CreateAlphaSurface(int width, int height) = 0;

protected:
  virtual ~ISurfaceFactory() = default;
};
