/*
 * Decides whether the system cursor is visible from mouse movement, elapsed time and four separate
 * reasons to hide it: idle, pad, key and program. Show and Hide work on one shared state and call
 * the window only when that state changes. Pad and key events hide the cursor at once, between
 * updates, and a later Update that sees the mouse move can bring it back. The player's choice of
 * rules is kept in a small versioned file.
 */
#include "shell/ostrel/mouse_cursor.h"

#include "foundation/common/path_text.h"
#include "foundation/common/sjis.h"
#include "foundation/fileimage/byte_reader.h"
#include "foundation/fileimage/maker.h"
#include "foundation/filesystem/file_functions.h"
#include "foundation/format/format.h"
#include "services/usernotice/message_boxes.h"

namespace ostrel {
namespace {

bool ReadFlag(fileimage::CByteReader& in, bool& out, const char* field)
{
  int32_t v = 0;
  if (!in.I32(v, field)) return false;
  out = v != 0;
  return true;
}

}  // namespace

// The order has to match ReadCursorSettings, which tells from the version alone how many flags
// follow. A new flag therefore belongs at the end, together with a higher version.
std::vector<uint8_t> WriteCursorSettings(const CursorSettings& s)
{
  fileimage::CFileImageMaker out;
  out.WriteString("OMC");
  out.WriteInt(kCursorSettingVersion);
  out.WriteInt(s.hideWhenIdle);
  out.WriteInt(s.hideOnJoystick);
  out.WriteInt(s.hideOnKey);
  return out.GetBytes();
}

bool ReadCursorSettings(std::span<const uint8_t> bytes, CursorSettings& out)
{
  fileimage::CByteReader in(bytes, kCursorSettingFile);
  std::string signature;
  int32_t version = 0;
  if (!in.CString(signature, "signature") || signature != "OMC") return false;
  if (!in.I32(version, "version") || version < 0 || version > kCursorSettingVersion) return false;
  if (!ReadFlag(in, out.hideWhenIdle, "hide when idle")) return false;
  // Older files stay readable: version 0 holds the idle flag only, 1 adds the joystick flag and 2
  // the key flag. Flags a file does not hold read as off.
  out.hideOnJoystick = false;
  out.hideOnKey = false;
  if (version >= 1 && !ReadFlag(in, out.hideOnJoystick, "hide on joystick")) return false;
  if (version >= 2 && !ReadFlag(in, out.hideOnKey, "hide on key")) return false;
  return true;
}

void CMouseCursor::Show()
{
  if (m_shown) return;
  m_shown = true;
  if (m_window) m_window->ShowSystemCursor(true);
}

void CMouseCursor::Hide()
{
  if (!m_shown) return;
  m_shown = false;
  if (m_window) m_window->ShowSystemCursor(false);
}

void CMouseCursor::Update()
{
  const uint32_t now = Now();
  // Starting from the last position makes a missing window count as no movement.
  int x = m_lastX, y = m_lastY;
  if (m_window) m_window->GetCursorPos(x, y);
  const bool moved = x != m_lastX || y != m_lastY;
  m_lastX = x;
  m_lastY = y;
  // This comes before the program's hiding, so the cursor shows outside the game area and over the
  // menu even then. The program's flag is kept, and the next Update back inside hides the cursor
  // again.
  if (!m_window || !m_window->IsCursorInActiveClient() || m_menuOpen) {
    Show();
    ResetIdleTimer();
    return;
  }
  if (m_hiddenByGame) {
    Hide();
    return;
  }
  if (m_settings.hideWhenIdle) {
    if (moved) {
      if (m_hiddenByIdle) {
        m_hiddenByIdle = false;
        Show();
      }
      m_lastMoveTime = now;
    } else if (!m_hiddenByIdle && now - m_lastMoveTime >= kIdleDelayMs) {
      m_hiddenByIdle = true;
      Hide();
    }
  }
  // One movement ends pad and key hiding together, and the idle delay then starts from zero.
  if ((m_settings.hideOnJoystick && m_hiddenByJoystick && moved) || (m_settings.hideOnKey && m_hiddenByKey && moved)) {
    m_hiddenByJoystick = false;
    m_hiddenByKey = false;
    Show();
    ResetIdleTimer();
  }
}

// Takes the present position as the last one, so movement up to now is not counted by the next
// Update. It does not show the cursor; callers that need that call Show themselves.
void CMouseCursor::ResetIdleTimer()
{
  if (m_window) m_window->GetCursorPos(m_lastX, m_lastY);
  m_hiddenByIdle = false;
  m_lastMoveTime = Now();
}

bool CMouseCursor::OnInput(bool enabled, bool& hiddenFlag)
{
  if (!enabled || hiddenFlag) return false;
  const uint32_t now = Now();
  // Pads and keys share this guard. If a key hides the cursor at 5000 and the mouse brings it back
  // at 5300, a key or pad at 5600 is ignored, and one at 6000 hides it again.
  if (now - m_lastInputHideTime < kInputHideGuardMs) return false;
  hiddenFlag = true;
  Hide();
  m_lastInputHideTime = now;
  return true;
}

void CMouseCursor::OnJoystickInput() { OnInput(m_settings.hideOnJoystick, m_hiddenByJoystick); }
void CMouseCursor::OnKeyInput() { OnInput(m_settings.hideOnKey, m_hiddenByKey); }

void CMouseCursor::SetHiddenByGame(bool hidden)
{
  // A repeated value stops here, so a program that keeps sending false does not keep restarting
  // the idle delay.
  if (hidden == m_hiddenByGame) return;
  if (hidden) {
    Hide();
  } else {
    if (!m_hiddenByJoystick && !m_hiddenByIdle) Show();
    ResetIdleTimer();
  }
  m_hiddenByGame = hidden;
}

void CMouseCursor::ReleaseForReset()
{
  if (m_hiddenByGame) {
    if (!m_hiddenByJoystick && !m_hiddenByKey) Show();
    ResetIdleTimer();
    m_hiddenByGame = false;
  }
  Show();
}

bool CMouseCursor::SetSetting(int kind, bool on)
{
  bool* setting = kind == 0   ? &m_settings.hideWhenIdle
                  : kind == 1 ? &m_settings.hideOnJoystick
                  : kind == 2 ? &m_settings.hideOnKey
                              : nullptr;
  if (!setting) return false;
  // An unchanged setting returns before the side effects below, so the idle delay keeps running.
  if (*setting == on) return true;
  if (kind == 0) {
    if (on) {
      ResetIdleTimer();
    } else if (!m_hiddenByGame) {
      Show();
      ResetIdleTimer();
    }
  } else if (!on) {
    // Update clears these flags only on behalf of an enabled rule. A rule being switched off must
    // therefore drop its own flag here, or the cursor could stay hidden.
    bool& hidden = kind == 1 ? m_hiddenByJoystick : m_hiddenByKey;
    if (hidden) {
      hidden = false;
      Show();
    }
  }
  *setting = on;
  return true;
}

bool CMouseCursor::GetSetting(int kind, int* value) const
{
  if (!value || kind < 0 || kind > 2) return false;
  const bool flags[] = {m_settings.hideWhenIdle, m_settings.hideOnJoystick, m_settings.hideOnKey};
  *value = flags[kind] ? 1 : 0;
  return true;
}

bool CMouseCursor::Load(const std::string& folder)
{
  const std::string path = folder + kCursorSettingFile;
  if (!filesystem::Exists(path)) return true;
  std::vector<uint8_t> bytes;
  // An empty file counts as unreadable and gets the message too.
  if (!filesystem::ReadWholeFile(path, bytes) || bytes.empty()) {
    usernotice::ShowMessageBox(
        Format(common::SJIS("セーブファイル【 %s 】\nの読み込みに失敗しました"), filesystem::ShownPath(path)));
    return false;
  }
  // Only a whole file changes the settings.
  CursorSettings read = m_settings;
  if (!ReadCursorSettings(bytes, read)) return false;
  m_settings = read;
  return true;
}

bool CMouseCursor::Save(const std::string& folder) const
{
  const std::string path = folder + kCursorSettingFile;
  if (filesystem::WriteWholeFile(path, WriteCursorSettings(m_settings))) return true;
  usernotice::ShowMessageBox(
      Format(common::SJIS("セーブファイル【 %s 】\nの保存に失敗しました"), filesystem::ShownPath(path)));
  return false;
}

}  // namespace ostrel
