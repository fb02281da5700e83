#pragma once
// Which numbered messages of the program the player has already read, and named
// read-length records for text without numbers, kept across runs in a ".msk" file.
//
// A store does nothing until Init has named its file and sized it for the program's
// message count. Its owner hands it to what reads or marks messages.
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace msgskip {

// A named read-length record.
struct ReadLength {
  int32_t id = 0;
  int32_t length = 0;
};

// The contents of a ".msk" file.
struct MskImage {
  std::string keptText;
  int32_t messageCount = 0;
  std::vector<uint8_t> bits;
  std::map<std::string, ReadLength> records;
};

inline constexpr char kSignature[] = "MSK";
inline constexpr int32_t kVersion = 0;

std::vector<uint8_t> WriteMskImage(const MskImage& image);
// False for a wrong signature or version, a byte count of 0 or anything cut short.
bool ReadMskImage(std::span<const uint8_t> bytes, MskImage& out);

class CMsgSkip {
public:
  // Enables the store once: sizes the bits for the count and loads the file.
  bool Init(const std::string& fileName, int messageCount);
  bool IsEnabled() const { return m_enabled; }

  void SetMessageRead(int message);
  bool IsMessageRead(int message) const;
  void SetReadLength(const std::string& name, int id, int length);
  bool IsReadLength(const std::string& name, int id, int length) const;

  // True without writing while there is nothing to keep; a failed write is told to the
  // player and answered false.
  bool Save() const;
  // A missing file is an empty store (true). A damaged file or one written for more
  // messages than the program has leaves the store as it was and answers false.
  bool Load();

  const std::string& FileName() const { return m_fileName; }

private:
  bool m_enabled = false;
  std::string m_fileName;
  int m_messageCount = 0;
  std::vector<uint8_t> m_bits;
  std::string m_keptText;
  std::map<std::string, ReadLength> m_records;
};

}  // namespace msgskip
