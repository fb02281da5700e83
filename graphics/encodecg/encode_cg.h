#pragma once
// Writes a 32-bit surface as a QNT picture (version 2) in memory; decoding the result
// gives back every pixel of the kinds the surface has.
#include "contracts/graphics/cg_codec.h"
#include "foundation/common/ref_forms.h"

namespace encodecg {

class CApp final : public common::CLockedRefCount<IEncodeCG> {
public:
  // Null for a surface that is missing, not 32 bits per pixel or empty, or when zlib
  // or memory fails.
  IMemory* Encode(ISurface* surface, int reserved) override;
};

}  // namespace encodecg

// A new encoder with count 1 owned by the caller.
IEncodeCG* CreateEncodeCG();
