#pragma once
// Pictures decoded from file bytes held in memory, and the QNT encoder.
#include <cstddef>
#include <cstdint>

#include "contracts/graphics/surface.h"

// A decoded picture: a surface with the picture offsets its file stored.
class ICGSurface : public ISurface {
public:
  // Kept for the interface's shape; answers 0.
  virtual int Reserved(int value) = 0;
  virtual int GetOffsetX() = 0;
  virtual int GetOffsetY() = 0;

protected:
  ~ICGSurface() override = default;
};

// Picture kinds answered by Detect, in the order they are tested.
enum CGKind : int {
  kCGUnknown = -1,
  kCGPMS = 0,
  kCGBMP = 1,
  kCGQNT = 2,
  kCGJPEG = 3,
  kCGOJP = 4,
  kCGPNG = 5,
  kCGTGA = 6,
};

// {B69DA3CA-91BD-42F2-95FD-775D66B5CBAF}; {49DFC85D-8828-4A86-958C-4A6B37DF1FE9} for IDecodeCG2.
class IDecodeCG : public IInterface {
public:
  // A new picture with count 1 owned by the caller, or null for any failure.
  virtual ICGSurface* Decode(const void* bytes, int size) = 0;
  virtual int Detect(const void* bytes, int size) = 0;

protected:
  virtual ~IDecodeCG() = default;
};
class IDecodeCG2 : public IDecodeCG {
protected:
  ~IDecodeCG2() override = default;
};

// {0BB1D361-659C-4025-A696-8E9AEBEADE3A}
class IEncodeCG : public IInterface {
public:
  // A new buffer (count 1, owned by the caller) holding a QNT file, or null.
  // `reserved` is not used; callers pass 0.
  virtual IMemory* Encode(ISurface* surface, int reserved) = 0;

protected:
  virtual ~IEncodeCG() = default;
};
