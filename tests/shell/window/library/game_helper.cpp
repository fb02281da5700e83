// A game library as a game ships it: takes the component supplier and keeps a reference.
#include "contracts/mainsystem/interfaces.h"

extern "C" __attribute__((visibility("default"))) void SetComponentSupplier(IComponentSupplier* supplier)
{
  if (supplier) supplier->AddRef();
}
