// A game library as a game ships it: takes the component supplier and keeps a reference.
#include "foundation/common/interface.h"

extern "C" __attribute__((visibility("default"))) void SetComponentSupplier(IInterface* supplier)
{
  if (supplier) supplier->AddRef();
}
