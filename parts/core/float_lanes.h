#pragma once
// Four floats side by side, for the quad and matrix work that runs four corners or four
// rows at once: each lane works out what the same float operations give on its own.

namespace parts::core {

using Lanes = float __attribute__((vector_size(16)));

}  // namespace parts::core
