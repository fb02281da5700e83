#pragma once
// The picture decoder. It makes its pictures with the surface factory it is made with,
// holding a reference to it; without one every decode fails.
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
