#pragma once
// What every component creator receives.
#include <cstdint>

#include "contracts/mainsystem/interfaces.h"

namespace components {

struct ComponentContext {
  uintptr_t instance = 0;
  IMainSystem* mainSystem = nullptr;
  IComponentSupplier* supplier = nullptr;
};

}  // namespace components
