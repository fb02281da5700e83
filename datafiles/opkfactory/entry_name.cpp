#include "datafiles/opkfactory/entry_name.h"

#include "foundation/common/path_text.h"

#include <cstdint>

namespace opkfactory {

namespace {

// Keys in memory are scrambled so that names do not sit in plain text in a dump.
constexpr uint8_t kKeyScramble = 0x6B;

}  // namespace

std::string ToBackslashes(std::string_view text)
{
  std::string out(text);
  for (size_t i = 0; i < out.size(); ++i) {
    if (common::IsSjisLeadByte(static_cast<unsigned char>(out[i]))) {
      ++i;
    } else if (out[i] == '/') {
      out[i] = '\\';
    }
  }
  return out;
}

std::string NormalizeEntryName(std::string_view name)
{
  return ToBackslashes(common::ToLowerAscii(common::RemoveFileExtension(name)));
}

void ScrambleEntryName(std::string& key)
{
  const size_t whole = key.size() - key.size() % 4;
  for (size_t i = 0; i < whole; ++i) key[i] = static_cast<char>(key[i] ^ kKeyScramble);
}

}  // namespace opkfactory
