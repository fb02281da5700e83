/*
 * Loads the line table of one source and translates between code addresses and line numbers. Read
 * keeps the full table for LineAddress and also a compact list of the lines with code, noting
 * whether their addresses ever fall. FindLine uses that note to choose between a binary search and
 * a walk.
 */
#include "datafiles/debugfile/address_map.h"

#include <algorithm>

#include "datafiles/debugfile/debug_records.h"

namespace debugfile {

bool CAddressMap::Read(fileimage::CByteReader& in)
{
  uint32_t count = 0;
  if (!ReadCount(in, count, 4, "address map line count")) return false;
  m_addresses.assign(count, kNoCode);
  for (uint32_t& address : m_addresses) {
    if (!in.U32(address, "line address")) return false;
    if (address < m_lowest) m_lowest = address;
    if (address > m_highest) m_highest = address;
  }
  m_codeLines.clear();
  m_codeAddresses.clear();
  m_ordered = true;
  for (uint32_t i = 0; i < count; ++i) {
    if (m_addresses[i] == kNoCode) continue;
    // Equal neighbours still count as ordered; only a falling address forces the walk.
    if (!m_codeAddresses.empty() && m_addresses[i] < m_codeAddresses.back()) m_ordered = false;
    m_codeLines.push_back(i);
    m_codeAddresses.push_back(m_addresses[i]);
  }
  return true;
}

bool CAddressMap::FindLine(uint32_t address, int& line) const
{
  if (m_addresses.empty() || address < m_lowest || address > m_highest) return false;
  if (m_ordered) {
    // The last line with code at or below the address holds it when a later line with
    // code follows (which then starts above the address).
    const auto above = std::upper_bound(m_codeAddresses.begin(), m_codeAddresses.end(), address);
    const size_t k = size_t(above - m_codeAddresses.begin());
    if (k == 0 || k == m_codeAddresses.size()) return false;
    line = int(m_codeLines[k - 1]);
    return true;
  }
  // With falling addresses several neighbouring pairs may enclose the address; the first in line
  // order wins. The table's size stands for "none yet".
  size_t start = m_addresses.size();  // the last line with code seen so far
  for (size_t i = 0; i < m_addresses.size(); ++i) {
    if (m_addresses[i] == kNoCode) continue;
    if (start != m_addresses.size() && m_addresses[start] <= address && address < m_addresses[i]) {
      line = int(start);
      return true;
    }
    start = i;
  }
  return false;
}

bool CAddressMap::LineAddress(int line, uint32_t& address) const
{
  if (line < 0 || size_t(line) >= m_addresses.size()) return false;
  for (int i = line; i >= 0; --i) {
    if (m_addresses[size_t(i)] != kNoCode) {
      address = m_addresses[size_t(i)];
      return true;
    }
  }
  return false;
}

}  // namespace debugfile
