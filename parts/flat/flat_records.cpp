/*
 * Reads the padded strings of flat records, undoes the byte scramble and brings item names into
 * the form used as lookup keys.
 */
#include "parts/flat/flat_records.h"

#include <algorithm>

#include "datafiles/opkfactory/entry_name.h"
#include "parts/flat/flat_format.h"

namespace parts::flat {

// The whole padded length is consumed, so the reader stands at the next field. Without a zero byte
// the text keeps all the padded bytes. A failed read leaves the output unchanged.
bool ReadPaddedString(fileimage::CByteReader& in, std::string& out, std::string_view field)
{
  uint32_t length = 0;
  std::span<const uint8_t> bytes;
  if (!in.U32(length, field) || !in.Take(format::Pad4(length), bytes, field)) return false;
  const auto end = std::find(bytes.begin(), bytes.end(), uint8_t(0));
  out.assign(bytes.begin(), end);
  return true;
}

// Length and zero bytes are preserved; the string is not cut at a terminator.
std::string Unscrambled(std::span<const uint8_t> bytes)
{
  std::string out(bytes.size(), '\0');
  for (size_t i = 0; i < bytes.size(); ++i) out[i] = static_cast<char>(bytes[i] ^ format::kScrambleByte);
  return out;
}

std::vector<uint8_t> UnscrambledBytes(std::span<const uint8_t> bytes)
{
  std::vector<uint8_t> out(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) out[i] = static_cast<uint8_t>(bytes[i] ^ format::kScrambleByte);
  return out;
}

std::string NormalizeFlatName(std::string_view name) { return opkfactory::ToBackslashes(name); }

}  // namespace parts::flat
