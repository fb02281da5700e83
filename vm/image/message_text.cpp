/*
 * Stored message texts are looked up by number and unscrambled on each request.
 */
#include "vm/image/message_text.h"

#include <cstdint>

#include "vm/image/message_key.h"

namespace korv43vm {

std::string CMessageTextList::GetText(int n) const
{
  if (n < 0 || static_cast<size_t>(n) >= m_stored.size()) return {};
  return RestoreText(m_stored[n]);
}

std::string CMessageTextList::RestoreText(const std::string& stored)
{
  std::string plain(stored.size(), '\0');
  for (size_t i = 0; i < stored.size(); ++i) {
    const uint8_t position = static_cast<uint8_t>(i & 0xFF);
    // Subtraction wraps modulo 256: stored 0xA3 at position 2 gives 0xA3 - 2 - 0x60 = 0x41, 'A'.
    plain[i] = static_cast<char>(static_cast<uint8_t>(stored[i]) - position - kMessageTextKey);
  }
  return plain;
}

}  // namespace korv43vm
