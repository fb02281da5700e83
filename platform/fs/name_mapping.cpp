/*
 * Converts file names between native UTF-8 and code page 932 so that a name listed from disk can
 * be turned back into the same bytes. Text that survives a round trip is converted normally; other
 * bytes, and the backslash, become two-byte escapes with lead 0xEB or 0xEC. NameToNative undoes
 * this by converting ordinary runs and decoding the escapes between them.
 */
#include "platform/fs/name_mapping.h"

#include "platform/text/encoding.h"

namespace platform::fs {
namespace {

constexpr unsigned char kEscapeLead = 0xEB;
// Trails run over 0x40-0x7E (63 values) and 0x80-0xFC (125 values), which skips 0x7F and makes
// 188.
constexpr int kTrailsPerLead = 188;

// Byte 0xFF is 255 = 1 * 188 + 67, so it becomes 0xEC 0x84; a backslash, 92, becomes 0xEB 0x9D.
void AppendEscaped(std::string& out, unsigned char byte)
{
  const int t = byte % kTrailsPerLead;
  out.push_back(static_cast<char>(kEscapeLead + byte / kTrailsPerLead));
  out.push_back(static_cast<char>(t < 63 ? 0x40 + t : 0x80 + (t - 63)));
}

// The byte an escape pair stands for, or -1 when the pair is not one NameToSystem writes.
int Unescape(unsigned char lead, unsigned char trail)
{
  if (lead != kEscapeLead && lead != kEscapeLead + 1) return -1;
  int t;
  if (trail >= 0x40 && trail <= 0x7E) {
    t = trail - 0x40;
  } else if (trail >= 0x80 && trail <= 0xFC) {
    t = trail - 0x80 + 63;
  } else {
    return -1;
  }
  const int byte = (lead - kEscapeLead) * kTrailsPerLead + t;
  // Only bytes that NameToSystem escapes are accepted. The pair 0xEB 0x40 would mean byte 0 and is
  // refused, so an escape cannot bring a NUL or a "/" into a native name.
  return byte <= 0xFF && (byte >= 0x80 || byte == '\\') ? byte : -1;
}

// Length of the UTF-8 character starting at s[i], or 0 when the bytes there are not one.
size_t Utf8Length(std::string_view s, size_t i)
{
  const auto c = static_cast<unsigned char>(s[i]);
  size_t n;
  // 0xC0 and 0xC1 could only start overlong forms, and leads above 0xF4 lie past the end of
  // Unicode.
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  }
  return n;
}

// The backslash is excluded although it is ASCII: it separates names in system paths, but is an
// ordinary character in a native name.
bool IsPlainAscii(std::string_view s)
{
  for (char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80 || c == '\\') return false;
  }
  return true;
}

}  // namespace

std::string NameToSystem(std::string_view nativeName)
{
  if (IsPlainAscii(nativeName)) return std::string(nativeName);
  // A "?" in the converted text is read as a failed conversion, so a name that really contains one
  // has to go through the loop below, where ASCII is passed along unchanged.
  if (nativeName.find('\\') == std::string_view::npos && nativeName.find('?') == std::string_view::npos) {
    std::string whole = text::Utf8ToCp932(nativeName);
    if (whole.find('?') == std::string::npos && text::Cp932ToUtf8(whole) == nativeName) return whole;
  }
  std::string out;
  for (size_t i = 0; i < nativeName.size();) {
    const auto c = static_cast<unsigned char>(nativeName[i]);
    if (c < 0x80 && c != '\\') {
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    const size_t n = c < 0x80 ? 0 : Utf8Length(nativeName, i);
    if (n > 0) {
      const std::string_view one = nativeName.substr(i, n);
      const std::string cp932 = text::Utf8ToCp932(one);
      // Kept only when it is real code page 932 text that converts back to the same bytes.
      if (cp932.find('?') == std::string::npos && text::Cp932ToUtf8(cp932) == one) {
        out += cp932;
        i += n;
        continue;
      }
    }
    // A valid character that code page 932 lacks is escaped whole, so one of 4 bytes becomes 8. A
    // stray byte is escaped alone and decoding resumes at the next one.
    const size_t count = n > 0 ? n : 1;
    for (size_t k = 0; k < count; ++k) AppendEscaped(out, static_cast<unsigned char>(nativeName[i + k]));
    i += count;
  }
  return out;
}

std::string NameToNative(std::string_view systemName)
{
  if (IsPlainAscii(systemName)) return std::string(systemName);
  std::string out;
  size_t runStart = 0;
  auto flushRun = [&](size_t end) {
    if (end > runStart) out += text::Cp932ToUtf8(systemName.substr(runStart, end - runStart));
  };
  for (size_t i = 0; i < systemName.size();) {
    const auto c = static_cast<unsigned char>(systemName[i]);
    if ((c == kEscapeLead || c == kEscapeLead + 1) && i + 1 < systemName.size()) {
      // The text before the escape is written first, which keeps the output in order.
      flushRun(i);
      const int byte = Unescape(c, static_cast<unsigned char>(systemName[i + 1]));
      // A pair that is no valid escape becomes one "?", and both of its bytes are consumed.
      out.push_back(byte < 0 ? '?' : static_cast<char>(byte));
      i += 2;
      runStart = i;
      continue;
    }
    // Pairs other than escapes are converted with the run they belong to.
    i += text::IsConverterLeadByte(c) ? 2 : 1;
  }
  // Ends at the real size, not at i, which may have stepped one past it when the name ends in a
  // lone lead byte.
  flushRun(systemName.size());
  return out;
}

}  // namespace platform::fs
