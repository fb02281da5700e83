/*
 * Owns the process's single log viewer and joins its lines to a window that can open and close
 * without losing them. Text added or cleared changes the lines first and then refreshes the
 * window, open or not. The title and folder reach the window only when Open creates it.
 */
#include "devtools/log_viewer/log_viewer.h"

#include "contracts/mainsystem/guids.h"
#include "foundation/common/sjis.h"

namespace log_viewer {
namespace {

WindowMaker& Maker()
{
  static WindowMaker maker;
  return maker;
}

std::unique_ptr<CLogViewer>& Viewer()
{
  static std::unique_ptr<CLogViewer> viewer;
  return viewer;
}

}  // namespace

void SetWindowMaker(WindowMaker maker) { Maker() = std::move(maker); }

void CViewerFinalizer::ReleaseResources()
{
  if (!m_viewer) return;
  m_viewer->Close();
  m_viewer = nullptr;
}

CLogViewer::CLogViewer(uintptr_t instance) : m_title(common::SJIS("ログビューワ")), m_instance(instance)
{
  m_window = Maker() ? Maker()(m_log, m_autoScroll) : nullptr;
  // No maker, or a maker that returns null, leaves the plain model, so m_window is never null
  // after construction.
  if (!m_window) m_window = std::make_unique<CLogWindowModel>(m_log, m_autoScroll);
}

CLogViewer::~CLogViewer() { m_window->Destroy(); }

bool CLogViewer::Open(IMainSystem* mainSystem)
{
  if (!mainSystem) return false;
  auto* callbacks = static_cast<ISetCallback*>(mainSystem->GetInterface(&guids::ISetCallback));
  if (!callbacks) return false;
  // Handed over once per main system, not at every open.
  if (m_finalizerList != callbacks) {
    callbacks->Add(&m_finalizer);
    m_finalizerList = callbacks;
  }
  // The window interface is only tested for presence; its pointer is not used.
  if (!mainSystem->GetInterface(&guids::IWindow)) return false;
  return m_window->Create(m_title, m_folder);
}

bool CLogViewer::Close() { return m_window->Destroy(); }

void CLogViewer::SetTitle(const std::string& title)
{
  if (title != m_title) m_title = title;
}

bool CLogViewer::AddText(const std::string& text)
{
  m_log.AddText(text);
  m_window->Refresh();
  return true;
}

bool CLogViewer::Clear()
{
  m_log.Clear();
  m_window->Refresh();
  return true;
}

bool CreateLogViewer(uintptr_t instance)
{
  // The old viewer is destroyed first, so two viewers never exist side by side.
  Viewer().reset();
  Viewer() = std::make_unique<CLogViewer>(instance);
  return true;
}

bool DestroyLogViewer()
{
  if (!Viewer()) return false;
  Viewer().reset();
  return true;
}

CLogViewer* GetLogViewer() { return Viewer().get(); }

}  // namespace log_viewer
