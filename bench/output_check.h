#pragma once
// The check each benchmark makes before it times anything: that its side and its peer
// produce the same result (compared whole, or by a hash of the pixels, samples or records)
// and that the result is the work the row claims. A failed check prints what differed and
// ends the program with status 1, so that no ratio is printed for work that was not done.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace bench {

// FNV-1a over bytes: enough to tell two results apart.
inline uint64_t Hash(const void* data, size_t size, uint64_t hash = 1469598103934665603ull)
{
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < size; ++i) hash = (hash ^ p[i]) * 1099511628211ull;
  return hash;
}

inline void Require(bool holds, const std::string& what)
{
  if (holds) return;
  std::fprintf(stderr, "output check failed: %s\n", what.c_str());
  std::exit(1);
}

// The two sides' results (or their hashes) must be equal.
template <class T>
void RequireSame(const T& ours, const T& peer, const std::string& what)
{
  Require(ours == peer, what + ": ours and the peer's differ");
}

inline void Checked(const std::string& what) { std::printf("checked: %s\n", what.c_str()); }

}  // namespace bench
