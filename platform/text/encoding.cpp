/*
 * Converts text through iconv, opening a converter for each call and growing the output as needed.
 * Both public functions differ only in the direction they pass to Convert.
 */
#include "platform/text/encoding.h"

#include <iconv.h>

#include <cerrno>
#include <mutex>

namespace platform::text {
namespace {

std::string Convert(const char* to, const char* from, std::string_view in)
{
  iconv_t cd = iconv_open(to, from);
  // Without a converter the text comes back unchanged.
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(in);
  std::string out;
  out.resize(in.size() * 4 + 8);
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char* dst = out.data();
  size_t dstLeft = out.size();
  while (srcLeft > 0) {
    // iconv advances the pointers and counts even when it fails, so the next round resumes where
    // it stopped.
    size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    if (r != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) {
      size_t used = static_cast<size_t>(dst - out.data());
      out.resize(out.size() * 2);
      // The resize may move the buffer, so dst is rebuilt from its offset.
      dst = out.data() + used;
      dstLeft = out.size() - used;
      continue;
    }
    // Invalid or truncated sequence: write '?' for one byte and go on.
    if (dstLeft == 0) {
      size_t used = static_cast<size_t>(dst - out.data());
      out.resize(out.size() * 2);
      dst = out.data() + used;
      dstLeft = out.size() - used;
    }
    *dst++ = '?';
    --dstLeft;
    ++src;
    --srcLeft;
  }
  out.resize(static_cast<size_t>(dst - out.data()));
  iconv_close(cd);
  return out;
}

}  // namespace

std::string Cp932ToUtf8(std::string_view cp932) { return Convert("UTF-8", "CP932", cp932); }

std::string Utf8ToCp932(std::string_view utf8) { return Convert("CP932", "UTF-8", utf8); }

}  // namespace platform::text
