#include "shell/mainsystem/cmdline.h"

#include "platform/text/encoding.h"

namespace korv40 {
namespace {

// Copies bytes from pos up to (not including) the stop byte or the end, keeping each lead
// byte with its trail byte. Returns the position of the stop byte or the end.
size_t CopyUntil(const std::string& text, size_t pos, char stop, std::string& out)
{
  while (pos < text.size() && text[pos] != stop) {
    size_t n = platform::text::IsSjisLeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size() ? 2 : 1;
    out.append(text, pos, n);
    pos += n;
  }
  return pos;
}

// A value quoted (pos on the opening quote) or bare; false for a missing closing quote.
bool ReadValue(const std::string& text, size_t& pos, std::string& value)
{
  if (pos < text.size() && text[pos] == '"') {
    size_t end = CopyUntil(text, pos + 1, '"', value);
    if (end >= text.size()) return false;
    pos = end + 1;
    return true;
  }
  pos = CopyUntil(text, pos, ' ', value);
  return true;
}

}  // namespace

bool CCmdLineCutter::Cut(const std::string& text)
{
  m_pairs.clear();
  size_t pos = 0;
  while (pos < text.size()) {
    char c = text[pos];
    if (c == ' ') {
      ++pos;
      continue;
    }
    std::string option;
    std::string value;
    if (c == '-' || c == '/') {
      if (pos + 2 >= text.size() || text[pos + 2] != '=') return false;
      option.assign(1, text[pos + 1]);
      pos += 3;
    }
    if (!ReadValue(text, pos, value)) return false;
    m_pairs.emplace_back(std::move(option), std::move(value));
  }
  return true;
}

}  // namespace korv40
