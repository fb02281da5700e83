#include "vm/ops/later_ops.h"

namespace korv43vm::ops {

BRENVIK_VM_NOT_YET(CALLSYS)

}  // namespace korv43vm::ops
