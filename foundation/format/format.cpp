#include "foundation/format/format.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// One conversion may render at most this many characters.
constexpr int kMaxRender = 16383;

// The conversions that take an integer: d i o u x X.
bool IsIntegerConversion(char c)
{
  switch (c) {
  case 'd':
  case 'i':
  case 'o':
  case 'u':
  case 'x':
  case 'X': return true;
  default: return false;
  }
}

// The conversions that take a real: f e E g G.
bool IsRealConversion(char c)
{
  switch (c) {
  case 'f':
  case 'e':
  case 'E':
  case 'g':
  case 'G': return true;
  default: return false;
  }
}

// The characters that end a directive: the integer and real conversions, c s p n and %.
bool IsConversion(char c)
{
  switch (c) {
  case 'c':
  case 's':
  case 'p':
  case 'n':
  case '%': return true;
  default: return IsIntegerConversion(c) || IsRealConversion(c);
  }
}

// Where the directive starting at the '%' at `start` ends (one past its conversion
// character), or npos when the text ends first.
size_t DirectiveEnd(std::string_view format, size_t start)
{
  for (size_t i = start + 1; i < format.size(); ++i)
    if (IsConversion(format[i])) return i + 1;
  return std::string_view::npos;
}

enum class Size { Default, Short, Long, LongDouble };

// A conversion directive taken apart: its text, the flags, width and precision read from it.
struct Directive {
  std::string_view text;  // the whole directive, '%' to conversion
  size_t prefix = 0;      // '%', flags, width and precision: the part snprintf takes as it is
  char conversion = 0;
  Size size = Size::Default;
  int stars = 0;
  bool starIsPrecision = false;
  // Written digits, held at kMaxRender + 1 once larger; -1 when absent.
  int width = -1;
  int precision = -1;
  bool wide = false;      // %ls / %lc
  bool shortest = false;  // hh rather than h
  bool left = false, plus = false, space = false, alternate = false, zero = false;
};

// The directive as handed to snprintf: the size modifier matches the type actually passed.
std::string LibraryFormat(const Directive& directive)
{
  std::string text(directive.text.substr(0, directive.prefix));
  if (IsIntegerConversion(directive.conversion)) {
    if (directive.size == Size::Short) text += directive.shortest ? "hh" : "h";
    if (directive.size == Size::Long) text += "ll";
  } else if (IsRealConversion(directive.conversion) && directive.size == Size::LongDouble) {
    text += 'L';
  }
  text += directive.conversion;
  return text;
}

// Parses "%[flags][width][.precision][size]conv"; false when the directive is not of that form.
bool ParseDirective(std::string_view directive, Directive& out)
{
  out.text = directive;
  size_t i = 1;
  for (; i < directive.size(); ++i) {
    const char c = directive[i];
    if (c == '-')
      out.left = true;
    else if (c == '+')
      out.plus = true;
    else if (c == ' ')
      out.space = true;
    else if (c == '#')
      out.alternate = true;
    else if (c == '0')
      out.zero = true;
    else
      break;
  }
  auto number = [&](int& value, bool precision) {
    if (i < directive.size() && directive[i] == '*') {
      ++i;
      ++out.stars;
      out.starIsPrecision = precision;
      return;
    }
    while (i < directive.size() && directive[i] >= '0' && directive[i] <= '9')
      value = std::min(std::max(value, 0) * 10 + (directive[i++] - '0'), kMaxRender + 1);
  };
  number(out.width, false);
  if (i < directive.size() && directive[i] == '.') {
    ++i;
    out.precision = 0;
    number(out.precision, true);
  }
  out.prefix = i;
  const std::string_view rest = directive.substr(i, directive.size() - 1 - i);
  if (rest.empty()) {
  } else if (rest == "h" || rest == "hh") {
    out.size = Size::Short;
    out.shortest = rest.size() == 2;
  } else if (rest == "l") {
    out.size = Size::Long;
    out.wide = true;
  } else if (rest == "ll" || rest == "j" || rest == "z" || rest == "t" || rest == "I64" || rest == "I") {
    out.size = Size::Long;
  } else if (rest == "I32") {
  } else if (rest == "L") {
    out.size = Size::LongDouble;
  } else {
    return false;
  }
  out.conversion = directive.back();
  return true;
}

