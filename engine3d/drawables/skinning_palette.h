#pragma once
// CSkinningPalette, the skinning matrices of one skinned instance (one per bone of its
// model) together with the shaders' palette entry of each (rotation quaternion and dual
// part). The owner makes the entries once per frame after setting the matrices; every
// draw of that frame, in every pass and into the shadow map, reads them as they are.
#include <array>
#include <cstdint>
#include <vector>

#include "contracts/graphics/render_param.h"

namespace engine3d::drawables {

class CSkinningPalette final : public IMatrixList {
public:
  int32_t GetCount() const override { return int32_t(m_matrices.size()); }
  // Null when the index is out of range.
  const math3d::SMatrix* GetMatrix(int32_t index) const override
  {
    return InRange(index) ? &m_matrices[size_t(index)] : nullptr;
  }
  // Null out of range, or while the entries are not made for the present matrices.
  const float* GetPaletteEntry(int32_t index) const override
  {
    return m_entriesMade && InRange(index) ? m_entries[size_t(index)].data() : nullptr;
  }

  // `count` identity matrices, entries not made.
  void Reset(size_t count);
  void SetIdentity();
  // Matrix i = offset i x bone i (row vectors: the offset applies first).
  void SetProducts(const std::vector<math3d::SMatrix>& offsets, const std::vector<math3d::SMatrix>& bones);
  // Makes the palette entry of every matrix; counted.
  void MakeEntries();

  const std::vector<math3d::SMatrix>& Matrices() const { return m_matrices; }
  // How many times the entries were made since construction.
  int64_t GetEntryBuilds() const { return m_entryBuilds; }

private:
  bool InRange(int32_t index) const { return index >= 0 && size_t(index) < m_matrices.size(); }

  std::vector<math3d::SMatrix> m_matrices;
  std::vector<std::array<float, 8>> m_entries;
  bool m_entriesMade = false;
  int64_t m_entryBuilds = 0;
};

}  // namespace engine3d::drawables
