/*
 * Tracks read messages as one bit each, plus named length records, and moves both to and from a
 * small binary file. Init sizes the bits and then loads the file; marks and queries work on memory
 * alone, and nothing reaches the disk until Save. Loading parses into a temporary image, so a bad
 * file leaves the live store untouched.
 */
#include "services/msgskip/msg_skip.h"

#include <algorithm>

#include "foundation/common/sjis.h"
#include "foundation/fileimage/byte_reader.h"
#include "foundation/fileimage/maker.h"
#include "foundation/filesystem/file_functions.h"
#include "foundation/format/format.h"
#include "services/usernotice/message_boxes.h"

namespace msgskip {
namespace {

// Smallest record: an empty name's 0 byte, id and length.
constexpr size_t kMinRecordSize = 1 + 4 + 4;

}  // namespace

// ReadMskImage expects exactly this field order, so the two functions must change together.
std::vector<uint8_t> WriteMskImage(const MskImage& image)
{
  fileimage::CFileImageMaker out;
  out.WriteString(kSignature);
  out.WriteInt(kVersion);
  out.WriteString(image.keptText);
  out.WriteInt(image.messageCount);
  out.WriteInt(static_cast<int32_t>(image.bits.size()));
  out.WriteBytes(image.bits.data(), static_cast<int>(image.bits.size()));
  out.WriteInt(static_cast<int32_t>(image.records.size()));
  for (const auto& [name, record] : image.records) {
    out.WriteString(name);
    out.WriteInt(record.id);
    out.WriteInt(record.length);
  }
  return out.GetBytes();
}

bool ReadMskImage(std::span<const uint8_t> bytes, MskImage& out)
{
  fileimage::CByteReader in(bytes, "msk");
  std::string signature;
  int32_t version = 0, byteCount = 0, recordCount = 0;
  MskImage image;
  if (!in.CString(signature, "signature") || signature != kSignature) return false;
  if (!in.I32(version, "version") || version != kVersion) return false;
  if (!in.CString(image.keptText, "kept text") || !in.I32(image.messageCount, "message count")) return false;
  // The count is tested before the resize, because a negative one cast to size_t would ask for a
  // huge buffer.
  if (!in.I32(byteCount, "byte count") || byteCount <= 0 || !in.CheckCount(uint32_t(byteCount), 1, "read bits")) {
    return false;
  }
  image.bits.resize(size_t(byteCount));
  if (!in.Bytes(image.bits.data(), image.bits.size(), "read bits")) return false;
  if (!in.I32(recordCount, "record count")) return false;
  if (recordCount > 0 && !in.CheckCount(uint32_t(recordCount), kMinRecordSize, "records")) return false;
  for (int32_t i = 0; i < recordCount; ++i) {
    std::string name;
    ReadLength record;
    if (!in.CString(name, "record name") || !in.I32(record.id, "record id") ||
        !in.I32(record.length, "record length")) {
      return false;
    }
    image.records.emplace(std::move(name), record);  // a repeated name keeps its first record
  }
  // Assigned only here, so every failure above leaves the caller's image unchanged.
  out = std::move(image);
  return true;
}

bool CMsgSkip::Init(const std::string& fileName, int messageCount)
{
  // A second call changes nothing, even with another file name or count.
  if (m_enabled) return true;
  m_fileName = fileName;
  m_messageCount = std::max(messageCount, 0);
  // Rounds up to whole bytes: 9 messages take (9 + 7) / 8 = 2 bytes. Zero messages take none,
  // which Save and Load treat as nothing to keep.
  m_bits.assign((size_t(m_messageCount) + 7) / 8, 0);
  m_records.clear();
  // The result is dropped on purpose of order: a missing or unreadable file still ends in an
  // enabled store with nothing marked read.
  Load();
  m_enabled = true;
  return true;
}

void CMsgSkip::SetMessageRead(int message)
{
  if (!m_enabled || message < 0 || message >= m_messageCount) return;
  // The highest bit comes first: message 10 is bit 0x80 >> 2 = 0x20 of byte 1.
  m_bits[size_t(message) / 8] |= uint8_t(0x80u >> (message % 8));
}

bool CMsgSkip::IsMessageRead(int message) const
{
  if (!m_enabled || message < 0 || message >= m_messageCount) return false;
  return (m_bits[size_t(message) / 8] & (0x80u >> (message % 8))) != 0;
}

void CMsgSkip::SetReadLength(const std::string& name, int id, int length)
{
  if (!m_enabled) return;
  auto it = m_records.find(name);
  // A name holds one record. A different id replaces it, even with a shorter length; under the
  // same id the length only grows, so 40 followed by 25 stays 40.
  if (it == m_records.end() || it->second.id != id) {
    m_records[name] = ReadLength{id, length};
  } else {
    it->second.length = std::max(it->second.length, length);
  }
}

bool CMsgSkip::IsReadLength(const std::string& name, int id, int length) const
{
  if (!m_enabled) return false;
  auto it = m_records.find(name);
  return it != m_records.end() && it->second.id == id && it->second.length >= length;
}

bool CMsgSkip::Save() const
{
  if (m_bits.empty() || m_fileName.empty()) return true;
  MskImage image{m_keptText, m_messageCount, m_bits, m_records};
  if (filesystem::WriteWholeFile(m_fileName, WriteMskImage(image))) return true;
  usernotice::ShowMessageBox(
      Format(common::SJIS("セーブファイル【 %s 】\nの保存に失敗しました"), filesystem::ShownPath(m_fileName)));
  return false;
}

bool CMsgSkip::Load()
{
  if (m_bits.empty() || m_fileName.empty() || !filesystem::Exists(m_fileName)) return true;
  std::vector<uint8_t> bytes;
  if (!filesystem::ReadWholeFile(m_fileName, bytes) || bytes.empty()) {
    usernotice::ShowMessageBox(
        Format(common::SJIS("セーブファイル【 %s 】\nの読み込みに失敗しました"), filesystem::ShownPath(m_fileName)));
    return false;
  }
  MskImage image;
  if (!ReadMskImage(bytes, image)) return false;
  // A file written when the program had more messages cannot say which of today's
  // messages were read.
  const int64_t kept = std::min<int64_t>(image.messageCount, m_messageCount);
  // A file for 20 messages read by a program with 30 needs (20 + 7) / 8 = 3 bytes and has 3, so it
  // loads. A file for 30 read by a program with 20 also needs 3 but has 4, so it is refused.
  const int64_t wanted = (kept + 7) / 8;
  if (int64_t(image.bits.size()) != wanted) return false;
  // The file may hold fewer bytes than the store; zeroing first leaves the messages beyond its end
  // unread.
  std::fill(m_bits.begin(), m_bits.end(), 0);
  std::copy(image.bits.begin(), image.bits.end(), m_bits.begin());
  m_keptText = std::move(image.keptText);
  m_records = std::move(image.records);
  return true;
}

}  // namespace msgskip
