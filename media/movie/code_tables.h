#pragma once
// The variable-length codes of a movie picture, the scan order and the prescale factors.
// Each code table is given as rows of (code length, first code, values): the codes of one
// row count upward from the first code in the order of the values.
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace movie {

// Macroblock type flags.
enum : int { kIntra = 1, kPattern = 2, kBackward = 4, kForward = 8, kQuant = 16 };

// Special values some tables decode to.
inline constexpr int kSkipEscape = -1;   // skip count: add 35 and read another code
inline constexpr int kCoeffEscape = -1;  // run/level: 6-bit run and an 8-bit level follow

struct VlcRow {
  int length;
  uint32_t first;
  std::vector<int> values;
};

// A decoding table over the longest code: the next `MaxLength()` bits index the entry.
class CVlcTable {
public:
  struct Entry {
    int value = 0;
    uint8_t length = 0;  // 0: no code starts with these bits
  };

  CVlcTable(std::initializer_list<VlcRow> rows);
  int MaxLength() const { return m_maxLength; }
  const Entry& Lookup(uint32_t bits) const { return m_entries[bits]; }
  // Whether two codes share a prefix (a table written wrongly).
  bool Overlaps() const { return m_overlap; }
  // Whether every bit pattern starts with a code.
  bool Complete() const;

  const std::vector<VlcRow>& Rows() const { return m_rows; }

private:
  std::vector<VlcRow> m_rows;
  std::vector<Entry> m_entries;
  int m_maxLength = 0;
  bool m_overlap = false;
};

// Run/level values are packed as run * 256 + level.
inline constexpr int RunLevel(int run, int level) { return run * 256 + level; }

const CVlcTable& IMacroBlockTypes();  // 1 bit
const CVlcTable& PMacroBlockTypes();
const CVlcTable& BMacroBlockTypes();
const CVlcTable& SkipCounts();
const CVlcTable& CodedBlockPatterns();
const CVlcTable& MotionMagnitudes();
const CVlcTable& LumaDcSizes();
const CVlcTable& ChromaDcSizes();
// The coefficient codes that begin with a 1 bit (shared by every position in a block).
const CVlcTable& Coefficients();

// The codes that follow a block's first coefficient, resolved from the next 11 bits of the
// stream: end of block (`00`), run 0 level ±1 (`01` and its sign) and each code of
// Coefficients() whose sign bit lies within the 11 bits, with its sign applied. Level 0
// marks no coefficient: length 2 the end of block, length 0 a code to read from
// Coefficients() (escape, longer codes and bits that start no code).
struct SRunLevel {
  int16_t level = 0;
  uint8_t run = 0;
  uint8_t length = 0;  // with the sign bit
};
inline constexpr int kShortCodeBits = 11;
const std::array<SRunLevel, size_t{1} << kShortCodeBits>& ShortRunLevels();

// Scan index → position row * 8 + column.
extern const std::array<uint8_t, 64> kZigzag;
// Integer nearest to 32 * a(row) * a(column), a(0) = 1, a(k) = sqrt(2) cos(k pi / 16).
extern const std::array<int32_t, 64> kPrescale;

}  // namespace movie
