#pragma once
// The picture decoder. It makes its pictures with the surface factory it is made with,
// holding a reference to it; without one every decode fails. The process keeps one
// (CreateDecodeCG), made over the process's factory.
#include "contracts/graphics/cg_codec.h"
#include "foundation/common/ref_forms.h"

namespace decodecg {

class CDecodeCG final : public common::CPlainRefCount<IDecodeCG2> {
public:
  explicit CDecodeCG(ISurfaceFactory* factory);
  ~CDecodeCG() override;

  ICGSurface* Decode(const void* bytes, int size) override;
  int Detect(const void* bytes, int size) override;

private:
  ISurfaceFactory* m_factory;
};

}  // namespace decodecg

// Releases the global decoder if there is one and makes a new one over the process's
// surface factory as it is now; true.
bool CreateDecodeCG();
// The global decoder with a reference added for the caller, or null.
IDecodeCG2* GetDecodeCG();
void ReleaseDecodeCG();
