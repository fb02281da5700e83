#pragma once
// The linked programs of the 3D shader manager by their (vertex key, pixel key) pair: an
// open-addressing table of the 64-bit pairs, found with one multiply and, mostly, one
// slot read. Pair 0 names no program (every vertex key has its pass bits set).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace glrenderer {

class CProgramTable {
public:
  static uint64_t Pair(uint32_t vertexKey, uint32_t pixelKey) { return uint64_t{vertexKey} << 32 | pixelKey; }

  // The program of the pair, or 0.
  uint32_t Find(uint64_t pair) const
  {
    if (m_count == 0) return 0;
    for (size_t i = Slot(pair);; i = (i + 1) & m_mask) {
      const SEntry& e = m_entries[i];
      if (e.pair == pair) return e.program;
      if (e.pair == 0) return 0;
    }
  }
  // Adds or replaces the pair's program; false for pair 0 or program 0.
  bool Insert(uint64_t pair, uint32_t program);
  size_t Size() const { return m_count; }
  void Clear();
  template <class F>
  void ForEachProgram(F&& f) const
  {
    for (const SEntry& e : m_entries)
      if (e.pair != 0) f(e.program);
  }

private:
  struct SEntry {
    uint64_t pair = 0;
    uint32_t program = 0;
  };
  size_t Slot(uint64_t pair) const { return size_t((pair * 0x9E3779B97F4A7C15ull) >> m_shift) & m_mask; }
  void Grow();

  std::vector<SEntry> m_entries;
  size_t m_mask = 0;
  int m_shift = 64;
  size_t m_count = 0;
};

}  // namespace glrenderer
