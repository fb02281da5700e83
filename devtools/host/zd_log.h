#pragma once
// The output log of debug mode: named logs kept in memory, handed to the log viewer as one
// byte image, and saved into the log folder on request or when the log goes away. The
// first log, "Ezrin", takes what the report function writes. Main thread only.
#include <functional>
#include <string>
#include <vector>

#include "foundation/common/ref_forms.h"
#include "foundation/report/report.h"

namespace korv40 {

class CZdLog final : public common::CPlainRefCount<IOutputLog> {
public:
  // The log folder (the per-user folder followed directly by "LOG", code page 932) or ""
  // while it cannot be known yet. Defaults to the registered "Log_GetSaveFolderName" query.
  using FolderSource = std::function<std::string()>;

  CZdLog();
  explicit CZdLog(FolderSource folder);

  // Appends {name, no save file, no text}; the new log's index.
  int Create(const char* name) override;
  // Stores the text with CR LF line ends: "\n" becomes "\r\n", then "\r\r" becomes "\r".
  void Append(int index, const char* text) override;
  void Clear(int index) override;
  // Writes the whole text to "<log folder>\<file>", replacing the file as one step. False
  // for a name that holds a separator or "..", or when the write fails.
  bool SaveToFile(int index, const char* file) override;
  bool SetSaveFileName(int index, const char* file) override;
  bool ClearSaveFileName(int index) override;
  // Appends to the default log.
  void Output(const char* text) override;

  // A u32 count of logs (little-endian), then per log its name, a 0 byte, its text, a 0
  // byte. The save-file names are not part of it.
  std::vector<uint8_t> WriteImage() const;
  // The log folder once it is known; kept for the rest of the run.
  std::string GetLogSaveFolderName();

  int DefaultLog() const { return m_defaultLog; }
  const std::string& Text(int index) const;

private:
  struct SLog {
    std::string name;
    std::string saveFile;
    std::string text;
  };
  ~CZdLog();
  bool Has(int index) const { return index >= 0 && index < static_cast<int>(m_logs.size()); }

  std::vector<SLog> m_logs;
  int m_defaultLog = 0;
  FolderSource m_folderSource;
  std::string m_folder;
};

// A file name the log may be saved under: not empty, no "/" or "\" (a trail byte of a
// double-byte character is not a separator), no ".." anywhere.
bool IsPlainLogFileName(const std::string& file);

}  // namespace korv40
