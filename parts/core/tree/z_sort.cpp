/*
 * Works out a part's drawing-order keys from the z summed over its parent chain and its origin's
 * screen point, and compares them. A parent handed to Update must be refreshed first, as the
 * child's sum builds on it.
 */
#include "parts/core/tree/z_sort.h"

#include "foundation/common/saturate.h"
#include "foundation/math/float_to_int.h"
#include "parts/core/geometry/screen_projection.h"
#include "parts/core/tree/part.h"
#include "parts/core/tree/z_sort_inline.h"

namespace parts::core {

int32_t CZSortData::HeldZ(int64_t sum) { return common::SaturateToInt32(sum); }

void CZSortData::CheckScreenKeys(const STransformStack& stack)
{
  const int32_t x = screenX, y = screenY;
  // Overwrites the kept keys, hence the copies above.
  SetScreenKeys(stack);
  if (x != screenX || y != screenY) KeptPathDiffers("the part's screen keys (z sort)", "the screen point");
}

void CZSortData::SetScreenKeys(const STransformStack& stack)
{
  m_keySerial = stack.GetSerial();
  const SPoint2 p = LocalToScreen(0.0f, 0.0f, 0.0f, 0.0f, stack.GetComposed(), stack.GetProjection());
  screenX = math::TruncateSaturating(p.x);
  screenY = math::TruncateSaturating(p.y);
}

void CZSortData::Update(const CZSortData* parent)
{
  // A parent that is not this part's own, or whose chain does not end, gives no usable sum; the
  // chain is then walked in full.
  if (parent && parent->m_zChained && m_part->GetParent() == parent->m_part) {
    // The parent's chain ends, so this one (the parent's plus one) ends as well.
    m_zSum = parent->m_zSum + m_part->GetModel().Data().z;
    SetKeys(true);
  } else {
    SetKeys(m_part->SumAbsoluteZ(m_zSum));
  }
}

bool ZSortLess(const CZSortData* a, const CZSortData* b)
{
  if (a->z != b->z) return a->z < b->z;
  if (a->screenY != b->screenY) return a->screenY < b->screenY;
  return a->screenX < b->screenX;
}

bool ZSortLessInTreeOrder(const CZSortData* a, const CZSortData* b)
{
  if (ZSortLess(a, b)) return true;
  // Past this line all three keys are equal, and the tree index decides.
  if (ZSortLess(b, a)) return false;
  return a->treeIndex < b->treeIndex;
}

}  // namespace parts::core
