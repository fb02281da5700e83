/*
 * Cuts the start-up text into tokens on demand, with m_pos as the only state that moves. Next
 * first lets SkipBlanks pass over blanks and comments, then picks the token kind from the first
 * byte. Expect builds on Next to give the parser one token of lookahead that it can take back.
 */
#include "services/startup/token_file.h"

#include <cstring>

#include "platform/text/encoding.h"

namespace startup {
namespace {

bool IsLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsBlank(unsigned char c) { return c <= 0x20 || c == 0x7F; }

}  // namespace

bool CTokenFile::SkipBlanks()
{
  const size_t n = m_data.size();
  while (m_pos < n) {
    unsigned char c = static_cast<unsigned char>(m_data[m_pos]);
    if (IsBlank(c)) {
      ++m_pos;
      continue;
    }
    bool comment = c == ';' || (c == '/' && m_pos + 1 < n && m_data[m_pos + 1] == '/');
    if (!comment) return true;
    while (m_pos < n) {
      unsigned char d = static_cast<unsigned char>(m_data[m_pos]);
      if (d == '\n') {
        ++m_pos;
        break;
      }
      m_pos += platform::text::IsSjisLeadByte(d) ? 2 : 1;
    }
    // A lead byte as the very last byte steps one past the data, so the position is brought back
    // to the end.
    if (m_pos > n) m_pos = n;
  }
  return false;
}

CTokenFile::Read CTokenFile::Next(std::string& token)
{
  token.clear();
  if (!SkipBlanks()) return Read::End;
  const size_t n = m_data.size();
  const size_t start = m_pos;
  unsigned char c = static_cast<unsigned char>(m_data[start]);
  size_t end = start;

  if (IsLetter(c)) {
    end = start + 1;
    while (end < n) {
      unsigned char d = static_cast<unsigned char>(m_data[end]);
      if (!IsLetter(d) && !IsDigit(d)) break;
      ++end;
    }
  } else if (IsDigit(c) || c == '-') {
    bool dot = false;
    end = start + 1;
    while (end < n) {
      unsigned char d = static_cast<unsigned char>(m_data[end]);
      // A second dot ends the number: "1.2.3" gives "1.2" and leaves the position on ".3". A lone
      // '-' also counts as a number token here.
      if (d == '.' && !dot) {
        dot = true;
      } else if (!IsDigit(d)) {
        break;
      }
      ++end;
    }
  } else if (c == '"') {
    size_t p = start + 1;
    while (p < n && m_data[p] != '"') {
      p += platform::text::IsSjisLeadByte(static_cast<unsigned char>(m_data[p])) ? 2 : 1;
    }
    // Covers p == n + 1 as well, which a lead byte at the end of the data can produce.
    if (p >= n) {
      m_pos = n;
      return Read::Error;
    }
    if (p - (start + 1) > kMaxToken) return Read::Error;
    token.assign(m_data, start + 1, p - (start + 1));
    m_pos = p + 1;
    return Read::Token;
  } else if (std::strchr(",=[]{}", static_cast<char>(c)) && c != 0) {
    end = start + 1;
  } else {
    return Read::Error;
  }

  if (end - start > kMaxToken) return Read::Error;
  token.assign(m_data, start, end - start);
  m_pos = end;
  return Read::Token;
}

bool CTokenFile::Expect(const char* text)
{
  size_t saved = m_pos;
  std::string token;
  if (Next(token) == Read::Token && token == text) return true;
  // Restored after an error too, which matters for an unclosed string, where Next has already
  // moved to the end.
  m_pos = saved;
  return false;
}

}  // namespace startup
