#include "foundation/format/format.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::string_view kConversions = "diouxXfeEgGcspn%";
// One conversion may render at most this many characters.
constexpr int kMaxRender = 16383;

bool IsConversion(char c) { return kConversions.find(c) != std::string_view::npos; }

// Where the directive starting at the '%' at `start` ends (one past its conversion
// character), or npos when the text ends first.
size_t DirectiveEnd(std::string_view format, size_t start)
{
  for (size_t i = start + 1; i < format.size(); ++i)
    if (IsConversion(format[i])) return i + 1;
  return std::string_view::npos;
}

// Whether the next conversion after the cursor (skipping "%%") takes a '*' value.
bool NextTakesStar(std::string_view format, size_t cursor)
{
  for (size_t i = format.find('%', cursor); i != std::string_view::npos; i = format.find('%', i)) {
    const size_t end = DirectiveEnd(format, i);
    if (end == std::string_view::npos) return false;
    const std::string_view directive = format.substr(i, end - i);
    if (directive != "%%") return directive.find('*') != std::string_view::npos;
    i = end;
  }
  return false;
}

enum class Size { Default, Short, Long, LongDouble };

// A conversion directive taken apart and rebuilt in the C library's own form.
struct Directive {
  std::string text;  // flags, width, precision, size, conversion for snprintf
  char conversion = 0;
  Size size = Size::Default;
  int stars = 0;
  bool starIsPrecision = false;
  // Written digits, held at kMaxRender + 1 once larger; -1 when absent.
  int width = -1;
  int precision = -1;
  bool wide = false;  // %ls / %lc
  std::string shortModifier;
};

// The directive as handed to snprintf: the size modifier matches the type actually passed.
std::string LibraryFormat(const Directive& directive)
{
  std::string text = directive.text;
  switch (directive.conversion) {
  case 'd':
  case 'i':
  case 'o':
  case 'u':
  case 'x':
  case 'X':
    if (directive.size == Size::Short) text += directive.shortModifier;
    if (directive.size == Size::Long) text += "ll";
    break;
  case 'f':
  case 'e':
  case 'E':
  case 'g':
  case 'G':
    if (directive.size == Size::LongDouble) text += 'L';
    break;
  default: break;
  }
  text += directive.conversion;
  return text;
}

// Parses "%[flags][width][.precision][size]conv"; false when the directive is not of that form.
bool ParseDirective(std::string_view directive, Directive& out)
{
  size_t i = 1;
  out.text.assign(1, '%');
  constexpr std::string_view kFlags = "-+ #0";
  while (i < directive.size() && kFlags.find(directive[i]) != std::string_view::npos) out.text += directive[i++];
  auto number = [&](int& value, bool precision) {
    if (i < directive.size() && directive[i] == '*') {
      out.text += directive[i++];
      ++out.stars;
      out.starIsPrecision = precision;
      return;
    }
    while (i < directive.size() && directive[i] >= '0' && directive[i] <= '9') {
      value = std::min(std::max(value, 0) * 10 + (directive[i] - '0'), kMaxRender + 1);
      out.text += directive[i++];
    }
  };
  number(out.width, false);
  if (i < directive.size() && directive[i] == '.') {
    out.text += directive[i++];
    out.precision = 0;
    number(out.precision, true);
  }
  const std::string_view rest = directive.substr(i, directive.size() - 1 - i);
  if (rest.empty()) {
  } else if (rest == "h" || rest == "hh") {
    out.size = Size::Short;
    out.shortModifier = rest;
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
  const std::string library = LibraryFormat(directive);
  const char* fmt = library.c_str();
  auto print = [&](char* buffer, size_t size) -> int {
    uint64_t bits = 0;
    switch (directive.conversion) {
    case 'd':
    case 'i':
    case 'o':
    case 'u':
    case 'x':
    case 'X':
    case 'c':
      if (!AsInteger(value, bits) || (directive.conversion == 'c' && directive.size == Size::LongDouble)) return 0;
      if (directive.size == Size::Long && directive.conversion != 'c') {
        return star ? std::snprintf(buffer, size, fmt, width, static_cast<long long>(bits))
                    : std::snprintf(buffer, size, fmt, static_cast<long long>(bits));
      }
      return star ? std::snprintf(buffer, size, fmt, width, static_cast<int>(static_cast<uint32_t>(bits)))
                  : std::snprintf(buffer, size, fmt, static_cast<int>(static_cast<uint32_t>(bits)));
    case 'f':
    case 'e':
    case 'E':
    case 'g':
    case 'G': {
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
    case 's': {
      if (value.GetKind() != FormatArg::Kind::Text || directive.wide) return 0;
      const char* text = value.GetText() ? value.GetText() : "(null)";
      return star ? std::snprintf(buffer, size, fmt, width, text) : std::snprintf(buffer, size, fmt, text);
    }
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
  size_t cursor = 0;
  size_t next = 0;
  while (next < count) {
    const bool pair = next + 1 < count && NextTakesStar(format, cursor);
    const FormatArg* star = pair ? &args[next] : nullptr;
    const FormatArg& value = pair ? args[next + 1] : args[next];
    next += pair ? 2 : 1;

    // One rendering step: literal text, then the first conversion with this argument.
    while (cursor < format.size()) {
      const size_t percent = format.find('%', cursor);
      if (percent == std::string_view::npos) {
        out.append(format.substr(cursor));
        cursor = format.size();
        break;
      }
      out.append(format.substr(cursor, percent - cursor));
      const size_t end = DirectiveEnd(format, percent);
      if (end == std::string_view::npos) {  // cut off by the end of the text
        out.append(format.substr(percent));
        cursor = format.size();
        break;
      }
      const std::string_view text = format.substr(percent, end - percent);
      cursor = end;
      if (text == "%%") {
        out += '%';
        continue;
      }
      Directive directive;
      if (!ParseDirective(text, directive)) {
        out.append(text);
      } else if (directive.stars == (star ? 1 : 0)) {
        if (!Render(out, directive, star, value)) {
          out.clear();
          return false;
        }
      }
      break;
    }
  }
  if (cursor < format.size()) out.append(format.substr(cursor));
  return true;
}
