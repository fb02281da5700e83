/*
 * Setting the matrices and making their shader entries are separate steps: each setter marks the
 * entries as not made, so GetPaletteEntry answers null until MakeEntries has run again.
 */
#include "engine3d/drawables/skinning_palette.h"

#include <algorithm>

namespace engine3d::drawables {

void CSkinningPalette::Reset(size_t count)
{
  m_matrices.assign(count, math3d::SMatrix());
  m_entries.clear();
  m_entriesMade = false;
}

void CSkinningPalette::SetIdentity()
{
  for (auto& m : m_matrices) m.SetIdentity();
  m_entriesMade = false;
}

void CSkinningPalette::SetProducts(const std::vector<math3d::SMatrix>& offsets,
                                   const std::vector<math3d::SMatrix>& bones)
{
  // The shortest of the three lists ends the loop; matrices past that point keep their former
  // values.
  for (size_t i = 0; i < m_matrices.size() && i < offsets.size() && i < bones.size(); ++i)
    math3d::MatrixMultiply(m_matrices[i], offsets[i], bones[i]);
  m_entriesMade = false;
}

void CSkinningPalette::MakeEntries()
{
  m_entries.resize(m_matrices.size());
  for (size_t i = 0; i < m_matrices.size(); ++i) {
    float entry[8];
    BonePaletteEntry(m_matrices[i], entry);
    std::copy(entry, entry + 8, m_entries[i].begin());
  }
  m_entriesMade = true;
  ++m_entryBuilds;
}

}  // namespace engine3d::drawables
