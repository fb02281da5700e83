#pragma once
// Dotted definition paths: "a.b.c" names the node c below b below the top-level tree a.
// A part holding '.' is written in double quotes ("a.\"b.c\""); a backslash escapes the
// byte after it inside quotes; both bytes of a code page 932 character are kept together.
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/encoding.h"

namespace exfile {

// The first index from `i` on that holds '.', '"' or a byte of 0x80 or above (the end when
// none): runs of other bytes are passed over eight at a time.
inline size_t SkipPlainPathBytes(std::string_view path, size_t i)
{
  if constexpr (std::endian::native != std::endian::little) return i;
  constexpr uint64_t kOnes = 0x0101010101010101ull;
  constexpr uint64_t kHigh = 0x8080808080808080ull;
  for (; i + 8 <= path.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, path.data() + i, 8);
    const uint64_t dot = word ^ (kOnes * '.');
    const uint64_t quote = word ^ (kOnes * '"');
    // A zero byte in dot or quote marks a match; a borrow can only mark bytes after a true
    // match, so the lowest marked byte is always a real one.
    const uint64_t marked = (((dot - kOnes) & ~dot) | ((quote - kOnes) & ~quote) | word) & kHigh;
    if (marked) return i + static_cast<size_t>(std::countr_zero(marked)) / 8;
  }
  return i;
}

// Calls visit(part) for each part of the path in order, the part still as written (quotes
// and backslashes in), as a view into the path; stops at the first visit that returns
// false and returns false then. Parts are the ones SplitDefinePath gives.
template <class Visit>
bool ForEachRawPathPart(std::string_view path, Visit&& visit)
{
  const size_t n = path.size();
  size_t start = 0, i = 0;
  while (i < n) {
    i = SkipPlainPathBytes(path, i);
    if (i >= n) break;
    const unsigned char c = static_cast<unsigned char>(path[i]);
    if (platform::text::IsSjisLeadByte(c) && i + 1 < n) {
      i += 2;
    } else if (c == '"') {
      ++i;
      while (i < n) {
        const char q = path[i++];
        if (q == '"') break;
        if (q == '\\' && i < n) ++i;
      }
    } else if (c == '.') {
      if (!visit(path.substr(start, i - start))) return false;
      start = ++i;
    } else {
      ++i;
    }
  }
  return start >= n || visit(path.substr(start));
}

// The parts of a path, each already unquoted. An empty part between two dots counts; a
// trailing empty part does not ("a." is "a"; "" has no parts).
std::vector<std::string> SplitDefinePath(std::string_view path);

// One name as a look-up key: unquoted (UnquoteName) and scrambled (ScrambleString), held
// on the stack when short so that a look-up allocates nothing.
class CLookupKey {
public:
  explicit CLookupKey(std::string_view name);
  CLookupKey(const CLookupKey&) = delete;
  CLookupKey& operator=(const CLookupKey&) = delete;

  std::string_view View() const { return m_view; }

private:
  char m_small[64];
  std::string m_large;
  std::string_view m_view;
};

// Drops every double quote not preceded by a backslash; a backslash and its following
// byte are copied unchanged.
std::string UnquoteName(std::string_view name);

}  // namespace exfile
