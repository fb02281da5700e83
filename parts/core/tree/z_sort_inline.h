#pragma once
// The z-key refresh of a part whose parent was refreshed just before it, inline for the walks
// that refresh every part of a tree each frame.
#include "parts/core/tree/part.h"
#include "parts/core/tree/z_sort.h"

namespace parts::core {

inline void CZSortData::SetKeys(bool chained)
{
  m_zChained = chained;
  // Sums seldom leave the range: the clamp is out of the way.
  const auto narrow = static_cast<int32_t>(m_zSum);
  z = narrow == m_zSum ? narrow : HeldZ(m_zSum);
  const STransformStack& stack = m_part->GetDrawState().GetTransform();
  if (stack.GetSerial() != m_keySerial) {
    SetScreenKeys(stack);
  } else if constexpr (kCheckKept) {  // the same transform gives the same point
    CheckScreenKeys(stack);
  }
}

inline void CZSortData::UpdateUnder(const CZSortData& parent)
{
  const SModelData& d = m_part->GetModel().Data();
  if (parent.m_zChained && d.parent == parent.m_part->GetNumber() && d.parent > 0 && m_part->GetTable()) {
    m_zSum = parent.m_zSum + d.z;
    SetKeys(true);
  } else {
    SetKeys(m_part->SumAbsoluteZ(m_zSum));
  }
}

inline void SZSortStep::Refresh() const { parentInTable ? data->UpdateUnder(*parent) : data->Update(parent); }

}  // namespace parts::core