// The integer value of an argument, for conversions that want one.
bool AsInteger(const FormatArg& arg, uint64_t& bits)
{
  switch (arg.GetKind()) {
  case FormatArg::Kind::Signed: bits = static_cast<uint64_t>(arg.GetSigned()); return true;
  case FormatArg::Kind::Unsigned: bits = arg.GetUnsigned(); return true;
  case FormatArg::Kind::Real: {
    // Out of range (or NaN) converts to 0 instead of being undefined.
    const double real = arg.GetReal();
    bits = real > -9.2e18 && real < 9.2e18 ? static_cast<uint64_t>(static_cast<int64_t>(real)) : 0;
    return true;
  }
  default: return false;
  }
}

// Whether a width or precision promises more than kMaxRender characters. Checked before the
// C library sees the directive: it would pad or expand to the full size before failing,
// which costs seconds for widths near INT_MAX. The precision of "%s" only caps the text.
bool Oversized(const Directive& directive, int64_t starValue)
{
  int64_t width = directive.width;
  int64_t precision = directive.precision;
  if (directive.stars == 1) {
    if (directive.starIsPrecision)
      precision = starValue;
    else
      width = starValue < 0 ? -starValue : starValue;  // a negative width pads on the right
  }
  if (width > kMaxRender) return true;
  return directive.conversion != 's' && precision > kMaxRender;
}

// The digits of `value` in `Base`, written backwards ending at `end`; returns their start.
template <unsigned Base>
char* WriteDigits(char* end, uint64_t value, const char* alphabet)
{
  do {
    *--end = alphabet[value % Base];
    value /= Base;
  } while (value);
  return end;
}

// One rendered field: `body` bytes laid out by the caller, padded with spaces to `width`.
struct Field {
  size_t body;
  size_t total;
};
Field Lay(size_t body, int width) { return {body, std::max(body, static_cast<size_t>(std::max(width, 0)))}; }

// An integer conversion (d i o u x X) rendered as the C library renders it: the value
// narrowed to the size the directive names, sign or "0x" prefix, the precision's leading
// zeros, then the width's padding, zeros after the sign under '0' without a precision.
bool RenderInteger(std::string& out, const Directive& d, int width, int precision, bool left, uint64_t bits)
{
  const char conversion = d.conversion;
  uint64_t magnitude;
  char sign = 0;
  if (conversion == 'd' || conversion == 'i') {
    int64_t v = static_cast<int64_t>(bits);
    if (d.size != Size::Long) {
      const auto word = static_cast<int32_t>(static_cast<uint32_t>(bits));
      v = d.size != Size::Short ? word : d.shortest ? static_cast<int8_t>(word) : static_cast<int16_t>(word);
    }
    magnitude = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    sign = v < 0 ? '-' : d.plus ? '+' : d.space ? ' ' : 0;
  } else {
    magnitude = d.size == Size::Long ? bits : static_cast<uint32_t>(bits);
    if (d.size == Size::Short)
      magnitude = d.shortest ? static_cast<uint8_t>(magnitude) : static_cast<uint16_t>(magnitude);
  }
  char digits[24];
  char* const end = digits + sizeof digits;
  char* first = end;
  if (magnitude != 0 || precision != 0) {
    if (conversion == 'o')
      first = WriteDigits<8>(end, magnitude, "01234567");
    else if (conversion == 'x')
      first = WriteDigits<16>(end, magnitude, "0123456789abcdef");
    else if (conversion == 'X')
      first = WriteDigits<16>(end, magnitude, "0123456789ABCDEF");
    else
      first = WriteDigits<10>(end, magnitude, "0123456789");
  }
  const size_t count = static_cast<size_t>(end - first);
  size_t zeros = precision > 0 && static_cast<size_t>(precision) > count ? static_cast<size_t>(precision) - count : 0;
  if (conversion == 'o' && d.alternate && zeros == 0 && (count == 0 || *first != '0')) zeros = 1;
  std::string_view prefix;
  if (d.alternate && magnitude != 0 && conversion == 'x') prefix = "0x";
  if (d.alternate && magnitude != 0 && conversion == 'X') prefix = "0X";
  size_t body = (sign ? 1 : 0) + prefix.size() + zeros + count;
  if (d.zero && !left && precision < 0 && width > 0 && static_cast<size_t>(width) > body) {
    zeros += static_cast<size_t>(width) - body;
    body = static_cast<size_t>(width);
  }
  const Field field = Lay(body, width);
  if (field.total > static_cast<size_t>(kMaxRender)) return false;
  if (!left) out.append(field.total - body, ' ');
  if (sign) out += sign;
  out.append(prefix);
  out.append(zeros, '0');
  out.append(first, count);
  if (left) out.append(field.total - body, ' ');
  return true;
}

