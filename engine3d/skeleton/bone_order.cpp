/*
 * Orders bones so that parents come first, by walking up from each bone and placing the chain
 * backwards.
 */
#include "engine3d/skeleton/bone_order.h"

namespace engine3d::skeleton {

bool MakeAncestorOrder(const std::vector<int32_t>& parents, std::vector<int32_t>& order)
{
  order.clear();
  const size_t n = parents.size();
  order.reserve(n);
  // 0 not placed, 1 on the chain being walked, 2 placed.
  std::vector<uint8_t> state(n, 0);
  std::vector<int32_t> chain;
  for (size_t start = 0; start < n; ++start) {
    chain.clear();
    for (int32_t b = int32_t(start); b >= 0 && state[size_t(b)] != 2; b = parents[size_t(b)]) {
      if (state[size_t(b)] == 1) {
        order.clear();
        return false;
      }
      state[size_t(b)] = 1;
      chain.push_back(b);
    }
    // With parents {1, 2, -1}, the walk from bone 0 collects 0, 1, 2 and this places 2, 1, 0;
    // later starts find them placed.
    for (size_t k = chain.size(); k-- > 0;) {
      state[size_t(chain[k])] = 2;
      order.push_back(chain[k]);
    }
  }
  return true;
}

}  // namespace engine3d::skeleton
