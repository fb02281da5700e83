/*
 * Connects the log viewer to the program: registers its script library, gives its window a save
 * dialog, and installs a row that creates, destroys and pumps it.
 */
#include "app/assembly/log_viewer_row.h"

#include "contracts/components/engine_row_names.h"
#include "devtools/log_viewer/imgui_log_window.h"
#include "devtools/log_viewer/log_viewer.h"
#include "devtools/log_viewer/log_viewer_library.h"
#include "foundation/common/sjis.h"
#include "shell/components/engine_rows.h"
#include "shell/desklibs/file_dialog_library.h"

namespace assembly {
namespace {

bool ChooseSavePath(const std::string& folder, const std::string& fileName, std::string& path)
{
  desklibs::filedialog::CSaveFileDlg dialog;
  // Labels and patterns are matched by position, so both lists must keep the same length and
  // order.
  const std::vector<std::string> names = {common::SJIS("ﾃｷｽﾄﾌｧｲﾙ (*.txt)"), common::SJIS("すべてのﾌｧｲﾙ (*.*)")};
  const std::vector<std::string> patterns = {"*.txt", "*.*"};
  // When preparation fails, path is left untouched.
  if (!dialog.Prepare(fileName, "", folder, names, patterns)) return false;
  // Run starts from the proposed name. If it then returns false, path may no longer hold what the
  // caller passed in.
  path = fileName;
  return dialog.Run(path);
}

}  // namespace

void InstallLogViewer()
{
  log_viewer::RegisterScriptLibrary();
  log_viewer::SLogWindowPorts ports;
  ports.chooseSavePath = &ChooseSavePath;
  log_viewer::UseImGuiLogWindow(std::move(ports));
  components::EngineRow row;
  row.create = [](const components::ComponentContext& context) {
    return log_viewer::CreateLogViewer(context.instance);
  };
  row.destroy = [] { return log_viewer::DestroyLogViewer(); };
  row.pump = [] { log_viewer::PumpLogWindow(); };
  components::InstallEngine(contracts::kLogViewerRow, row);
}

}  // namespace assembly