// A text (%s) padded to its width, cut to its precision; or one character (%c), whose
// rendering stops at a 0 byte as every rendering does.
bool RenderText(std::string& out, std::string_view text, int width, bool left)
{
  const Field field = Lay(text.size(), width);
  if (field.total > static_cast<size_t>(kMaxRender)) return false;
  const size_t pad = field.total - text.size();
  if (!left) out.append(pad, ' ');
  const size_t zero = text.find('\0');
  out.append(text.substr(0, zero));
  if (left && zero == std::string_view::npos) out.append(pad, ' ');
  return true;
}

// A real under "%f" whose digits are exact in integers: finite, below 2^53 in size, with
// at most 9 decimals. Laid out as the C library lays it out: the binary value times
// 10^precision rounded to the nearest integer, ties to even, then the sign, the integer
// digits, the point and the decimals, padded to the width (zeros after the sign under '0').
// False when the real is not of that kind and the C library must render it.
bool RenderFixed(std::string& out, const Directive& d, int width, int precision, bool left, double real, bool& refused)
{
  if (precision < 0) precision = 6;
  if (precision > 9 || !(std::fabs(real) < 9007199254740992.0)) return false;
  const auto bits = std::bit_cast<uint64_t>(real);
  const int exponent = static_cast<int>(bits >> 52 & 0x7FF);
  const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
  const uint64_t mantissa = exponent ? fraction | uint64_t{1} << 52 : fraction;
  const int shift = exponent ? exponent - 1075 : -1074;  // real = mantissa x 2^shift
  uint64_t scale = 1;
  for (int i = 0; i < precision; ++i) scale *= 10;
  using Wide = unsigned __int128;
  const Wide scaled = Wide{mantissa} * scale;  // below 2^83
  Wide rounded = 0;
  if (shift >= 0) {
    rounded = scaled << shift;  // below 2^53 x 10^9
  } else if (-shift <= 100) {
    const int down = -shift;
    rounded = scaled >> down;
    const Wide rest = scaled & ((Wide{1} << down) - 1), half = Wide{1} << (down - 1);
    if (rest > half || (rest == half && (rounded & 1))) ++rounded;
  }  // else below half of the last decimal: 0
  const auto whole = static_cast<uint64_t>(rounded / scale);
  const auto decimals = static_cast<uint64_t>(rounded % scale);

  char text[48];
  char* const end = text + sizeof text;
  char* first = end;
  uint64_t rest = decimals;
  for (int i = 0; i < precision; ++i, rest /= 10) *--first = static_cast<char>('0' + rest % 10);
  if (precision > 0 || d.alternate) *--first = '.';
  first = WriteDigits<10>(first, whole, "0123456789");
  const char sign = std::signbit(real) ? '-' : d.plus ? '+' : d.space ? ' ' : 0;
  const size_t count = static_cast<size_t>(end - first);
  size_t body = (sign ? 1 : 0) + count, zeros = 0;
  if (d.zero && !left && width > 0 && static_cast<size_t>(width) > body) {
    zeros = static_cast<size_t>(width) - body;
    body = static_cast<size_t>(width);
  }
  const Field field = Lay(body, width);
  if (field.total > static_cast<size_t>(kMaxRender)) {
    refused = true;
    return true;
  }
  if (!left) out.append(field.total - body, ' ');
  if (sign) out += sign;
  out.append(zeros, '0');
  out.append(first, count);
  if (left) out.append(field.total - body, ' ');
  return true;
}

