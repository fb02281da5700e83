#pragma once
// Files the machine reads and writes whole (program image, group saves, resume
// snapshots), held in memory, and the bounds-checked cursor the image reader uses.
// Every read fails instead of passing the end of the data; a failed read leaves the
// position where it was.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "vm/memory/fast_memory.h"

namespace korv43vm {

// A whole file in one buffer.
class CMemoryFile {
 public:
  // Replaces the buffer with the file's bytes; false on any failure.
  bool Read(std::string_view path);
  // Creates the file and writes the whole buffer.
  bool Write(std::string_view path) const;

  memory::CFastMemory& Buffer() { return buffer_; }
  const memory::CFastMemory& Buffer() const { return buffer_; }
  const uint8_t* Data() const { return buffer_.Data(); }
  size_t Size() const { return buffer_.Size(); }

 protected:
  memory::CFastMemory buffer_;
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

  size_t Position() const { return position_; }
  size_t Remaining() const { return buffer_.Size() - position_; }

 private:
  size_t position_ = 0;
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

  size_t Position() const { return position_; }

 private:
  bool Ensure(size_t end, size_t slack);

  size_t position_ = 0;
};

// Read cursor over a byte range that it does not own.
class CMemoryImageAnalyser {
 public:
  CMemoryImageAnalyser(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  bool ReadInt32(int32_t* v);
  bool ReadUInt32(uint32_t* v);
  bool ReadFloat(float* v);
  // A NUL-terminated text whose NUL lies inside the range.
  bool ReadText(std::string* text);
  // Exactly n bytes as a text (no NUL expected).
  bool ReadBytes(size_t n, std::string* text);
  bool Skip(size_t n);
  // Points `bytes` at the next n bytes (inside the range) and moves past them.
  bool ReadSpan(size_t n, const uint8_t** bytes);

  size_t Position() const { return position_; }
  size_t Remaining() const { return size_ - position_; }
  bool AtEnd() const { return position_ >= size_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t position_ = 0;
};

}  // namespace korv43vm
