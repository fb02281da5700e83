#pragma once
// Sequential reading or writing of one file with exact byte accounting. Position and size
// are 32-bit: files of 4 GiB and more cannot be opened for reading. A file opened for
// writing has the size 0xFFFFFFFF, so the read and seek limits never bite on it.
//
// Every operation reports failure by its result; a failed read or write leaves the position
// as it was. The destructor closes an open file.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/fs/file.h"

namespace filesystem {

class CFile {
public:
  CFile() = default;
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;
  virtual ~CFile();

  bool OpenRead(std::string_view path);
  // Creates the missing folders of the parent first; truncates an existing file.
  bool OpenWrite(std::string_view path);
  bool Close();
  bool IsOpen() const { return m_file.IsOpen(); }

  // False when closed or when fewer than n bytes remain; nothing is read then.
  bool Read(void* buffer, uint32_t n);
  bool ReadInt(int32_t& value);
  // Bytes up to a 0 byte; false with `out` untouched when the file ends first.
  bool ReadString(std::string& out);
  // n bytes, all consumed; `out` becomes the text before the first 0 among them.
  bool ReadFixedString(std::string& out, uint32_t n);
  // False when closed or when p is not below the size.
  bool Seek(uint32_t position);

  bool Write(const void* buffer, uint32_t n);
  bool WriteInt(int32_t value);
  bool WriteString(std::string_view text, bool addTerminator);

  uint32_t GetPosition() const { return m_position; }
  uint32_t GetSize() const { return m_size; }

private:
  platform::fs::File m_file;
  uint32_t m_position = 0;
  uint32_t m_size = 0;
};

}  // namespace filesystem
