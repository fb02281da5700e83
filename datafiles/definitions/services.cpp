// The readers' seam onto the foundation's file layer and report output and the shell's
// message box.
#include "datafiles/definitions/services.h"

#include <cstdio>

#include "foundation/common/path_text.h"
#include "foundation/filesystem/file_functions.h"
#include "platform/text/encoding.h"

namespace exfile {

namespace {

MessageBoxHandler& BoxHandler()
{
  static MessageBoxHandler handler;
  return handler;
}

// One stderr line: every line break written as the two characters \n, a trailing one dropped.
void WriteLine(const char* prefix, std::string_view cp932)
{
  std::string text = platform::Cp932ToUtf8(cp932);
  if (!text.empty() && text.back() == '\n') text.pop_back();
  std::string line(prefix);
  for (char c : text) {
    if (c == '\n')
      line += "\\n";
    else
      line += c;
  }
  line += '\n';
  std::fputs(line.c_str(), stderr);
}

}  // namespace

static ReportHandler& ReportSink()
{
  static ReportHandler handler;
  return handler;
}

void ReportText(std::string_view text)
{
  if (ReportSink())
    ReportSink()(text);
  else
    WriteLine("[debug] ", text);
}

void SetReportHandler(ReportHandler handler) { ReportSink() = std::move(handler); }

void SetMessageBoxHandler(MessageBoxHandler handler) { BoxHandler() = std::move(handler); }

void ShowMessage(const std::string& cp932Text)
{
  if (BoxHandler()) {
    BoxHandler()(cp932Text);
    return;
  }
  WriteLine("[message box]  | ", cp932Text);
}

bool IsFileExist(const std::string& path) { return filesystem::IsFileExist(path); }

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out)
{
  return filesystem::ReadWholeFile(path, out);
}

std::vector<std::string> FindFilesRecursive(const std::string& folder)
{
  std::vector<std::string> files;
  filesystem::FindFilesRecursive(folder, files);
  return files;
}

std::string GetFileExtension(std::string_view path) { return common::GetFileExtension(path); }

std::string RemoveFileExtension(std::string_view path)
{
  return common::RemoveFileExtension(path);
}

}  // namespace exfile
