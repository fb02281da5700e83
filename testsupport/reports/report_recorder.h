#pragma once
// Records what reaches the report function: install with
// `report::LogSinkCache() = &recorder;` and put back null when done.
#include <string>
#include <vector>

#include "foundation/report/report.h"

namespace testsupport::reports {

class CReportRecorder final : public IOutputLog {
public:
  int AddRef() override { return 2; }
  int Release() override { return 1; }
  int Create(const char*) override { return 0; }
  void Append(int, const char*) override {}
  void Clear(int) override {}
  bool SaveToFile(int, const char*) override { return false; }
  bool SetSaveFileName(int, const char*) override { return false; }
  bool ClearSaveFileName(int) override { return false; }
  void Output(const char* text) override { texts.push_back(text); }
  // Code page 932, each as it was reported.
  std::vector<std::string> texts;
};

}  // namespace testsupport::reports
