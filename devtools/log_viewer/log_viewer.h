#pragma once
// The program's log viewer: one per process, made by the component creation and kept to
// shutdown. It holds the lines, the auto-scroll setting (on at first), the title, the folder
// of the save dialog and position file, and the window; the window comes and goes with
// open and close, the lines stay. Open needs the main system with its callback list and
// window; the viewer's finaliser is handed to the callback list once, and at shutdown it
// closes the window and lets go of the viewer. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "contracts/mainsystem/interfaces.h"
#include "devtools/log_viewer/log_list.h"
#include "devtools/log_viewer/log_window_model.h"
#include "foundation/common/ref_forms.h"

namespace log_viewer {

class CLogViewer;

// Makes the window of a new viewer over its lines and auto-scroll setting. Without a maker
// the window is the model alone.
using WindowMaker = std::function<std::unique_ptr<CLogWindowModel>(CLogList& log, bool& autoScroll)>;
void SetWindowMaker(WindowMaker maker);

// Closes the window of a viewer when the main system releases it, once. It is shared by
// the viewer and the main system's callback list, so that a list that outlives the viewer
// (a viewer made again) releases an object that has only forgotten it.
class CViewerFinalizer final : public common::CPlainRefCount<IInterface> {
public:
  explicit CViewerFinalizer(CLogViewer* viewer) : m_viewer(viewer) {}
  // The callback list's release closes the window; the viewer's own forgets it first.
  int Release() override;
  void Forget() { m_viewer = nullptr; }

private:
  CLogViewer* m_viewer;
};

class CLogViewer {
public:
  explicit CLogViewer(uintptr_t instance);
  ~CLogViewer();
  CLogViewer(const CLogViewer&) = delete;
  CLogViewer& operator=(const CLogViewer&) = delete;

  // The library's functions 0 to 6.
  bool Open(IMainSystem* mainSystem);
  bool Close();
  bool IsOpen() const { return m_window->Exists(); }
  // Applies from the next open.
  void SetTitle(const std::string& title);
  bool AddText(const std::string& text);
  bool Clear();
  void SetFolder(const std::string& folder) { m_folder = folder; }

  const std::string& Title() const { return m_title; }
  const std::string& Folder() const { return m_folder; }
  bool AutoScroll() const { return m_autoScroll; }
  const CLogList& Log() const { return m_log; }
  CLogWindowModel& Window() { return *m_window; }
  uintptr_t Instance() const { return m_instance; }

private:
  CViewerFinalizer* m_finalizer;            // one reference
  ISetCallback* m_finalizerList = nullptr;  // the list the finaliser went to
  bool m_autoScroll = true;
  CLogList m_log;
  std::string m_title;
  std::unique_ptr<CLogWindowModel> m_window;
  std::string m_folder;
  uintptr_t m_instance;
};

// Replaces the process's viewer (closing the old one's window) by a new one; true.
bool CreateLogViewer(uintptr_t instance);
// True when there was a viewer to destroy.
bool DestroyLogViewer();
// The process's viewer, or null. Kept: one viewer per process by design, made by the
// component order for the script library and the window's pump, which carry no context.
CLogViewer* GetLogViewer();

}  // namespace log_viewer
