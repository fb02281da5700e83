#pragma once
// The process-wide picture decoder. It holds a reference to the surface factory that was
// global when it was made; without one every decode fails.
#include "contracts/graphics/cg_codec.h"
#include "foundation/common/ref_forms.h"

namespace decodecg {

class CDecodeCG final : public common::CPlainRefCount<IDecodeCG2> {
public:
  CDecodeCG();
  ~CDecodeCG() override;

  ICGSurface* Decode(const void* bytes, int size) override;
  int Detect(const void* bytes, int size) override;

private:
  ISurfaceFactory* m_factory;
};

}  // namespace decodecg

// Releases the global decoder if there is one and makes a new one; true.
bool CreateDecodeCG();
// The global decoder with a reference added for the caller, or null.
IDecodeCG2* GetDecodeCG();
void ReleaseDecodeCG();
