// The log's "ADL" image and its way through the program's int arrays.
//
// tag "ADL\0", u32 version 1, u32 entry count (the current entry included), per entry
// the lines and the second list (u32 count, then each text and a NUL), the enabled byte,
// the last name and a NUL, zero bytes up to a whole number of ints.
#include "scenario/lorvane/adv_log.h"

#include "foundation/fileimage/byte_reader.h"
#include "foundation/fileimage/maker.h"
#include "scenario/lorvane/image_versions.h"
#include "scenario/lorvane/int_array.h"

namespace lorvane {
namespace {

constexpr const char* kTag = "ADL";

void WriteTexts(fileimage::CFileImageMaker& out, const std::vector<std::string>& texts)
{
  out.WriteUInt(uint32_t(texts.size()));
  for (const std::string& text : texts) out.WriteString(text);
}

bool ReadTexts(fileimage::CByteReader& in, std::vector<std::string>& texts, const char* field)
{
  uint32_t count = 0;
  // Each text takes at least its NUL.
  if (!in.U32(count, field) || !in.CheckCount(count, 1, field)) return false;
  texts.resize(count);
  for (std::string& text : texts) {
    if (!in.CString(text, field)) return false;
  }
  return true;
}

}  // namespace

std::vector<uint8_t> CADVLogList::MakeImage() const
{
  fileimage::CFileImageMaker out;
  out.WriteString(kTag);
  out.WriteUInt(kLogImageVersion);
  out.WriteUInt(uint32_t(m_entries.size()));
  for (const CADVLog& entry : m_entries) {
    WriteTexts(out, entry.lines);
    WriteTexts(out, entry.seconds);
  }
  out.WriteBool(m_enabled);
  out.WriteString(m_lastName);
  while (out.GetSize() % 4 != 0) out.WriteByte(0);
  return out.GetBytes();
}

// The record: docs/save-format.md, "Message log image".
bool CADVLogList::LoadImage(std::span<const uint8_t> bytes)
{
  fileimage::CByteReader in(bytes, "message log");
  std::string tag;
  uint32_t version = 0, count = 0;
  if (!in.CString(tag, "tag") || tag != kTag) return false;
  if (!in.U32(version, "version") || version != kLogImageVersion) return false;
  if (!in.U32(count, "entry count")) return false;

  // Read into a log of its own, which replaces this one only when the whole image reads.
  CADVLogList loaded;
  if (count > 0) {
    // Each entry takes at least its two counts.
    if (!in.CheckCount(count, 8, "entry count")) return false;
    loaded.m_entries.assign(count, CADVLog{});
    for (CADVLog& entry : loaded.m_entries) {
      if (!ReadTexts(in, entry.lines, "lines") || !ReadTexts(in, entry.seconds, "second texts")) return false;
    }
  }
  uint8_t enabled = 0;
  if (!in.U8(enabled, "enabled") || !in.CString(loaded.m_lastName, "last name")) return false;
  loaded.m_enabled = enabled == 1;
  *this = std::move(loaded);
  return true;
}

bool CADVLogList::SaveToArray(IVMArray* array) const { return WriteArrayBytes(array, MakeImage()); }

bool CADVLogList::LoadFromArray(IVMArray* array)
{
  std::vector<uint8_t> bytes;
  return ReadArrayBytes(array, bytes) && LoadImage(bytes);
}

}  // namespace lorvane
