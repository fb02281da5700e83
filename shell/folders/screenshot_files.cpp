/*
 * Builds and parses two small binary files, one holding a folder text and the other a fixed save
 * type. Both start with the same header, checked by ReadHeader and written as a four-byte
 * signature plus a zero version. Load reads the whole file and leaves the checking to FromBytes.
 */
#include "shell/folders/screenshot_files.h"

#include <cstdint>
#include <cstring>

#include "foundation/fileimage/byte_reader.h"
#include "foundation/filesystem/file_functions.h"

namespace korv40 {
namespace {

// Writes the low byte first whatever the machine's own order: 0x01020304 becomes 04 03 02 01.
void PutU32(std::string& out, uint32_t v)
{
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

bool ReadHeader(fileimage::CByteReader& in, const char* signature)
{
  std::string sig;
  uint32_t version = 1;
  return in.CString(sig, "signature") && sig == signature && in.U32(version, "version") && version == 0;
}

bool WriteFile(const std::string& settingsFolder, const char* name, const std::string& bytes)
{
  filesystem::CreateFolderTree(settingsFolder);
  return filesystem::WriteWholeFile(settingsFolder + name, bytes);
}

}  // namespace

bool CScreenshotFolderPath::Load(const std::string& settingsFolder)
{
  std::string bytes;
  if (!filesystem::ReadWholeFile(settingsFolder + kFileName, bytes)) return false;
  return FromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

bool CScreenshotFolderPath::FromBytes(const uint8_t* data, size_t size)
{
  fileimage::CByteReader in(data, size, kFileName);
  // A local takes the text, so a file that fails to parse cannot change m_folder.
  std::string folder;
  if (!ReadHeader(in, "SSF") || !in.CString(folder, "folder")) return false;
  m_folder = folder;
  return true;
}

bool CScreenshotFolderPath::Save(const std::string& settingsFolder) const
{
  // The count 4 takes in the literal's closing 0 byte, which ReadHeader needs as the end of the
  // signature text.
  std::string bytes("SSF", 4);
  PutU32(bytes, 0);
  bytes += m_folder;
  bytes += '\0';
  return WriteFile(settingsFolder, kFileName, bytes);
}

bool CScreenshotSaveType::Load(const std::string& settingsFolder)
{
  std::string bytes;
  if (!filesystem::ReadWholeFile(settingsFolder + kFileName, bytes)) return false;
  return FromBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

bool CScreenshotSaveType::FromBytes(const uint8_t* data, size_t size)
{
  fileimage::CByteReader in(data, size, kFileName);
  uint32_t type = 1;
  return ReadHeader(in, "SST") && in.U32(type, "save type") && type == 0;
}

bool CScreenshotSaveType::Save(const std::string& settingsFolder)
{
  std::string bytes("SST", 4);
  PutU32(bytes, 0);
  // This is the save type, 0 being the one value FromBytes accepts; the file is 12 bytes long.
  PutU32(bytes, 0);
  return WriteFile(settingsFolder, kFileName, bytes);
}

}  // namespace korv40
