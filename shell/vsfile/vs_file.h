#pragma once
// "VSF" value files: the program writes typed values (bool, int, float, string) to a
// file of its choosing and reads them back in the same order. At most one file is open,
// for writing or for reading; writing is kept in memory until the file is closed.
//
// One process-wide object exists between its component creation and destruction.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "foundation/fileimage/byte_reader.h"
#include "foundation/fileimage/maker.h"

namespace vsfile {

inline constexpr char kSignature[] = "VSF";
inline constexpr int32_t kVersion = 0;

enum Tag : uint8_t { kBool = 0, kInt = 1, kFloat = 2, kString = 3 };

class CVSFile {
public:
  // Closes first, so a pending write is written (or retried) then.
  ~CVSFile() { Close(); }

  // Each open starts by closing the current file and fails when that close fails.
  bool OpenForWrite(const std::string& path);
  // An empty file answers true and opens nothing.
  bool OpenForRead(const std::string& path);
  // Writes a pending file; when that fails the file stays open for write with its bytes.
  bool Close();

  // Take over bytes already in memory for reading (the header is checked).
  bool AttachForRead(std::vector<uint8_t> bytes, const std::string& path);

  bool WriteBool(bool value);
  bool WriteInt(int32_t value);
  bool WriteFloat(float value);
  bool WriteString(const std::string& value);

  // A wrong tag still consumes the tag byte; `out` changes only on success.
  bool ReadBool(bool& out);
  bool ReadInt(int32_t& out);
  bool ReadFloat(float& out);
  bool ReadString(std::string& out);

  bool IsOpenForWrite() const { return m_openForWrite; }

private:
  bool ReadTag(Tag tag);

  std::optional<fileimage::CFileImageMaker> m_writer;
  std::vector<uint8_t> m_readBuffer;
  std::optional<fileimage::CByteReader> m_reader;
  bool m_openForWrite = false;
  bool m_openForRead = false;
  std::string m_path;
};

// The process-wide object; null outside a component set. Kept: one object per process by
// design, made by the component order for the script library, whose calls carry no context.
CVSFile* GetVSFile();
bool CreateVSFile();
// True when the object existed.
bool DestroyVSFile();

}  // namespace vsfile
