#pragma once
// The order in which a tree of bones is posed: every bone after all its ancestors.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine3d::skeleton {

// `parents[i]` is bone i's parent index or -1; every other value must be a valid index.
// Fills `order` with each bone after its ancestors (a bone's unplaced ancestors right
// before it, otherwise bone order); false, with `order` empty, when following parents
// from some bone comes back to it (a cycle, a bone its own parent included).
bool MakeAncestorOrder(const std::vector<int32_t>& parents, std::vector<int32_t>& order);

}  // namespace engine3d::skeleton
