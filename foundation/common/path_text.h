#pragma once
// Text functions on Shift-JIS paths with "\" as the separator. Every scan walks the text
// character by character: a byte in 0x81-0x9F or 0xE0-0xEF starts a double-byte character,
// so a trail byte of 0x5C is never taken for a separator (nor a trail byte for a dot).
#include <string>
#include <string_view>

#include "platform/text/encoding.h"

namespace common {

using platform::text::IsSjisLeadByte;

// True when the last character of the text is a single-byte "\".
bool EndsWithSeparator(std::string_view path);

// The text after the last "." that follows the last separator, lower-cased; "" when none.
std::string GetFileExtension(std::string_view path);
// The text before that dot; the whole path when there is none.
std::string RemoveFileExtension(std::string_view path);
// RemoveFileExtension followed by `extension` unchanged (callers include the dot).
std::string ChangeFileExtension(std::string_view path, std::string_view extension);
// Up to and including the last separator; "" when there is none.
std::string GetFolderPart(std::string_view path);
// Without its last character when that is a single-byte separator.
std::string RemoveLastSeparator(std::string_view path);
// The text before the last separator; "" when there is none.
std::string GetParentFolder(std::string_view path);
// The text after the last separator; the whole path when there is none.
std::string GetFileNamePart(std::string_view path);
// The path and one separator unless it already ends in one; "" gives "\".
std::string AddPathSeparator(std::string_view path);
// The text before the first separator; "" when there is none.
std::string GetFirstPathElement(std::string_view path);
// The text after the first separator; the whole path when there is none.
std::string SkipFirstPathElement(std::string_view path);
// The text made one name that cannot reach another folder: each single-byte "\", "/" and
// ":" becomes "_", and a name of dots alone ("." or "..") becomes "_" as many times.
std::string AsOneName(std::string_view text);
// "A"-"Z" lowered; every other byte, and both bytes of a double-byte character, unchanged.
std::string ToLowerAscii(std::string_view text);

}  // namespace common
