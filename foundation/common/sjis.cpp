/*
 * Converts between UTF-8 and code page 932 through the platform layer; SJIS also caches its
 * results by literal pointer under a lock.
 */
#include "foundation/common/sjis.h"

#include <mutex>
#include <unordered_map>

#include "platform/text/encoding.h"

namespace common {

const char* SJIS(const char* utf8Literal)
{
  static std::mutex lock;
  static std::unordered_map<const char*, std::string> converted;
  std::lock_guard<std::mutex> guard(lock);
  auto it = converted.find(utf8Literal);
  if (it == converted.end()) {
    it = converted.emplace(utf8Literal, platform::text::Utf8ToCp932(utf8Literal)).first;
  }
  // Map nodes stay put on rehashing and no entry is erased, so the pointer outlives the lock.
  return it->second.c_str();
}

std::string ToSjis(std::string_view utf8) { return platform::text::Utf8ToCp932(utf8); }

std::string ToUtf8(std::string_view sjis) { return platform::text::Cp932ToUtf8(sjis); }

}  // namespace common
