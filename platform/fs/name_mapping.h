#pragma once
// One name (no separators) between its on-disk form (UTF-8, any byte but "/" and NUL) and
// its form inside the system (code page 932, where "\" separates names).
//
// Not every disk name has a code page 932 form: Korean, emoji, a literal "\", bytes that
// are not UTF-8, and the few characters whose code page 932 form converts back to another
// character. Each byte of such a character is carried as one double-byte pair whose lead
// byte (0xEB or 0xEC) code page 932 leaves unassigned, so no real text uses it and the
// system's lead-byte scans keep the pair whole:
//
//   byte index i = 0..255 -> lead 0xEB + i / 188, trail t = i % 188 as 0x40 + t (t < 63)
//                                                  or 0x80 + (t - 63)
//
// Only bytes that NameToSystem escapes (0x80 and above, and "\") are decoded back; any
// other pair (which would spell "/", NUL or "." on disk) becomes "?" like other
// unconvertible text. NameToNative(NameToSystem(n)) == n for every disk name n.
#include <string>
#include <string_view>

namespace platform::fs {

std::string NameToSystem(std::string_view nativeName);
std::string NameToNative(std::string_view systemName);

}  // namespace platform::fs
