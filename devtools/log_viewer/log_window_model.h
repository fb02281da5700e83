#pragma once
// The log window without a window system: its life between open and close, its two scroll
// bars over the log, the keys, wheel and scroll requests that move them, the menu commands
// (41001 save, 41002 close, 41003 auto-scroll), saving the log through the save dialog, and
// the position file written at close and read at open. A desktop view derives from it and
// makes its window in OpenView; Refresh only marks the window for a redraw, which the view
// draws at its next pump.
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

#include "devtools/log_viewer/log_list.h"
#include "devtools/log_viewer/position_file.h"
#include "devtools/log_viewer/scroll_bar.h"

namespace log_viewer {

inline constexpr int kCmdSaveAs = 41001;
inline constexpr int kCmdClose = 41002;
inline constexpr int kCmdAutoScroll = 41003;

// Pixel metrics of the text: half-width cell, line height and the left margin.
inline constexpr int kCellWidth = 8;
inline constexpr int kLineHeight = 16;
inline constexpr int kLeftMargin = 4;

// What the window asks of the rest of the system. Texts are code page 932.
struct SLogWindowPorts {
  // The save dialog: in the initial folder and the suggested file name, out the chosen
  // path; false when the user cancelled.
  std::function<bool(const std::string& folder, const std::string& fileName, std::string& path)> chooseSavePath;
  // A box with one OK button.
  std::function<void(const std::string& caption, const std::string& text)> showMessage;
  // The local time for the suggested file name.
  std::function<std::tm()> localTime;
};

// "Log%04d年%02d月%02d日%02d時%02d分.txt" of a local time, code page 932.
std::string DefaultSaveName(const std::tm& time);

class CLogWindowModel {
public:
  enum class Key { PageUp, PageDown, Up, Down, Left, Right };

  CLogWindowModel(CLogList& log, bool& autoScroll, SLogWindowPorts ports = {});
  virtual ~CLogWindowModel() = default;
  CLogWindowModel(const CLogWindowModel&) = delete;
  CLogWindowModel& operator=(const CLogWindowModel&) = delete;

  // Opens the window at the stored position (else 0, 0, 640 x 480); true, changing
  // nothing, when it is open already; false when the view cannot be made.
  bool Create(const std::string& title, const std::string& folder);
  // Writes the position file and closes the window; the log stays. True also when closed.
  bool Destroy();
  bool Exists() const { return m_exists; }

  // Takes the log's counts, follows its end with auto-scroll on and asks for a redraw.
  bool Refresh();
  // The client area's new size in pixels: the pages of both bars.
  void Resize(int width, int height);
  void PressKey(Key key);
  // A wheel turn in the window's units (120 a notch, positive away from the user).
  void Wheel(int delta);
  void Scroll(bool vertical, ScrollRequest request, int tracked = 0);
  void Command(int id);
  void SaveLog();

  const SScrollBar& HBar() const { return m_h; }
  const SScrollBar& VBar() const { return m_v; }
  bool AutoScroll() const { return m_autoScroll; }
  const std::string& Title() const { return m_title; }
  const CLogList& Log() const { return m_log; }
  // The rectangle the window opened at, and the view's report of its restored rectangle.
  const SWindowPlace& Place() const { return m_place; }
  void SetPlace(const SWindowPlace& place) { m_place = place; }
  // True once after anything shown changed.
  bool TakeRedraw();
  void MarkDirty() { m_dirty = true; }

protected:
  // The desktop window; a model without a view has none to make.
  virtual bool OpenView() { return true; }
  virtual void CloseView() {}
  // Reports the window's restored rectangle through SetPlace before it closes.
  virtual void ReadPlace() {}

private:
  void ScrollToEnd();
  void Counts();

  CLogList& m_log;
  bool& m_autoScroll;
  SLogWindowPorts m_ports;
  bool m_exists = false;
  bool m_dirty = false;
  std::string m_title;
  std::string m_folder;
  SWindowPlace m_place;
  SScrollBar m_h;
  SScrollBar m_v;
};

}  // namespace log_viewer
