/*
 * Gives a frame its planes and clears its flags; Prepare reuses planes that already have the right
 * size and otherwise hands over to Setup.
 */
#include "media/movie/frame.h"

namespace movie {

void CFrame::Setup(int width, int height)
{
  m_width = AlignTo16(width);
  m_height = AlignTo16(height);
  // 20 x 10 becomes 32 x 16: 512 luma samples, 128 in each chroma plane.
  const size_t luma = static_cast<size_t>(m_width) * static_cast<size_t>(m_height);
  m_y.assign(luma, 0);
  m_cb.assign(luma / 4, 0);
  m_cr.assign(luma / 4, 0);
  m_displayable = false;
  m_reference = false;
}

void CFrame::Prepare(int width, int height)
{
  if (m_width != AlignTo16(width) || m_height != AlignTo16(height) ||
      m_y.size() != static_cast<size_t>(m_width) * static_cast<size_t>(m_height)) {
    Setup(width, height);
    return;
  }
  m_displayable = false;
  m_reference = false;
}

}  // namespace movie
