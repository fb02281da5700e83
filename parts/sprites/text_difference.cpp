/*
 * Finds the shared start and end of two texts, skipping equal blocks first and then comparing
 * single bytes. The lengths are in bytes and can fall inside a two-byte character.
 */
#include "parts/sprites/text_difference.h"

#include <algorithm>
#include <cstring>

namespace parts::sprites {
namespace {

constexpr size_t kBlock = 64;

}  // namespace

size_t SharedPrefixLength(std::string_view a, std::string_view b)
{
  // With the first difference at byte 70, one block is skipped and six bytes are compared singly.
  const size_t n = std::min(a.size(), b.size());
  size_t at = 0;
  while (at + kBlock <= n && std::memcmp(a.data() + at, b.data() + at, kBlock) == 0) at += kBlock;
  while (at < n && a[at] == b[at]) ++at;
  return at;
}

// `limit` can keep the end from overlapping a start already counted.
size_t SharedSuffixLength(std::string_view a, std::string_view b, size_t limit)
{
  const size_t n = std::min({a.size(), b.size(), limit});
  const char* endA = a.data() + a.size();
  const char* endB = b.data() + b.size();
  size_t length = 0;
  while (length + kBlock <= n && std::memcmp(endA - length - kBlock, endB - length - kBlock, kBlock) == 0)
    length += kBlock;
  while (length < n && endA[-1 - static_cast<ptrdiff_t>(length)] == endB[-1 - static_cast<ptrdiff_t>(length)]) ++length;
  return length;
}

}  // namespace parts::sprites
