#pragma once
// Dotted definition paths: "a.b.c" names the node c below b below the top-level tree a.
// A part holding '.' is written in double quotes ("a.\"b.c\""); a backslash escapes the
// byte after it inside quotes; both bytes of a code page 932 character are kept together.
#include <string>
#include <string_view>
#include <vector>

namespace exfile {

// The parts of a path, each already unquoted. An empty part between two dots counts; a
// trailing empty part does not ("a." is "a"; "" has no parts).
std::vector<std::string> SplitDefinePath(std::string_view path);

// Drops every double quote not preceded by a backslash; a backslash and its following
// byte are copied unchanged.
std::string UnquoteName(std::string_view name);

}  // namespace exfile
