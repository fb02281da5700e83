#pragma once
// Dotted definition paths: "a.b.c" names the node c below b below the top-level tree a.
// A part holding '.' is written in double quotes ("a.\"b.c\""); a backslash escapes the
// byte after it inside quotes; both bytes of a code page 932 character are kept together.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/definitions/scramble.h"
#include "foundation/fileimage/word_bytes.h"
#include "platform/text/encoding.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace exfile {

namespace path_detail {

// The high bit of each byte of the word that is '.', '"' or 0x80 and above, and maybe of
// some bytes after the first such one: a borrow can only mark bytes after a true match, so
// the lowest marked byte is always a real one.
inline uint64_t SpecialBytes(uint64_t word)
{
  return fileimage::BytesEqualTo(word, '.') | fileimage::BytesEqualTo(word, '"') | (word & fileimage::kHighBits);
}

#if defined(__SSE2__)
inline constexpr size_t kMarkedPath = 64;

// Bit i of `dots` for each '.' at byte i, of `stops` for each '"' or byte of 0x80 and above,
// for a path of at most kMarkedPath bytes, sixteen bytes at a time.
inline void MarkPath(const char* p, size_t n, uint64_t& dots, uint64_t& stops)
{
  dots = stops = 0;
  const __m128i dot = _mm_set1_epi8('.');
  const __m128i quote = _mm_set1_epi8('"');
  // A byte of 0x80 and above carries its own high bit, which the mask takes as it is.
  const auto mark = [&](__m128i bytes, size_t past, size_t at) {
    const uint64_t d = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, dot)));
    const uint64_t s = static_cast<uint32_t>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, quote), bytes)));
    dots |= (d >> past) << at;
    stops |= (s >> past) << at;
  };
  size_t at = 0;
  for (; at + 16 <= n; at += 16) mark(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at)), 0, at);
  if (at == n) return;
  if (n >= 16) {
    // The last block is read from earlier, so that no byte past the path is read.
    mark(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 16)), at + 16 - n, at);
  } else {
    const uint64_t high = n > 8 ? scramble_detail::Chunk(p, n, 8) : 0;
    mark(_mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(scramble_detail::Chunk(p, n, 0))), 0, 0);
  }
}
#endif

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

#if defined(__SSE2__)
// The parts of a path of at most path_detail::kMarkedPath bytes, one at a time: every '.' and
// every byte that needs the careful walk ('"' or 0x80 and above) are marked up front, then
// each plain part is split off and hashed straight from its words.
class CMarkedPath {
public:
  static bool Fits(std::string_view path) { return path.size() <= path_detail::kMarkedPath; }
  explicit CMarkedPath(std::string_view path) : m_path(path)
  {
    path_detail::MarkPath(path.data(), path.size(), m_dots, m_stops);
    m_endMark = path.size() < 64 ? uint64_t{1} << path.size() : 0;
  }

  bool AtEnd() const { return m_start >= m_path.size(); }
  // The next part, plain and hashed; false (nothing taken) when it needs the careful walk,
  // which then takes over at Rest(). Not called at the end. Inline in every walk: a look-up
  // calls it once a part.
  [[gnu::always_inline]] bool Next(PathPart& part)
  {
    using namespace scramble_detail;
    const char* p = m_path.data();
    const size_t start = m_start;  // below the size, which is at most 64
    // A mark at the path's end (bit n, none for a path of 64 bytes) stands for the end: the
    // part ends at the first dot or there, and no stop may come before that.
    const uint64_t dotsAhead = (m_dots | m_endMark) >> start;
    const size_t end = std::min(start + static_cast<size_t>(std::countr_zero(dotsAhead)), m_path.size());
    if (m_stops != 0 && ((m_stops >> start) & ((dotsAhead & (0 - dotsAhead)) - 1)) != 0) return false;
    const size_t size = end - start;
    uint64_t h = kSeed;
    if (end >= 8) {
      // Whole words from the start, then the last bytes in the low end of the word that ends
      // the part.
      size_t i = start;
      for (; i + 8 <= end; i += 8) h = Mix(h, Load64(p + i));
      if (i < end) h = Mix(h, Load64(p + end - 8) >> (8 * (8 - (end - i))));
    } else if (size > 0) {
      h = Mix(h, Chunk(p, m_path.size(), start) & (~uint64_t{0} >> (8 * (8 - size))));
    }
    part = PathPart{std::string_view(p + start, size), false, Finish(h, size), true};
    m_start = end + 1;
    return true;
  }
  std::string_view Rest() const { return m_path.substr(m_start); }

private:
  std::string_view m_path;
  uint64_t m_dots, m_stops, m_endMark;
  size_t m_start = 0;
};
#endif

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
#if defined(__SSE2__)
  if (CMarkedPath::Fits(path)) {
    CMarkedPath walk(path);
    PathPart part;
    while (!walk.AtEnd()) {
      if (!walk.Next(part)) return careful(walk.Rest());
      if (!visit(part)) return false;
    }
    return true;
  }
#endif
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
