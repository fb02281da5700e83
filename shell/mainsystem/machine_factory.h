#pragma once
// Where the main system gets its virtual machine. Until the machine is part of this
// program, the machine made here fails its initialisation the way a machine that cannot
// load the program image does ("VMの初期化に失敗しました").
#include <cstdint>
#include <functional>

#include "contracts/mainsystem/interfaces.h"

namespace korv40 {

// A new machine with count 1, or null.
IVM* CreateMachine(uintptr_t instance);

// Tests replace the maker (an empty function restores the default).
using MachineMaker = std::function<IVM*(uintptr_t instance)>;
void SetMachineMaker(MachineMaker maker);

}  // namespace korv40
