#pragma once
// printf-style texts of the machine: the format is a UTF-8 literal of the source,
// converted once to code page 932, and the result is CP932.
#include <string>

namespace korv43vm {

std::string FormatText(const char* utf8Format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace korv43vm
