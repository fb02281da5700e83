#include "vm/ops/string_format.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <utility>

#include "foundation/format/format.h"
#include "platform/text/encoding.h"

namespace korv43vm {

namespace {

enum class ValueKind { Int, Float, String };

bool IsLetter(uint8_t b) { return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'); }

bool IsConversion(ValueKind kind, char c)
{
  switch (kind) {
  case ValueKind::Int: return c == 'd' || c == 'x' || c == 'X' || c == 'D' || c == 'b' || c == 'c';
  case ValueKind::Float: return c == 'f' || c == 'F';
  case ValueKind::String: return c == 's';
  }
  return false;
}

// Flags, width and precision only. Anything else (an asterisk of a float or string
// directive, '$', the grouping quote, the '%' of a later directive, stray bytes) would
// let the C formatter read arguments that are not there or act on locale settings.
bool IsPlainDirective(std::string_view body)
{
  size_t i = 0;
  while (i < body.size() && std::string_view("-+ #0").find(body[i]) != std::string_view::npos) ++i;
  while (i < body.size() && body[i] >= '0' && body[i] <= '9') ++i;
  if (i < body.size() && body[i] == '.') {
    ++i;
    while (i < body.size() && body[i] >= '0' && body[i] <= '9') ++i;
  }
  return i == body.size();
}

struct Value {
  ValueKind kind = ValueKind::Int;
  int32_t i = 0;
  float f = 0;
  std::string_view s;
};

enum class Rendered { Done, NotADirective, Refused };

// %d, %x and %X without flags, width or precision, the usual ones, as the C formatter
// writes them: the hexadecimal forms show the 32 bits unsigned.
void AppendBareInt(std::string& out, int32_t value, char conversion)
{
  char digits[16];
  const std::to_chars_result r = conversion == 'd' ? std::to_chars(digits, digits + sizeof digits, value)
                                                   : std::to_chars(digits, digits + sizeof digits, uint32_t(value), 16);
  if (conversion == 'X')
    for (char* c = digits; c != r.ptr; ++c) *c = char(std::toupper(uint8_t(*c)));
  out.append(digits, r.ptr);
}

// One directive ("%" + body + conversion) rendered with the value into out.
Rendered RenderDirective(std::string_view body, char conversion, const Value& v, std::string& out)
{
  if (conversion == 'b') {
    out += v.i != 0 ? "true" : "false";
    return Rendered::Done;
  }
  if (conversion == 'c') {
    uint32_t code = uint32_t(v.i);
    if (v.i <= 255) {
      out += char(code & 0xFF);
    } else {
      out += char(code & 0xFF);
      out += char((code >> 8) & 0xFF);
    }
    return Rendered::Done;
  }
  if (body.empty() && v.kind == ValueKind::Int && conversion != 'D') {
    AppendBareInt(out, v.i, conversion);
    return Rendered::Done;
  }
  if (!IsPlainDirective(body)) return Rendered::NotADirective;
  const bool fullWidth = conversion == 'D' || conversion == 'F';
  std::string directive = "%";
  directive += body;
  directive += conversion == 'D' ? 'd' : conversion == 'F' ? 'f' : conversion;
  std::string rendered;
  bool ok = false;
  switch (v.kind) {
  case ValueKind::Int: ok = TryFormat(rendered, directive, v.i); break;
  case ValueKind::Float: ok = TryFormat(rendered, directive, double(v.f)); break;
  case ValueKind::String: ok = TryFormat(rendered, directive, std::string(v.s)); break;
  }
  if (!ok || rendered.size() > kFormatDirectiveLimit) return Rendered::Refused;
  out += fullWidth ? ToFullWidthDigits(rendered) : rendered;
  return Rendered::Done;
}

// The pass itself; `out` is only written at the end, so the format may be a view of it.
bool FormatOne(std::string_view f, const Value& v, std::string& result)
{
  std::string out;
  out.reserve(f.size() + 16);
  const size_t n = f.size();
  size_t i = 0;
  while (i < n) {
    const uint8_t b = uint8_t(f[i]);
    if (platform::text::IsSjisLeadByte(b)) {
      out.append(f.substr(i, 2));
      i += 2;
      continue;
    }
    if (b != '%') {
      out += char(b);
      ++i;
      continue;
    }
    if (i + 1 < n && f[i + 1] == '%') {
      out += '%';
      i += 2;
      continue;
    }
    if (v.kind == ValueKind::Int) {
      const bool first = i + 1 < n && f[i + 1] == '*';
      const bool second = i + 2 < n && f[i + 2] == '*';
      if (first || second) {
        // The asterisk of a width or precision takes the value; the directive stays
        // for the next application.
        out += '%';
        if (!first) out += f[i + 1];
        AppendBareInt(out, v.i, 'd');
        out.append(f.substr(first ? i + 2 : i + 3));
        result = std::move(out);
        return true;
      }
    }
    size_t j = i + 1;
    while (j < n && !IsLetter(uint8_t(f[j])) && !platform::text::IsSjisLeadByte(uint8_t(f[j]))) ++j;
    if (j < n && IsConversion(v.kind, f[j])) {
      const Rendered r = RenderDirective(f.substr(i + 1, j - i - 1), f[j], v, out);
      if (r == Rendered::Refused) {
        result.clear();
        return false;
      }
      if (r == Rendered::Done) {
        out.append(f.substr(j + 1));
        result = std::move(out);
        return true;
      }
    }
    // Not a directive of this kind: the percent sign is text and the pass goes on.
    out += '%';
    ++i;
  }
  result = std::move(out);
  return true;
}

}  // namespace

bool FormatWithInt(std::string_view format, int32_t value, std::string& out)
{
  Value v;
  v.kind = ValueKind::Int;
  v.i = value;
  return FormatOne(format, v, out);
}

bool FormatWithFloat(std::string_view format, float value, std::string& out)
{
  Value v;
  v.kind = ValueKind::Float;
  v.f = value;
  return FormatOne(format, v, out);
}

bool FormatWithString(std::string_view format, std::string_view value, std::string& out)
{
  if (value.size() > kFormatDirectiveLimit) {
    out.clear();
    return false;
  }
  Value v;
  v.kind = ValueKind::String;
  v.s = value;
  return FormatOne(format, v, out);
}

std::string ToFullWidthDigits(std::string_view text)
{
  std::string out;
  out.reserve(text.size() * 2);
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t b = uint8_t(text[i]);
    if (platform::text::IsSjisLeadByte(b) && i + 1 < text.size()) {
      out.append(text.substr(i, 2));
      ++i;
    } else if (b == ' ') {
      out += "\x81\x40";
    } else if (b == '-') {
      out += "\x81\x7C";
    } else if (b == '.') {
      out += "\x81\x44";
    } else if (b >= '0' && b <= '9') {
      out += '\x82';
      out += char(0x4F + (b - '0'));
    } else {
      out += char(b);
    }
  }
  return out;
}

}  // namespace korv43vm
