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

#include "datafiles/definitions/scramble.h"
#include "foundation/fileimage/word_bytes.h"
#include "platform/text/encoding.h"

namespace exfile {

namespace path_detail {

// The high bit of each byte of the word that is '.', '"' or 0x80 and above, and maybe of
// some bytes after the first such one: a borrow can only mark bytes after a true match, so
// the lowest marked byte is always a real one.
inline uint64_t SpecialBytes(uint64_t word)
{
  return fileimage::BytesEqualTo(word, '.') | fileimage::BytesEqualTo(word, '"') | (word & fileimage::kHighBits);
}

}  // namespace path_detail

// The first index from `i` on that holds '.', '"' or a byte of 0x80 or above (the end when
// none): runs of other bytes are passed over eight at a time.
inline size_t SkipPlainPathBytes(std::string_view path, size_t i)
{
  if constexpr (std::endian::native != std::endian::little) return i;
  for (; i + 8 <= path.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, path.data() + i, 8);
    const uint64_t marked = path_detail::SpecialBytes(word);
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

// One part of a dotted path as a look-up takes it: the bytes as written and, for a part
// without quotes, the hash of its name (HashPlain). A plain part is known to hold no '.',
// '"' or byte of 0x80 and above.
struct PathPart {
  std::string_view raw;
  bool quoted;
  size_t hash;  // meaningful when not quoted
  bool plain = false;
};

// The parts ForEachRawPathPart gives, each with its hash. A path of plain bytes and dots is
// split and hashed in one pass, eight bytes at a time; from the part holding a quote or a
// byte of 0x80 and above on, the careful walk takes over.
template <class Visit>
bool ForEachPathPart(std::string_view path, Visit&& visit)
{
  using namespace scramble_detail;
  const auto careful = [&visit](std::string_view rest) {
    return ForEachRawPathPart(rest, [&visit](std::string_view part) {
      const bool quoted = part.find('"') != std::string_view::npos;
      return visit(PathPart{part, quoted, quoted ? 0 : HashPlain(part)});
    });
  };
  if constexpr (std::endian::native != std::endian::little) return careful(path);
  const size_t n = path.size();
  // Short paths are read from a zero-padded copy, so that every load is a whole word.
  char padded[16] = {};
  const char* bytes = path.data();
  if (n < 8) {
    if (n > 0) std::memcpy(padded, path.data(), n);
    bytes = padded;
  }
  size_t start = 0, i = 0;
  uint64_t h = kSeed;
  while (i < n) {
    // The last bytes of a long path come in the low end of the word that ends the path,
    // zeros above: no byte past the path is read.
    const uint64_t word = i + 8 <= n || n < 8 ? Load64(bytes + i) : Load64(bytes + n - 8) >> (8 * (8 - (n - i)));
    const uint64_t marked = path_detail::SpecialBytes(word);
    if (!marked) {
      h = Mix(h, word);
      i += 8;
      continue;
    }
    const size_t k = static_cast<size_t>(std::countr_zero(marked)) / 8;
    if (bytes[i + k] != '.') return careful(path.substr(start));
    if (k > 0) h = Mix(h, word & ((uint64_t{1} << (8 * k)) - 1));
    if (!visit(PathPart{path.substr(start, i + k - start), false, Finish(h, i + k - start), true})) return false;
    start = i = i + k + 1;
    h = kSeed;
  }
  return start >= n || visit(PathPart{path.substr(start), false, Finish(h, n - start), true});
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
