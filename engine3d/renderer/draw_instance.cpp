#include "engine3d/renderer/draw_instance.h"

#include <algorithm>

namespace engine3d::renderer {

bool DrawInstanceLess(const CDrawInstance& a, const CDrawInstance& b)
{
  const bool aTransparent = a.IsTransparent();
  const bool bTransparent = b.IsTransparent();
  if (aTransparent && bTransparent) return a.GetDepth() > b.GetDepth();
  if (aTransparent != bTransparent) return bTransparent;
  const uint32_t a0 = a.GetSortKey(0);
  const uint32_t b0 = b.GetSortKey(0);
  if (a0 != 0 && b0 != 0 && a0 != b0) return a0 < b0;
  return a.GetSortKey(1) < b.GetSortKey(1);
}

namespace {

// Sorts n entries from `first`; the buffer holds (n + 1) / 2. An entry of the right run
// goes first only when it is drawn before the left run's next one, so equal entries keep
// their order and the comparator is never asked anything else.
void MergeSort(CDrawInstance** first, size_t n, CDrawInstance** buffer)
{
  if (n < 2) return;
  const size_t half = (n + 1) / 2;
  MergeSort(first, half, buffer);
  MergeSort(first + half, n - half, buffer);
  std::copy(first, first + half, buffer);
  size_t left = 0;
  size_t right = half;
  size_t out = 0;
  while (left < half && right < n) {
    if (DrawInstanceLess(*first[right], *buffer[left])) {
      first[out++] = first[right++];
    } else {
      first[out++] = buffer[left++];
    }
  }
  while (left < half) first[out++] = buffer[left++];
}

}  // namespace

void CDrawInstanceList::Sort()
{
  const size_t n = m_entries.size();
  if (n < 2) return;
  m_buffer.resize((n + 1) / 2);
  MergeSort(m_entries.data(), n, m_buffer.data());
}

bool CDrawInstanceList::DrawAll(int32_t pass, CRenderer* renderer, IGraphEngine* graph)
{
  for (CDrawInstance* drawable : m_entries) {
    if (!drawable->Draw(pass, renderer, graph)) return false;
  }
  return true;
}

}  // namespace engine3d::renderer
