/*
 * Lets scripts drive the process's log viewer: each wrapper fetches the viewer anew through
 * GetLogViewer(), forwards the call when there is one, and is listed in the row table that
 * RegisterScriptLibrary registers.
 */
#include "devtools/log_viewer/log_viewer_library.h"

#include "devtools/log_viewer/log_viewer.h"
#include "services/registry/interface_registry.h"
#include "vm/hll/libraries/table_dispatcher.h"

namespace log_viewer {
namespace {

using namespace korv43vm::hll::binding;

bool Open()
{
  CLogViewer* viewer = GetLogViewer();
  return viewer && viewer->Open(korv40::mainsystem::GetMainSystem());
}

// With no viewer there is nothing left to close, so this reports true, while Open, IsOpen, AddText
// and Clear report false in the same case.
bool Close()
{
  CLogViewer* viewer = GetLogViewer();
  return !viewer || viewer->Close();
}

bool IsOpen()
{
  CLogViewer* viewer = GetLogViewer();
  return viewer && viewer->IsOpen();
}

// The script gets no result, so without a viewer the title is dropped silently.
void SetTitle(std::string title)
{
  if (CLogViewer* viewer = GetLogViewer()) viewer->SetTitle(title);
}

bool AddText(std::string text)
{
  CLogViewer* viewer = GetLogViewer();
  return viewer && viewer->AddText(text);
}

bool Clear()
{
  CLogViewer* viewer = GetLogViewer();
  return viewer && viewer->Clear();
}

void SetFolder(std::string folder)
{
  if (CLogViewer* viewer = GetLogViewer()) viewer->SetFolder(folder);
}

constexpr TableRow kLogViewerRows[] = {
    Row<&Open>(0, "Open"),           Row<&Close>(1, "Close"),     Row<&IsOpen>(2, "IsOpen"),
    Row<&SetTitle>(3, "SetTitle"),   Row<&AddText>(4, "AddText"), Row<&Clear>(5, "Clear"),
    Row<&SetFolder>(6, "SetFolder"),
};
static_assert(RowsInPlace(kLogViewerRows));

}  // namespace

bool RegisterScriptLibrary() { return RegisterTable<kLogViewerRows>("DunmereLogViewer"); }

}  // namespace log_viewer
