#pragma once
// zlib called directly, as the peer of the runtime's compression: one deflate of a whole
// buffer at a level with the default window and memory settings.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bench {

inline std::vector<uint8_t> ZlibDeflate(const uint8_t* data, size_t size, int level)
{
  std::vector<uint8_t> out(compressBound(static_cast<uLong>(size)));
  z_stream s{};
  deflateInit2(&s, level, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY);
  s.next_in = const_cast<Bytef*>(data);
  s.avail_in = static_cast<uInt>(size);
  s.next_out = out.data();
  s.avail_out = static_cast<uInt>(out.size());
  deflate(&s, Z_FINISH);
  out.resize(s.total_out);
  deflateEnd(&s);
  return out;
}

}  // namespace bench
