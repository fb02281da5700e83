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

bool CReadFile::Read(void* buffer, size_t n) {
  if (n == 0) return true;
  if (n > Remaining()) return false;
  std::memcpy(buffer, buffer_.Data() + position_, n);
  position_ += n;
  return true;
}

bool CReadFile::ReadInt(int32_t* v) { return Read(v, 4); }

bool CReadFile::ReadString(std::string* text) {
  const uint8_t* begin = buffer_.Data() + position_;
  const void* nul = Remaining() > 0 ? std::memchr(begin, 0, Remaining()) : nullptr;
  if (!nul) return false;
  const size_t length = static_cast<const uint8_t*>(nul) - begin;
  text->assign(reinterpret_cast<const char*>(begin), length);
  position_ += length + 1;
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

bool CMemoryImageAnalyser::ReadInt32(int32_t* v) {
  if (4 > Remaining()) return false;
  std::memcpy(v, data_ + position_, 4);
  position_ += 4;
  return true;
}

bool CMemoryImageAnalyser::ReadUInt32(uint32_t* v) { return ReadInt32(reinterpret_cast<int32_t*>(v)); }

bool CMemoryImageAnalyser::ReadFloat(float* v) {
  if (4 > Remaining()) return false;
  std::memcpy(v, data_ + position_, 4);
  position_ += 4;
  return true;
}

bool CMemoryImageAnalyser::ReadText(std::string* text) {
  if (Remaining() == 0) return false;
  const void* nul = std::memchr(data_ + position_, 0, Remaining());
  if (!nul) return false;
  const size_t length = static_cast<const uint8_t*>(nul) - (data_ + position_);
  text->assign(reinterpret_cast<const char*>(data_ + position_), length);
  position_ += length + 1;
  return true;
}

bool CMemoryImageAnalyser::ReadBytes(size_t n, std::string* text) {
  if (n > Remaining()) return false;
  text->assign(reinterpret_cast<const char*>(data_ + position_), n);
  position_ += n;
  return true;
}

bool CMemoryImageAnalyser::ReadSpan(size_t n, const uint8_t** bytes) {
  if (n > Remaining()) return false;
  *bytes = data_ + position_;
  position_ += n;
  return true;
}

bool CMemoryImageAnalyser::Skip(size_t n) {
  if (n > Remaining()) return false;
  position_ += n;
  return true;
}

}  // namespace korv43vm
