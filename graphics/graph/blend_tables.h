#pragma once
// The look-up tables that replace divisions by 255 in every blend.
#include <cstdint>
#include <memory>

namespace graph {

// A 256 x 256 byte table in one block, addressed by row.
class CArray2D {
public:
  CArray2D() : m_cells(new uint8_t[256 * 256]) {}
  uint8_t* operator[](int row) { return m_cells.get() + row * 256; }
  const uint8_t* operator[](int row) const { return m_cells.get() + row * 256; }

private:
  std::unique_ptr<uint8_t[]> m_cells;
};

struct CBlendTables {
  CBlendTables();

  // T[i][j] = floor((2ij + 1) / 510), which is floor(ij / 255): symmetric, T[255][j] = j,
  // and T[i][j] + T[255 - i][k] never exceeds 255.
  CArray2D blend;
  // S[k] = min(k, 255) for k in 0..510.
  uint8_t saturate[511];
};

}  // namespace graph
