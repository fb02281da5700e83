#pragma once
// Files the machine reads and writes whole (program image, group saves, resume
// snapshots), held in memory. Every read fails instead of passing the end of the data;
// a failed read leaves the position where it was. Formats read their bytes through
// fileimage::CByteReader.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/fileimage/byte_reader.h"
#include "vm/memory/fast_memory.h"

namespace korv43vm {

// A whole file in one buffer.
class CMemoryFile {
public:
  // Replaces the buffer with the file's bytes; false on any failure.
  bool Read(std::string_view path);
  // Creates the file and writes the whole buffer.
  bool Write(std::string_view path) const;

  memory::CFastMemory& Buffer() { return m_buffer; }
  const memory::CFastMemory& Buffer() const { return m_buffer; }
  const uint8_t* Data() const { return m_buffer.Data(); }
  size_t Size() const { return m_buffer.Size(); }

protected:
  memory::CFastMemory m_buffer;
};

// A memory file with a read position.
class CReadFile : public CMemoryFile {
public:
  bool Load(std::string_view path);
  // Copies n bytes in and rewinds; no data empties the file.
  void SetData(const void* bytes, size_t n);

  // n = 0 succeeds; false when fewer than n bytes remain.
  bool Read(void* buffer, size_t n);
  bool ReadInt(int32_t* v);
  // Bytes up to a NUL inside the data; the position moves past the NUL.
  bool ReadString(std::string* text);
  // 0 <= position < size.
  bool Seek(size_t position);

  size_t Position() const { return m_position; }
  size_t Remaining() const { return m_buffer.Size() - m_position; }

private:
  // The bytes from the position on; a read that succeeds on it moves the position.
  fileimage::CByteReader Rest() const;

  size_t m_position = 0;
};

// A memory file with a write position; the buffer grows in 256 KiB steps and the
// position is the length written.
class CWriteFile : public CMemoryFile {
public:
  bool WriteBytes(const void* bytes, size_t n);
  bool WriteInt(int32_t v);
  // 64 bytes at `offset` without moving the position.
  bool WriteHeader64(size_t offset, const void* bytes);
  // Writes the first Position() bytes to a new file.
  bool Save(std::string_view path) const;

  size_t Position() const { return m_position; }

private:
  bool Ensure(size_t end, size_t slack);

  size_t m_position = 0;
};

}  // namespace korv43vm
