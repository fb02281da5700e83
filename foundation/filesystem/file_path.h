#pragma once
// A path under construction. Paths inside the system are Shift-JIS text with "\" as the
// separator; platform/fs maps them to the disk. A path that begins with "\" is absolute
// (the Linux root), as are the program's fixed folders returned by the setters below.
#include <string>
#include <string_view>

namespace filesystem {

class CFilePath {
public:
  CFilePath() = default;
  explicit CFilePath(std::string path) : m_path(std::move(path)) {}
  virtual ~CFilePath() = default;

  // The process-wide start folder, set once by the entry point; until then the current
  // folder at the time of the first use.
  static void InitStartDirectory(std::string path);
  static const std::string& GetStartDirectoryText();

  void SetStartDirectory();
  // The running program's file (its full path, file name included).
  void SetExePath();
  // The per-user documents and application-data folders, created when missing; the start
  // folder when they cannot be had.
  void SetMyDocumentsDirectory();
  void SetAppDataDirectory();
  // <start>\DebugData\01_First and <start>\DebugData\02_Last.
  void SetDebugFirstDirectory();
  void SetDebugLastDirectory();

  // The text before the last separator; "" when there is none.
  std::string GetDirectory() const;
  // The text after the last separator; the whole path when there is none.
  std::string GetFileName() const;
  // Index of the last single-byte separator; -1 when there is none.
  int FindLastSeparator() const;
  // Appends "\" unless the path is empty or already ends in one.
  void AddSeparator();
  // Removes one trailing "\", except from a drive root ("C:\") or the lone root "\".
  void RemoveTrailingSeparator();

  void Set(std::string path) { m_path = std::move(path); }
  void Append(std::string_view text) { m_path.append(text); }
  CFilePath& operator+=(std::string_view text)
  {
    m_path.append(text);
    return *this;
  }
  const std::string& Get() const { return m_path; }
  const char* c_str() const { return m_path.c_str(); }

private:
  void SetFolderOrStart(const std::string& folder);

  std::string m_path;
};

}  // namespace filesystem
