/*
 * Switches the screen to a mode that holds a wanted size and later switches it back.
 * CDisplaySetting chooses the method and remembers which one made the change; CDisplayModeDD keeps
 * a filtered mode list and its own changed flag. A request runs from ChangeResolution either
 * through the mode list or through ChangeBySettings and ApplyDevMode, or just reports the desktop
 * size. The out sizes are those of the mode in force, which can be larger than the size asked for.
 */
#include "shell/window/display_setting.h"

#include "foundation/common/sjis.h"
#include "foundation/format/format.h"
#include "services/usernotice/message_boxes.h"

namespace korv40 {
namespace {

void Tell(const std::string& text) { usernotice::ShowMessageBox(text); }

}  // namespace

bool CDisplayModeDD::Initialize()
{
  if (m_initialized) return true;
  // Set before the loop below, as AddMode reads it for each mode listed.
  m_skipSmallModes = true;
  m_modes.clear();
  std::vector<DisplayMode> listed;
  if (!m_display.ListModes(listed)) {
    Tell(common::SJIS("ディスプレイモードの列挙に失敗しました"));
    return false;
  }
  for (const DisplayMode& m : listed) AddMode(m);
  m_initialized = true;
  return true;
}

void CDisplayModeDD::AddMode(const DisplayMode& mode)
{
  // One short side is enough to drop a mode: 800 x 400 goes because 400 is under 480.
  if (m_skipSmallModes && (mode.width < 640 || mode.height < 480)) return;
  for (const DisplayMode& m : m_modes) {
    // Modes differing only in a field not compared here count as the same, and the first one
    // listed is kept.
    if (m.width == mode.width && m.height == mode.height && m.bitsPerPixel == mode.bitsPerPixel) return;
  }
  m_modes.push_back(mode);
}

int CDisplayModeDD::FindMode(int width, int height, int bitsPerPixel) const
{
  int bestW = INT_MAX, bestH = INT_MAX, bestB = INT_MAX;
  int found = -1;
  for (size_t i = 0; i < m_modes.size(); ++i) {
    const DisplayMode& m = m_modes[i];
    if (m.width < width || m.height < height || m.bitsPerPixel < bitsPerPixel) continue;
    // A candidate replaces the best only when no side and no depth is larger. For 1000 x 700 at
    // equal depth, 1280 x 720 followed by 1024 x 768 keeps the first, because 768 exceeds 720; a
    // following 1024 x 720 would take over.
    if (m.width <= bestW && m.height <= bestH && m.bitsPerPixel <= bestB) {
      bestW = m.width;
      bestH = m.height;
      bestB = m.bitsPerPixel;
      found = static_cast<int>(i);
    }
  }
  return found;
}

bool CDisplayModeDD::ChangeMode(int width, int height, int& outWidth, int& outHeight)
{
  // An earlier change is undone first, so the desktop depth is read with no change of this object
  // in force. If the undo fails, no new mode is tried.
  if (!RestoreMode()) return false;
  if (!Initialize()) return false;
  const int bpp = m_display.GetDesktopBitsPerPixel();
  const int index = FindMode(width, height, bpp);
  if (index < 0) {
    Tell(Format(common::SJIS("画面モード(%d, %d, %d bpp)への切り替えに失敗しました"), width, height, bpp));
    return false;
  }
  const DisplayMode& m = m_modes[static_cast<size_t>(index)];
  if (!m_display.SetMode(m)) {
    Tell(Format(common::SJIS("DirectDrawによる画面モード(%d, %d, %d bpp)切り替えに失敗しました"), m.width, m.height,
                m.bitsPerPixel));
    return false;
  }
  outWidth = m.width;
  outHeight = m.height;
  m_changed = true;
  return true;
}

bool CDisplayModeDD::RestoreMode()
{
  if (!m_changed) return true;
  if (!m_display.RestoreMode()) {
    Tell(common::SJIS("DirectDrawによる画面モード復帰に失敗しました"));
    return false;
  }
  m_changed = false;
  return true;
}

bool CDisplaySetting::ChangeResolution(int width, int height, int& outWidth, int& outHeight)
{
  if (!m_initialized) {
    // The fallback is decided on the first call only: when the modes cannot be listed, method 0
    // becomes 1 for the calls that follow.
    if (m_method == 0 && !m_dd.Initialize()) m_method = 1;
    m_initialized = true;
  }
  switch (m_method) {
  case 0:
    if (!m_dd.ChangeMode(width, height, outWidth, outHeight)) return false;
    m_changed = true;
    m_changedBy = 0;
    return true;
  case 1: return ChangeBySettings(width, height, outWidth, outHeight);
  // Nothing is switched, so m_changed is left alone and Restore gains nothing to undo.
  case 2: m_display.GetDesktopSize(outWidth, outHeight); return true;
  default: return false;
  }
}

bool CDisplaySetting::ChangeBySettings(int width, int height, int& outWidth, int& outHeight)
{
  std::vector<DisplayMode> modes;
  m_display.ListModes(modes);
  int takenW = 9999, takenH = 9999;
  bool taken = false;
  for (const DisplayMode& m : modes) {
    // Both sides must shrink for a mode to replace the one taken. For 800 x 600, 1024 x 768
    // replaces 1280 x 1024, but 1280 x 720 does not, its width being equal. The start value also
    // rules out sides of 9999 or more.
    if (m.width >= width && m.height >= height && m.width < takenW && m.height < takenH) {
      takenW = m.width;
      takenH = m.height;
      taken = true;
    }
  }
  if (!taken) return false;
  // A change the display refused is a failure: the window must not go full screen at a
  // size the screen does not have.
  if (!ApplyDevMode(takenW, takenH)) return false;
  outWidth = takenW;
  outHeight = takenH;
  return true;
}

bool CDisplaySetting::ApplyDevMode(int width, int height)
{
  int screenW = 0, screenH = 0;
  m_display.GetDesktopSize(screenW, screenH);
  // The screen already has this size, so it succeeds without marking a change.
  if (width == screenW && height == screenH) return true;
  DisplayMode mode{width, height, m_display.GetDesktopBitsPerPixel()};
  // A refused switch is tried up to three times, and the change is recorded only once one is
  // accepted.
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (m_display.SetMode(mode)) {
      m_changed = true;
      m_changedBy = 1;
      return true;
    }
  }
  return false;
}

bool CDisplaySetting::Restore()
{
  if (!m_changed) return true;
  // Goes by the method that made the change, not by m_method, which SetMethod may have altered
  // since.
  switch (m_changedBy) {
  case 1: m_display.RestoreMode(); break;
  case 0:
    // m_changed stays set on failure, so a later Restore tries again.
    if (!m_dd.RestoreMode()) return false;
    break;
  case 2: break;
  default: return false;
  }
  m_changed = false;
  return true;
}

}  // namespace korv40
