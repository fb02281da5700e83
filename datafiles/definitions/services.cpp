// The readers' seam onto the foundation's file layer and report output and the shell's
// message box.
#include "datafiles/definitions/services.h"

#include "foundation/common/path_text.h"
#include "foundation/filesystem/file_functions.h"
#include "foundation/report/report.h"
#include "platform/window/message_box.h"

namespace exfile {

namespace {

MessageBoxHandler& BoxHandler()
{
  static MessageBoxHandler handler;
  return handler;
}

ReportHandler& ReportSink()
{
  static ReportHandler handler;
  return handler;
}

}  // namespace

void ReportText(std::string_view text)
{
  if (ReportSink())
    ReportSink()(text);
  else
    DebugPrint(std::string(text).c_str());
}

void SetReportHandler(ReportHandler handler) { ReportSink() = std::move(handler); }

void SetMessageBoxHandler(MessageBoxHandler handler) { BoxHandler() = std::move(handler); }

void ShowMessage(const std::string& cp932Text)
{
  if (BoxHandler()) {
    BoxHandler()(cp932Text);
    return;
  }
  // Until the shell installs its own (captioned with the game name, owned by the main
  // window), a plain topmost box with one OK button.
  platform::window::BoxRequest request;
  request.text = cp932Text;
  request.topmost = true;
  request.buttons.push_back({1, "ok", "OK", true, true});
  platform::window::ShowBox(request);
}

bool IsFileExist(const std::string& path) { return filesystem::IsFileExist(path); }

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out) { return filesystem::ReadWholeFile(path, out); }

std::vector<std::string> FindFilesRecursive(const std::string& folder)
{
  std::vector<std::string> files;
  filesystem::FindFilesRecursive(folder, files);
  return files;
}

std::string GetFileExtension(std::string_view path) { return common::GetFileExtension(path); }

std::string RemoveFileExtension(std::string_view path) { return common::RemoveFileExtension(path); }

}  // namespace exfile
