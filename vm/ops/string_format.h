#pragma once
// The script's string operator %: a format text and one value. Each application fills
// the first directive that suits the value's kind and leaves every later directive (and
// every "%%" after it) as written, so a text with several directives is filled by
// applying the operator once per value, left to right. Texts are CP932 bytes; the
// second byte of a two-byte character is never taken for a format character.
//
// A directive is a '%', bytes that are neither letters nor lead bytes, and its letter.
// One whose bytes are not of the plain form [flags][width][.precision] (an asterisk in a
// float or string directive, a '$', the '%' of a later directive) is not handed to the C
// formatter: its percent sign is copied as text and the pass goes on.
//
// Each returns false, with `out` emptied, when it refuses the operation: a directive
// whose rendering would exceed 16,383 bytes, or a string value longer than that.
#include <cstdint>
#include <string>
#include <string_view>

namespace korv43vm {

// The longest rendering of one directive.
inline constexpr size_t kFormatDirectiveLimit = 16383;

// d x X through the C formatter, D as d in full-width form, b "true"/"false", c one
// character code (two bytes above 255, low byte first). A '*' right after the '%', or
// one byte later, is replaced by the value and the rest of the text is kept.
bool FormatWithInt(std::string_view format, int32_t value, std::string& out);
// f through the C formatter (the value widened to double), F the same in full-width form.
bool FormatWithFloat(std::string_view format, float value, std::string& out);
// s through the C formatter.
bool FormatWithString(std::string_view format, std::string_view value, std::string& out);

// Blanks, minus signs, full stops and digits turned into their two-byte forms; other
// bytes and two-byte characters copied.
std::string ToFullWidthDigits(std::string_view text);

}  // namespace korv43vm
