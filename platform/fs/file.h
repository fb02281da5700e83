#pragma once
// Plain files and folder entries addressed by system paths (see path.h).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::fs {

// One open file. Read mode opens an existing plain file (a folder, FIFO or device is refused
// at once, without waiting for a writer); write mode creates or truncates, making no folders.
// Not copyable; closes itself when it goes.
class File {
public:
  enum class Mode { Read, Write };

  File() = default;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File();

  bool Open(std::string_view systemPath, Mode mode);
  // True when already closed; false when the OS reports a failed close.
  bool Close();
  bool IsOpen() const { return m_fd >= 0; }
  // The size in bytes, or -1 when closed or unknown.
  int64_t Size() const;
  // False unless exactly n bytes were read.
  bool Read(void* buffer, size_t n);
  // False unless all n bytes were written.
  bool Write(const void* buffer, size_t n);
  bool Seek(uint64_t position);

private:
  int m_fd = -1;
};

// A folder entry. Hidden means the name starts with "."; there are no system files.
struct Entry {
  std::string name;  // code page 932
  bool folder = false;
  bool hidden = false;
  bool system = false;
};

// The entries matching a pattern whose last name may hold "*" and "?" (matched ignoring
// ASCII case; "*.*" matches every name). A pattern without wildcards finds the entry itself.
// "." and ".." are never listed. Sorted bytewise by name; false when nothing matches.
bool Find(std::string_view systemPattern, std::vector<Entry>& out);

// Creates one folder; true on success (false when it exists already or its parent is missing).
bool MakeFolder(std::string_view systemPath);

// Removes one file; true on success.
bool RemoveFile(std::string_view systemPath);

}  // namespace platform::fs
