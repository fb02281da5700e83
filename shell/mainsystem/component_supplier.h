#pragma once
// Handed to engines and loaded libraries with every component set: gives the main
// system and a few factory objects. Reference counted, starting at 1; deletes itself
// at 0.
#include "contracts/mainsystem/interfaces.h"
#include "foundation/common/ref_forms.h"

namespace korv40 {

class CComponentSupplier : public common::CPlainRefCount<IComponentSupplier> {
public:
  IMainSystem* GetMainSystem() override;
  // Image decoder and surface factory with a reference added; the graph object and the
  // model engine without; a new object for each compressor GUID (owned by the caller);
  // null for anything else or what does not exist.
  void* GetComponent(const GUID* guid) override;

private:
};

}  // namespace korv40
