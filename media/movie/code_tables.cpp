/*
 * Builds the lookup tables that turn the bits of a movie picture into values, plus the scan order
 * and prescale factors. Each code table is written as compact rows, which the CVlcTable
 * constructor expands so that one index by the next MaxLength() bits gives both the value and the
 * number of bits to consume. The accessors build their table on the first call and return the same
 * object afterwards. ShortRunLevels goes a step further and resolves sign, run and level together
 * from Coefficients().
 */
#include "media/movie/code_tables.h"

#include <algorithm>

namespace movie {

// A code shorter than the longest one owns every index that starts with it, so it is copied into
// 2^spare entries. In PMacroBlockTypes the longest code has 6 bits, so the 2-bit code 10 has 4
// spare bits and fills entries 32 to 47. A row must not count past the largest code of its length,
// since the index would then run beyond m_entries.
CVlcTable::CVlcTable(std::initializer_list<VlcRow> rows) : m_rows(rows)
{
  for (const auto& r : m_rows) m_maxLength = std::max(m_maxLength, r.length);
  m_entries.resize(size_t{1} << m_maxLength);
  for (const auto& r : m_rows) {
    const int spare = m_maxLength - r.length;
    for (size_t i = 0; i < r.values.size(); ++i) {
      const uint32_t base = (r.first + static_cast<uint32_t>(i)) << spare;
      for (uint32_t k = 0; k < (1u << spare); ++k) {
        Entry& e = m_entries[base + k];
        // A nonzero length means an earlier code already claimed this index. The later code still
        // replaces it, so the flag is the only trace of the clash.
        if (e.length != 0) m_overlap = true;
        e = {r.values[i], static_cast<uint8_t>(r.length)};
      }
    }
  }
}

bool CVlcTable::Complete() const
{
  // Coefficients() fails this test by design: its codes all begin with 1, which leaves the lower
  // half of the entries empty.
  return std::all_of(m_entries.begin(), m_entries.end(), [](const Entry& e) { return e.length != 0; });
}

namespace {

// Both ends are included: Range(9, 14) gives six values, which take six consecutive codes.
std::vector<int> Range(int from, int to)
{
  std::vector<int> v;
  for (int i = from; i <= to; ++i) v.push_back(i);
  return v;
}

std::vector<int> RunRange(int run, int fromLevel, int toLevel)
{
  std::vector<int> v;
  for (int l = fromLevel; l <= toLevel; ++l) v.push_back(RunLevel(run, l));
  return v;
}

std::vector<int> Join(std::initializer_list<std::vector<int>> parts)
{
  std::vector<int> v;
  for (const auto& p : parts) v.insert(v.end(), p.begin(), p.end());
  return v;
}

// Short names for the flags, combined by OR in the rows below: Q | F | P is 16 + 8 + 2 = 26.
constexpr int F = kForward, B = kBackward, P = kPattern, Q = kQuant, I = kIntra;

}  // namespace

const CVlcTable& IMacroBlockTypes()
{
  static const CVlcTable table{{1, 0b0, {I}}, {1, 0b1, {I | Q}}};
  return table;
}

const CVlcTable& PMacroBlockTypes()
{
  // Position in a row decides the code, so reordering values changes the decoding. The 5-bit row
  // gives 11100 to I, 11101 to Q | F | P and 11110 to Q | P.
  static const CVlcTable table{{1, 0b0, {F | P}},
                               {2, 0b10, {P}},
                               {3, 0b110, {F}},
                               {5, 0b11100, {I, Q | F | P, Q | P}},
                               {6, 0b111110, {Q | I, Q | F}}};
  return table;
}

const CVlcTable& BMacroBlockTypes()
{
  static const CVlcTable table{{2, 0b00, {F | B | P, F | B}},
                               {3, 0b100, {B | P, B}},
                               {4, 0b1100, {F | P, F}},
                               {5, 0b11100, {I, Q | F | B | P}},
                               {6, 0b111100, {Q | F | B, Q | B | P}},
                               {7, 0b1111100, {Q | B, Q | F | P, Q | F, Q | I}}};
  return table;
}

const CVlcTable& SkipCounts()
{
  // Plain codes cover 0 to 34 without a gap, so the escape's 35 continues the count. A skip of 37
  // is 11111111 followed by 101, the code for 2.
  static const CVlcTable table{{1, 0b0, {0}},
                               {3, 0b100, {1, 2}},
                               {4, 0b1100, {3, 4}},
                               {5, 0b11100, {5, 6}},
                               {7, 0b1111000, {7, 8}},
                               {8, 0b11110100, Range(9, 14)},
                               {10, 0b1111101000, Range(15, 34)},
                               {8, 0b11111111, {kSkipEscape}}};
  return table;
}

const CVlcTable& CodedBlockPatterns()
{
  // Patterns 1 to 63 each have a code and 0 has none. The value 63 is reached by two codes, 110011
  // and the closing 11111111.
  static const CVlcTable table{{3, 0b000, {60}},
                               {4, 0b0010, {4, 8, 16, 32}},
                               {5, 0b01100, {1, 2, 12, 20, 28, 40, 44, 48, 52, 56, 61, 62}},
                               {6, 0b110000, {3, 24, 36, 63}},
                               {7, 0b1101000, {5, 6, 9, 10, 17, 18, 33, 34}},
                               {8, 0b11100000, {7,  11, 13, 14, 15, 19, 21, 22, 23, 25, 26, 29, 30, 35,
                                                37, 38, 41, 42, 43, 45, 46, 49, 50, 51, 53, 54, 57, 58}},
                               {9, 0b111111000, {27, 31, 39, 47, 55, 59}},
                               // Not a pattern: every block is coded, which is what 63 says.
                               {8, 0b11111111, {63}}};
  return table;
}

const CVlcTable& MotionMagnitudes()
{
  // Holds magnitudes 0 to 16 without a sign, so a caller has to get the direction elsewhere.
  static const CVlcTable table{{1, 0b0, {0}},
                               {2, 0b10, {1}},
                               {3, 0b110, {2}},
                               {4, 0b1110, {3}},
                               {6, 0b111100, {4}},
                               {7, 0b1111010, {5, 6, 7}},
                               {8, 0b11111010, {8, 9, 10}},
                               {9, 0b111111010, Range(11, 16)}};
  return table;
}

const CVlcTable& LumaDcSizes()
{
  static const CVlcTable table{
      {2, 0b00, {1, 2}}, {3, 0b100, {0, 3, 4}}, {4, 0b1110, {5}}, {5, 0b11110, {6}}, {6, 0b111110, {7, 8}}};
  return table;
}

const CVlcTable& ChromaDcSizes()
{
  static const CVlcTable table{{2, 0b00, {0, 1, 2}}, {3, 0b110, {3}},    {4, 0b1110, {4}},
                               {5, 0b11110, {5}},    {6, 0b111110, {6}}, {7, 0b1111110, {7, 8}}};
  return table;
}

const CVlcTable& Coefficients()
{
  // Run 0 with level 1 has no code here; ShortRunLevels handles it apart. The last row joins 9 +
  // 11 + 12 = 32 values, exactly the 15-bit codes left, so one more value would overrun the table.
  static const CVlcTable table{
      {3, 0b100, {RunLevel(1, 1)}},
      {4, 0b1010, {RunLevel(0, 2), RunLevel(2, 1)}},
      {5, 0b11000, {RunLevel(0, 3), RunLevel(3, 1), RunLevel(4, 1)}},
      {6, 0b110110, {kCoeffEscape, RunLevel(1, 2), RunLevel(5, 1), RunLevel(6, 1), RunLevel(7, 1)}},
      {7, 0b1110110, {RunLevel(0, 4), RunLevel(2, 2), RunLevel(8, 1), RunLevel(9, 1)}},
      {8,
       0b11110100,
       {RunLevel(0, 5), RunLevel(0, 6), RunLevel(1, 3), RunLevel(3, 2), RunLevel(10, 1), RunLevel(11, 1),
        RunLevel(12, 1), RunLevel(13, 1)}},
      {10,
       0b1111110000,
       {RunLevel(0, 7), RunLevel(1, 4), RunLevel(2, 3), RunLevel(4, 2), RunLevel(5, 2), RunLevel(14, 1),
        RunLevel(15, 1), RunLevel(16, 1)}},
      {12,
       0b111111100000,
       {RunLevel(0, 8), RunLevel(0, 9), RunLevel(0, 10), RunLevel(0, 11), RunLevel(1, 5), RunLevel(2, 4),
        RunLevel(3, 3), RunLevel(4, 3), RunLevel(6, 2), RunLevel(7, 2), RunLevel(8, 2), RunLevel(17, 1),
        RunLevel(18, 1), RunLevel(19, 1), RunLevel(20, 1), RunLevel(21, 1)}},
      {13,
       0b1111111100000,
       {RunLevel(0, 12), RunLevel(0, 13), RunLevel(0, 14), RunLevel(0, 15), RunLevel(1, 6), RunLevel(1, 7),
        RunLevel(2, 5), RunLevel(3, 4), RunLevel(5, 3), RunLevel(9, 2), RunLevel(10, 2), RunLevel(22, 1),
        RunLevel(23, 1), RunLevel(24, 1), RunLevel(25, 1), RunLevel(26, 1)}},
      {14, 0b11111111100000, RunRange(0, 16, 31)},
      {15, 0b111111111100000,
       Join({RunRange(0, 32, 40),
             RunRange(1, 8, 18),
             {RunLevel(6, 3), RunLevel(11, 2), RunLevel(12, 2), RunLevel(13, 2), RunLevel(14, 2), RunLevel(15, 2),
              RunLevel(16, 2), RunLevel(27, 1), RunLevel(28, 1), RunLevel(29, 1), RunLevel(30, 1), RunLevel(31, 1)}})}};
  return table;
}

// Indexed by exactly kShortCodeBits bits, the first stream bit at the top. Entries that the loop
// skips keep level 0 and length 0, which sends the caller to the full table.
const std::array<SRunLevel, size_t{1} << kShortCodeBits>& ShortRunLevels()
{
  static const auto table = [] {
    std::array<SRunLevel, size_t{1} << kShortCodeBits> t{};
    const CVlcTable& codes = Coefficients();
    for (uint32_t bits = 0; bits < t.size(); ++bits) {
      SRunLevel& e = t[bits];
      if (bits >> (kShortCodeBits - 2) == 0) {
        e.length = 2;  // end of block
      } else if (bits >> (kShortCodeBits - 2) == 1) {
        // The third bit is the sign: 010 gives level 1 and 011 gives level -1, each using 3 bits.
        e = {static_cast<int16_t>((bits >> (kShortCodeBits - 3)) & 1 ? -1 : 1), 0, 3};
      } else {
        // The longest code reaches past these bits: its entry is the one of these bits
        // followed by zeros, whose length says whether the code and its sign fit.
        const int spare = codes.MaxLength() - kShortCodeBits;
        const CVlcTable::Entry& c = codes.Lookup(spare >= 0 ? bits << spare : bits >> -spare);
        // The escape must be caught before unpacking, because its value of -1 would split into run
        // 255 and level 255. The extra 1 counts the sign bit, so a 10-bit code is the longest that
        // fits.
        if (c.length == 0 || c.value == kCoeffEscape || c.length + 1 > kShortCodeBits) continue;
        // The sign is the bit right after the code. For bits 10010000000 the code is 100, of
        // length 3, so bit 7 is tested; it is set, giving run 1, level -1 and length 4.
        const bool negative = (bits >> (kShortCodeBits - 1 - c.length)) & 1;
        const int level = c.value & 0xff;
        e = {static_cast<int16_t>(negative ? -level : level), static_cast<uint8_t>(c.value >> 8),
             static_cast<uint8_t>(c.length + 1)};
      }
    }
    return t;
  }();
  return table;
}

// Scan index 2 maps to 8, which is row 1, column 0.
const std::array<uint8_t, 64> kZigzag = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                         12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                         35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                         58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

const std::array<int32_t, 64> kPrescale = [] {
  std::array<int32_t, 64> t{};
  // a(k) = sqrt(2) cos(k pi / 16) for k = 1..7, to more places than rounding needs.
  const double a[8] = {1.0, 1.3870398453221475, 1.3065629648763766, 1.1758756024193588,
                       1.0, 0.7856949583871022, 0.5411961001461970, 0.2758993792829431};
  // Every product is positive, so adding 0.5 and truncating rounds to the nearest integer. Row 1,
  // column 1 gives 32 * 1.3870 * 1.3870, about 61.56, stored as 62.
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 8; ++c) t[r * 8 + c] = static_cast<int32_t>(32.0 * a[r] * a[c] + 0.5);
  return t;
}();

}  // namespace movie