// Renders one conversion into `out`; false when it needs more than kMaxRender characters.
// A value of the wrong kind renders nothing.
bool Render(std::string& out, const Directive& directive, const FormatArg* star, const FormatArg& value)
{
  int width = 0;
  if (star) {
    uint64_t bits;
    if (!AsInteger(*star, bits)) return true;
    width = static_cast<int>(static_cast<uint32_t>(bits));
  }
  if (Oversized(directive, width)) return false;

  // Integers, characters and texts are laid out here; reals and pointers go to the C library.
  int fieldWidth = directive.width, precision = directive.precision;
  bool left = directive.left;
  if (star && directive.starIsPrecision) {
    precision = width < 0 ? -1 : width;
  } else if (star) {
    left = left || width < 0;
    fieldWidth = width < 0 ? -width : width;
  }
  if (IsIntegerConversion(directive.conversion)) {
    uint64_t bits;
    return !AsInteger(value, bits) || RenderInteger(out, directive, fieldWidth, precision, left, bits);
  }
  switch (directive.conversion) {
  case 'c': {
    uint64_t bits;
    if (!AsInteger(value, bits) || directive.size == Size::LongDouble) return true;
    const char c = static_cast<char>(static_cast<uint8_t>(bits));
    return RenderText(out, std::string_view(&c, 1), fieldWidth, left);
  }
  case 's': {
    if (value.GetKind() != FormatArg::Kind::Text || directive.wide) return true;
    const char* text = value.GetText() ? value.GetText() : "(null)";
    const size_t length = precision >= 0 ? strnlen(text, static_cast<size_t>(precision)) : std::strlen(text);
    return RenderText(out, std::string_view(text, length), fieldWidth, left);
  }
  case 'f': {
    const FormatArg::Kind kind = value.GetKind();
    if (kind != FormatArg::Kind::Real || directive.size != Size::Default) break;
    bool refused = false;
    if (RenderFixed(out, directive, fieldWidth, precision, left, value.GetReal(), refused)) return !refused;
    break;
  }
  default: break;
  }

  const std::string library = LibraryFormat(directive);
  const char* fmt = library.c_str();
  auto print = [&](char* buffer, size_t size) -> int {
    if (IsRealConversion(directive.conversion)) {
      double real;
      if (value.GetKind() == FormatArg::Kind::Real)
        real = value.GetReal();
      else if (value.GetKind() == FormatArg::Kind::Signed)
        real = static_cast<double>(value.GetSigned());
      else if (value.GetKind() == FormatArg::Kind::Unsigned)
        real = static_cast<double>(value.GetUnsigned());
      else
        return 0;
      if (directive.size == Size::LongDouble)
        return star ? std::snprintf(buffer, size, fmt, width, static_cast<long double>(real))
                    : std::snprintf(buffer, size, fmt, static_cast<long double>(real));
      return star ? std::snprintf(buffer, size, fmt, width, real) : std::snprintf(buffer, size, fmt, real);
    }
    switch (directive.conversion) {
    case 'p': {
      const void* pointer = value.GetKind() == FormatArg::Kind::Text ? value.GetText() : value.GetPointer();
      if (value.GetKind() != FormatArg::Kind::Text && value.GetKind() != FormatArg::Kind::Pointer) return 0;
      return star ? std::snprintf(buffer, size, fmt, width, pointer) : std::snprintf(buffer, size, fmt, pointer);
    }
    case '%':
      // "%5%" and the like: a conversion that prints a percent sign.
      if (size > 1) {
        buffer[0] = '%';
        buffer[1] = 0;
      }
      return 1;
    default:  // 'n' writes through its argument: never honoured
      return 0;
    }
  };

  char small[256];
  const int length = print(small, sizeof small);
  if (length < 0 || length > kMaxRender) return false;
  if (length == 0) return true;
  if (static_cast<size_t>(length) < sizeof small) {
    out.append(small, strnlen(small, static_cast<size_t>(length)));
    return true;
  }
  std::string large(static_cast<size_t>(length) + 1, '\0');
  print(large.data(), large.size());
  out.append(large.data(), strnlen(large.data(), static_cast<size_t>(length)));
  return true;
}

}  // namespace

bool FormatArgs(std::string& out, std::string_view format, const FormatArg* args, size_t count)
{
  out.clear();
  out.reserve(format.size() + 8 * count);  // most renderings are short: one allocation
  size_t cursor = 0;
  size_t next = 0;
  // Each step copies the literal text up to the next conversion other than "%%" and renders
  // it with the next argument, or the next two when it holds a '*' and two are left.
  while (next < count && cursor < format.size()) {
    const size_t percent = format.find('%', cursor);
    if (percent == std::string_view::npos) break;
    out.append(format.substr(cursor, percent - cursor));
    const size_t end = DirectiveEnd(format, percent);
    if (end == std::string_view::npos) {  // cut off by the end of the text
      cursor = percent;
      break;
    }
    const std::string_view text = format.substr(percent, end - percent);
    cursor = end;
    if (text == "%%") {
      out += '%';
      continue;
    }
    const bool pair = next + 1 < count && text.find('*') != std::string_view::npos;
    const FormatArg* star = pair ? &args[next] : nullptr;
    const FormatArg& value = pair ? args[next + 1] : args[next];
    next += pair ? 2 : 1;
    Directive directive;
    if (!ParseDirective(text, directive)) {
      out.append(text);
    } else if (directive.stars == (star ? 1 : 0)) {
      if (!Render(out, directive, star, value)) {
        out.clear();
        return false;
      }
    }
  }
  if (cursor < format.size()) out.append(format.substr(cursor));
  return true;
}
