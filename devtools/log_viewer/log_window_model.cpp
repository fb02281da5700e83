/*
 * Keeps the state of the log window and turns keys, wheel turns, scroll requests and menu commands
 * into scroll positions and a redraw flag. Create loads the stored place and then calls the view's
 * OpenView; Destroy reads the place back, saves it and calls CloseView. The log and the
 * auto-scroll flag are references to objects owned elsewhere, which must outlive the model. A view
 * collects pending changes through TakeRedraw.
 */
#include "devtools/log_viewer/log_window_model.h"

#include <cstdio>

#include "foundation/common/sjis.h"

namespace log_viewer {

std::string DefaultSaveName(const std::tm& time)
{
  // std::tm counts years from 1900 and months from 0, so tm_year 124 and tm_mon 0 are written as
  // 2024 and 01.
  char name[128];
  std::snprintf(name, sizeof name, common::SJIS("Log%04d年%02d月%02d日%02d時%02d分.txt"), time.tm_year + 1900,
                time.tm_mon + 1, time.tm_mday, time.tm_hour, time.tm_min);
  return name;
}

CLogWindowModel::CLogWindowModel(CLogList& log, bool& autoScroll, SLogWindowPorts ports)
    : m_log(log), m_autoScroll(autoScroll), m_ports(std::move(ports))
{
}

bool CLogWindowModel::Create(const std::string& title, const std::string& folder)
{
  if (m_exists) return true;
  m_title = title;
  m_folder = folder;
  // Back to the defaults first: LoadPosition leaves the place alone when it fails, so a place from
  // an earlier opening would otherwise remain.
  m_place = SWindowPlace{};
  LoadPosition(m_folder, m_place);
  m_h.pos = m_v.pos = 0;
  Counts();
  if (!OpenView()) return false;
  m_exists = true;
  if (m_autoScroll) ScrollToEnd();
  m_dirty = true;
  return true;
}

bool CLogWindowModel::Destroy()
{
  if (!m_exists) return true;
  ReadPlace();
  SavePosition(m_folder, m_place);
  // Cleared before CloseView, so a Destroy called again while the view closes returns at once. A
  // failed save does not keep the window open.
  m_exists = false;
  CloseView();
  return true;
}

void CLogWindowModel::Counts()
{
  m_h.count = m_log.Longest();
  m_v.count = m_log.Count();
}

void CLogWindowModel::ScrollToEnd()
{
  // Set directly, not through Move, whose clamp stops one short: with 10 lines this gives 9, a
  // Move at most 8.
  if (m_v.Max() > 0) m_v.pos = m_v.Max();
}

bool CLogWindowModel::Refresh()
{
  if (!m_exists) return true;
  Counts();
  if (m_autoScroll) ScrollToEnd();
  m_dirty = true;
  return true;
}

void CLogWindowModel::Resize(int width, int height)
{
  // Whole cells and lines only: 640 x 480 gives pages of 80 cells and 30 lines, and 490 pixels of
  // height still give 30.
  m_h.page = width / kCellWidth;
  m_v.page = height / kLineHeight;
  m_dirty = true;
}

void CLogWindowModel::PressKey(Key key)
{
  switch (key) {
  case Key::PageUp: m_v.Move(-m_v.page); break;
  case Key::PageDown: m_v.Move(m_v.page); break;
  case Key::Up: m_v.Move(-1); break;
  case Key::Down: m_v.Move(1); break;
  case Key::Left: m_h.Move(-1); break;
  case Key::Right: m_h.Move(1); break;
  }
  m_dirty = true;
}

void CLogWindowModel::Wheel(int delta)
{
  // The division comes first and is whole: 240 gives 2 * -3, six lines towards the start, and -120
  // gives three towards the end.
  m_v.Move(delta / 120 * -3);
  m_dirty = true;
}

void CLogWindowModel::Scroll(bool vertical, ScrollRequest request, int tracked)
{
  SScrollBar& bar = vertical ? m_v : m_h;
  switch (request) {
  case ScrollRequest::LineUp:
  case ScrollRequest::Top: bar.Move(-1); break;
  case ScrollRequest::LineDown:
  case ScrollRequest::Bottom: bar.Move(1); break;
  case ScrollRequest::PageUp: bar.Move(-bar.page); break;
  case ScrollRequest::PageDown: bar.Move(bar.page); break;
  case ScrollRequest::Track: bar.SetClamped(tracked); break;
  case ScrollRequest::Other: bar.Move(0); break;
  }
  m_dirty = true;
}

void CLogWindowModel::Command(int id)
{
  switch (id) {
  case kCmdSaveAs: SaveLog(); break;
  case kCmdClose: Destroy(); break;
  case kCmdAutoScroll:
    // Flips the owner's flag through the reference. The position does not move until the next
    // Refresh.
    m_autoScroll = !m_autoScroll;
    m_dirty = true;
    break;
  default: break;
  }
}

void CLogWindowModel::SaveLog()
{
  if (!m_ports.chooseSavePath) return;
  std::tm now{};
  // Without a clock the zeroed time stays, and the suggested name carries year 1900, month 01, day
  // 00.
  if (m_ports.localTime) now = m_ports.localTime();
  std::string name = DefaultSaveName(now);
  std::string folder = m_folder;
  // The dialog's buffers: 260 characters of folder, 512 of file name.
  if (folder.size() > 259) folder.resize(259);
  // Leaves one byte of each buffer for the terminating zero.
  if (name.size() > 511) name.resize(511);
  std::string path;
  if (!m_ports.chooseSavePath(folder, name, path)) return;
  const bool saved = m_log.SaveToFile(path);
  const std::string text = common::SJIS("【 ") + path + common::SJIS(" 】\n") +
                           (saved ? common::SJIS("保存しました") : common::SJIS("保存に失敗しました"));
  if (m_ports.showMessage) m_ports.showMessage(m_title, text);
}

bool CLogWindowModel::TakeRedraw()
{
  const bool dirty = m_dirty;
  m_dirty = false;
  return dirty;
}

}  // namespace log_viewer
