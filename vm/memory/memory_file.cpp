#include "vm/memory/memory_file.h"

#include <cstring>
#include <vector>

#include "foundation/filesystem/file_functions.h"

namespace korv43vm {

bool CMemoryFile::Read(std::string_view path) {
  std::vector<uint8_t> bytes;
  if (!filesystem::ReadWholeFile(path, bytes)) return false;
  if (!buffer_.Resize(bytes.size())) return false;
  if (!bytes.empty()) std::memcpy(buffer_.Data(), bytes.data(), bytes.size());
  return true;
}

bool CMemoryFile::Write(std::string_view path) const {
  if (buffer_.Size() > static_cast<size_t>(INT32_MAX)) return false;
  return filesystem::WriteWholeFile(path, buffer_.Data(), static_cast<int>(buffer_.Size()));
}

bool CReadFile::Load(std::string_view path) {
  position_ = 0;
  return CMemoryFile::Read(path);
}

void CReadFile::SetData(const void* bytes, size_t n) {
  position_ = 0;
  if (n == 0 || !bytes || !buffer_.Resize(n)) {
    buffer_.Clear();
    return;
  }
  std::memcpy(buffer_.Data(), bytes, n);
}

fileimage::CByteReader CReadFile::Rest() const {
  return fileimage::CByteReader(buffer_.Data() ? buffer_.Data() + position_ : nullptr, Remaining(), {}, position_);
}

bool CReadFile::Read(void* buffer, size_t n) {
  if (n == 0) return true;
  fileimage::CByteReader in = Rest();
  if (!in.Bytes(buffer, n, "bytes")) return false;
  position_ += n;
  return true;
}

bool CReadFile::ReadInt(int32_t* v) { return Read(v, 4); }

bool CReadFile::ReadString(std::string* text) {
  fileimage::CByteReader in = Rest();
  if (!in.CString(*text, "string")) return false;
  position_ += in.Position();
  return true;
}

bool CReadFile::Seek(size_t position) {
  if (position >= buffer_.Size()) return false;
  position_ = position;
  return true;
}

bool CWriteFile::Ensure(size_t end, size_t slack) {
  if (buffer_.Size() >= end) return true;
  return buffer_.Resize(buffer_.Size() + (end - buffer_.Size()) + slack);
}

bool CWriteFile::WriteBytes(const void* bytes, size_t n) {
  if (n == 0) return true;
  if (!Ensure(position_ + n, 0x40000)) return false;
  std::memcpy(buffer_.Data() + position_, bytes, n);
  position_ += n;
  return true;
}

bool CWriteFile::WriteInt(int32_t v) {
  if (!Ensure(position_ + 4, 0x40000)) return false;
  std::memcpy(buffer_.Data() + position_, &v, 4);
  position_ += 4;
  return true;
}

bool CWriteFile::WriteHeader64(size_t offset, const void* bytes) {
  if (!Ensure(offset + 64, 0x40000)) return false;
  std::memcpy(buffer_.Data() + offset, bytes, 64);
  return true;
}

bool CWriteFile::Save(std::string_view path) const {
  if (position_ > static_cast<size_t>(INT32_MAX)) return false;
  return filesystem::WriteWholeFile(path, buffer_.Data(), static_cast<int>(position_));
}

}  // namespace korv43vm
