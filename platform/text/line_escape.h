#pragma once
// The one-line form of a text in the lines written to standard error (message boxes shown
// without a desktop, debugger output): every backslash becomes the two characters "\\" and
// every line break (CR LF, LF or a lone CR) the two characters "\n", so that a reader can
// tell a path's "\n" from a line break and one message is always one line.
#include <string>
#include <string_view>

namespace platform::text {

// `utf8` escaped as above; any other byte is kept.
std::string EscapeForLine(std::string_view utf8);

}  // namespace platform::text
