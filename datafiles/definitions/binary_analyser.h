#pragma once
// Reads a binary definition image (header, then one rotated zlib chunk of typed records)
// into a definition set. The input is outside data: every count and size is checked against
// what remains before it is used, and nesting is capped.
#include <cstddef>
#include <cstdint>

#include "foundation/fileimage/byte_reader.h"

namespace exfile {

class CDefineDataFactory;
class CDebugOutputWrapper;

class CEXBinaryAnalyser {
public:
  // Deepest nesting of arrays, tables and trees that a file may use.
  static constexpr int kMaxDepth = 128;
  // Largest unpacked chunk accepted.
  static constexpr uint32_t kMaxUnpackedSize = 1u << 30;

  explicit CEXBinaryAnalyser(CDebugOutputWrapper* log) : m_log(log) {}

  // Reads into a factory the caller has cleared. False on any fault, with the format's
  // messages in the log; what was read before the fault stays in the factory.
  bool Parse(const uint8_t* data, size_t size, CDefineDataFactory& factory);
  // Where the last Parse found the bytes short or malformed: offset and field, records
  // counted from the start of the unpacked chunk. Empty after a success, and after a
  // fault of meaning such as a repeated name.
  const fileimage::ReadError& ReadFailure() const { return m_readError; }

private:
  CDebugOutputWrapper* m_log;
  fileimage::ReadError m_readError;
};

}  // namespace exfile
