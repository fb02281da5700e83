#pragma once
// One source's line table: the code address of the first instruction of each line, or
// kNoCode for a line that has none.
#include <cstdint>
#include <vector>

#include "foundation/fileimage/byte_reader.h"

namespace debugfile {

class CAddressMap {
public:
  static constexpr uint32_t kNoCode = 0xFFFFFFFFu;

  bool Read(fileimage::CByteReader& in);

  // The line whose code holds the address: from a line with code up to (not including)
  // the next line with code. A last line with code has no end and never matches.
  bool FindLine(uint32_t address, int& line) const;
  // The address of the line, or of the nearest earlier line that has code.
  bool LineAddress(int line, uint32_t& address) const;

private:
  std::vector<uint32_t> m_addresses;
  // The lines with code and their addresses, in line order; when those addresses never
  // fall, FindLine searches them by halves (the same answer as the walk in line order).
  std::vector<uint32_t> m_codeLines, m_codeAddresses;
  bool m_ordered = true;
  uint32_t m_lowest = kNoCode;
  uint32_t m_highest = 0;
};

}  // namespace debugfile
