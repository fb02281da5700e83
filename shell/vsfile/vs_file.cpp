/*
 * Writes and reads a file of tagged values through one process-wide object. Writing gathers a
 * header and then tag-plus-value pairs in memory, and Close puts them on disk in one go. Reading
 * loads the whole file, checks the header and then hands the values out in file order, each read
 * first matching its tag. Both opens go through Close, so a pending write has to reach the disk
 * before another file can be opened.
 */
#include "shell/vsfile/vs_file.h"

#include <memory>

#include "foundation/filesystem/file_functions.h"

namespace vsfile {
namespace {

std::unique_ptr<CVSFile>& Instance()
{
  // Starts out null, so GetVSFile answers null until CreateVSFile has run and again after
  // DestroyVSFile.
  static std::unique_ptr<CVSFile> file;
  return file;
}

}  // namespace

bool CVSFile::Close()
{
  // The early return leaves writer, path and flag as they were, so a later Close tries the same
  // bytes again. With nothing open for writing the test is skipped and Close succeeds.
  if (m_openForWrite && !filesystem::WriteWholeFile(m_path, m_writer->GetBytes())) return false;
  m_openForWrite = m_openForRead = false;
  // The reader goes before the buffer it was built on.
  m_reader.reset();
  m_writer.reset();
  m_readBuffer.clear();
  return true;
}

bool CVSFile::OpenForWrite(const std::string& path)
{
  if (!Close()) return false;
  m_writer.emplace();
  m_writer->WriteString(kSignature);
  m_writer->WriteInt(kVersion);
  m_path = path;
  m_openForWrite = true;
  return true;
}

bool CVSFile::OpenForRead(const std::string& path)
{
  if (!Close()) return false;
  std::vector<uint8_t> bytes;
  if (!filesystem::ReadWholeFile(path, bytes)) return false;
  // Success here does not mean open: m_openForRead stays false, so the reads that follow return
  // false.
  if (bytes.empty()) return true;
  return AttachForRead(std::move(bytes), path);
}

bool CVSFile::AttachForRead(std::vector<uint8_t> bytes, const std::string& path)
{
  if (!Close()) return false;
  m_readBuffer = std::move(bytes);
  // Built on the member buffer, after the move, because the local bytes no longer hold the data.
  m_reader.emplace(m_readBuffer, "VSF");
  std::string signature;
  int32_t version = 0;
  // The header is read in the order OpenForWrite put it down. A mismatch drops reader and buffer,
  // leaving the object closed.
  if (!m_reader->CString(signature, "signature") || signature != kSignature || !m_reader->I32(version, "version") ||
      version != kVersion) {
    m_reader.reset();
    m_readBuffer.clear();
    return false;
  }
  m_path = path;
  m_openForRead = true;
  return true;
}

bool CVSFile::WriteBool(bool value)
{
  if (!m_openForWrite) return false;
  m_writer->WriteByte(kBool);
  m_writer->WriteBool(value);
  return true;
}

bool CVSFile::WriteInt(int32_t value)
{
  if (!m_openForWrite) return false;
  m_writer->WriteByte(kInt);
  m_writer->WriteInt(value);
  return true;
}

bool CVSFile::WriteFloat(float value)
{
  if (!m_openForWrite) return false;
  m_writer->WriteByte(kFloat);
  m_writer->WriteFloat(value);
  return true;
}

bool CVSFile::WriteString(const std::string& value)
{
  if (!m_openForWrite) return false;
  m_writer->WriteByte(kString);
  m_writer->WriteString(value);
  return true;
}

bool CVSFile::ReadTag(Tag tag)
{
  uint8_t found = 0;
  // The open flag is tested first, since m_reader is empty unless a file is open for reading.
  return m_openForRead && m_reader->U8(found, "tag") && found == tag;
}

bool CVSFile::ReadBool(bool& out)
{
  uint8_t value = 0;
  if (!ReadTag(kBool) || !m_reader->U8(value, "bool")) return false;
  out = value != 0;
  return true;
}

bool CVSFile::ReadInt(int32_t& out) { return ReadTag(kInt) && m_reader->I32(out, "int"); }

bool CVSFile::ReadFloat(float& out) { return ReadTag(kFloat) && m_reader->F32(out, "float"); }

bool CVSFile::ReadString(std::string& out) { return ReadTag(kString) && m_reader->CString(out, "string"); }

CVSFile* GetVSFile() { return Instance().get(); }

bool CreateVSFile()
{
  // An object already there is destroyed by the assignment, and its destructor closes its file.
  Instance() = std::make_unique<CVSFile>();
  return true;
}

bool DestroyVSFile()
{
  if (!Instance()) return false;
  Instance().reset();
  return true;
}

}  // namespace vsfile
