// Texts of string pages: a NUL-terminated CP932 text in the page's buffer.
#include <cstring>

#include "platform/text/encoding.h"
#include "vm/pages/page.h"
#include "vm/pages/page_manager.h"

namespace korv43vm {

namespace {

// Byte position and width of the n-th character, or false past the end.
bool FindChar(const char* text, uint32_t len, int32_t n, uint32_t& pos, uint32_t& width)
{
  if (n < 0) return false;
  uint32_t i = 0;
  for (int32_t k = 0; i < len; ++k) {
    uint32_t w = (platform::text::IsSjisLeadByte(uint8_t(text[i])) && i + 1 < len) ? 2 : 1;
    if (k == n) {
      pos = i;
      width = w;
      return true;
    }
    i += w;
  }
  return false;
}

}  // namespace

uint32_t CPage::TextLength() const
{
  uint32_t size = m_data.Size();
  if (size == 0) return 0;
  const void* nul = std::memchr(m_data.Bytes(), 0, size);
  return nul ? uint32_t(static_cast<const char*>(nul) - m_data.Bytes()) : size;
}

const char* CPage::GetString() const
{
  // A text buffer always ends in a NUL (SetString, AppendString and SetChar keep it);
  // a page without storage reads as the empty text.
  if (m_data.Size() == 0 || TextLength() == m_data.Size()) return "";
  return m_data.Bytes();
}

bool CPage::SetString(const char* text) { return SetText(text ? text : ""); }

bool CPage::SetText(std::string_view text)
{
  if (text.size() >= UINT32_MAX) return false;
  const uint32_t len = uint32_t(text.size());
  // The buffer only grows; every byte up to the NUL is written, so growth needs no
  // clearing. A text already in this buffer fits without growing and is moved in place.
  if (m_data.Size() < len + 1 && !m_data.Memory().Resize(len + 1)) return false;
  std::memmove(m_data.Bytes(), text.data(), len);
  m_data.Bytes()[len] = 0;
  return true;
}

bool CPage::CopyString(int32_t sourcePage)
{
  CPage* src = m_manager->GetPage(sourcePage);
  if (!src || src->m_data.Size() == 0) return false;
  if (src == this) return true;
  return SetString(src->GetString());
}

bool CPage::AppendString(int32_t sourcePage)
{
  CPage* src = m_manager->GetPage(sourcePage);
  if (!src || src->m_data.Size() == 0) return false;
  if (src != this) return AppendText(std::string_view(src->m_data.Bytes(), src->TextLength()));
  // Onto itself: the text stays at the start of the grown buffer and is copied from there.
  const uint32_t a = TextLength();
  if (!SizeForAppend(a, a)) return false;
  std::memcpy(m_data.Bytes() + a, m_data.Bytes(), a);
  m_data.Bytes()[2 * size_t(a)] = 0;
  return true;
}

bool CPage::AppendText(std::string_view text)
{
  const uint32_t a = TextLength();
  if (!SizeForAppend(a, text.size())) return false;
  std::memcpy(m_data.Bytes() + a, text.data(), text.size());
  m_data.Bytes()[a + text.size()] = 0;
  return true;
}

bool CPage::SizeForAppend(uint32_t length, size_t added)
{
  if (added >= UINT32_MAX || uint64_t(length) + added + 1 >= UINT32_MAX) return false;
  // Growth starts at or past the text's end, and the tail and its NUL are written next,
  // so it needs no clearing.
  return m_data.Memory().Resize(length + added + 1);
}

int32_t CPage::GetChar(int32_t n) const
{
  uint32_t pos, width;
  const char* text = GetString();
  if (!FindChar(text, TextLength(), n, pos, width)) return 0;
  if (width == 1) return uint8_t(text[pos]);
  return uint8_t(text[pos]) + 256 * uint8_t(text[pos + 1]);
}

bool CPage::SetChar(int32_t n, int32_t c)
{
  uint32_t len = TextLength();
  if (m_data.Size() == 0 || len == m_data.Size()) return false;
  uint32_t pos, width;
  if (!FindChar(m_data.Bytes(), len, n, pos, width)) return true;  // at the end: nothing
  uint32_t newWidth = (c >= 0 && c < 256) ? 1 : 2;
  if (newWidth > width) {
    if (len + 2 > m_data.Size() && !m_data.Resize(len + 2)) return false;
    char* b = m_data.Bytes();
    std::memmove(b + pos + 2, b + pos + 1, len - pos);  // the rest and its NUL
  } else if (newWidth < width) {
    char* b = m_data.Bytes();
    std::memmove(b + pos + 1, b + pos + 2, len - pos - 1);  // the rest and its NUL
  }
  char* b = m_data.Bytes();
  b[pos] = char(c & 0xFF);
  if (newWidth == 2) b[pos + 1] = char((c >> 8) & 0xFF);
  return true;
}

}  // namespace korv43vm
