#include "media/movie/macroblock_decoder.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "media/movie/code_tables.h"

namespace movie {
namespace {

// The value of the next code, or false for bits that start no code.
inline bool Decode(CBitReader& bits, const CVlcTable& table, int& value)
{
  const CVlcTable::Entry& e = table.Lookup(bits.Peek(table.MaxLength()));
  if (e.length == 0) return false;
  bits.Skip(e.length);
  value = e.value;
  return true;
}

// Skip counts past this are far beyond any picture; the escapes still get consumed.
constexpr uint32_t kSkipCap = 1u << 24;

// Reads a run/level code whose first bit is 1 from the coefficient table, given the next
// 32 bits (the longest code and its sign fit); run and signed level out.
inline bool ReadRunLevel(CBitReader& bits, uint32_t window, const CVlcTable& coefficients, int& run, int& level)
{
  const CVlcTable::Entry& e = coefficients.Lookup(window >> (32 - coefficients.MaxLength()));
  if (e.length == 0) return false;
  const int v = e.value;
  if (v == kCoeffEscape) {
    bits.Skip(e.length);
    run = static_cast<int>(bits.Read(6));
    const int l = static_cast<int>(bits.Read(8));
    if (l == 0)
      level = static_cast<int>(bits.Read(8));
    else if (l == 128)
      level = static_cast<int>(bits.Read(8)) - 256;
    else
      level = l > 128 ? l - 256 : l;
    return true;
  }
  run = v >> 8;
  level = v & 0xff;
  if ((window >> (31 - e.length)) & 1) level = -level;
  bits.Skip(e.length + 1);
  return true;
}

inline int Oddify(int v)
{
  if (v > 2047) return 2047;
  if (v < -2048) return -2048;
  if ((v & 1) == 0) return v > 0 ? v + 1 : v - 1;
  return v;
}

inline int Sign(int v) { return (v > 0) - (v < 0); }

// All 64 coefficients to 0: with SSE2 as sixteen stores, where a memset of the block would
// be a string instruction with a slow start.
inline void ClearCoefficients(int32_t* c)
{
#if defined(__SSE2__)
  // Written out: the compiler turns a loop of these stores back into the memset.
  auto* to = reinterpret_cast<__m128i*>(c);
  const auto four = [to](int at) {
    for (int i : {0, 1, 2, 3}) _mm_storeu_si128(to + at + i, _mm_setzero_si128());
  };
  four(0);
  four(4);
  four(8);
  four(12);
#else
  std::memset(c, 0, 64 * sizeof(int32_t));
#endif
}

}  // namespace

void CMacroBlockDecoder::Reset()
{
  m_quantiser = 1;
  ResetDcPredictors();
  ResetVectors();
  m_type = 0;
  m_skip = 0;
  m_coded = 0;
  std::memset(m_blocks, 0, sizeof(m_blocks));
  std::memset(m_coefficients, 0, sizeof(m_coefficients));
  m_scaleQuantiser = -1;  // the header's matrices may have changed
}

void CMacroBlockDecoder::RefreshScales()
{
  for (int i = 0; i < 64; ++i) {
    m_scales[0][i] = m_quantiser * m_header->m_intraMatrix[i];
    m_scales[1][i] = m_quantiser * m_header->m_nonIntraMatrix[i];
  }
  m_scaleQuantiser = m_quantiser;
}

bool CMacroBlockDecoder::DecodeI(CBitReader& bits)
{
  if (!Decode(bits, IMacroBlockTypes(), m_type)) return false;
  if (m_type & kQuant) m_quantiser = static_cast<int>(bits.Read(5));
  m_skip = 0;
  m_coded = kAllBlocks;
  for (int b = 0; b < 6; ++b)
    if (!IntraBlock(bits, b)) return false;
  return true;
}

bool CMacroBlockDecoder::DecodeP(CBitReader& bits, int forwardR)
{
  if (!Decode(bits, m_pTypes, m_type)) return false;
  if (m_type & kForward) {
    if (!ReadVector(bits, m_mv[0], forwardR) || !ReadVector(bits, m_mv[1], forwardR)) return false;
  } else {
    ResetVectors();
  }
  int pattern = 0;
  if ((m_type & kPattern) && !Decode(bits, CodedBlockPatterns(), pattern)) return false;
  if (m_type & kQuant) m_quantiser = static_cast<int>(bits.Read(5));
  if (!ReadSkipCount(bits)) return false;
  return ReadBlocks(bits, pattern);
}

bool CMacroBlockDecoder::DecodeB(CBitReader& bits, int forwardR, int backwardR)
{
  if (!Decode(bits, m_bTypes, m_type)) return false;
  if (m_type & kForward)
    if (!ReadVector(bits, m_mv[0], forwardR) || !ReadVector(bits, m_mv[1], forwardR)) return false;
  if (m_type & kBackward)
    if (!ReadVector(bits, m_mv[2], backwardR) || !ReadVector(bits, m_mv[3], backwardR)) return false;
  if (!(m_type & (kForward | kBackward))) ResetVectors();
  int pattern = 0;
  if ((m_type & kPattern) && !Decode(bits, CodedBlockPatterns(), pattern)) return false;
  if (m_type & kQuant) m_quantiser = static_cast<int>(bits.Read(5));
  if (!ReadSkipCount(bits)) return false;
  return ReadBlocks(bits, pattern);
}

bool CMacroBlockDecoder::ReadVector(CBitReader& bits, int& predictor, int r)
{
  // The magnitude code, its sign and up to seven residual bits fit one 32-bit window.
  const uint32_t window = bits.Peek(32);
  const CVlcTable::Entry& e = m_motion.Lookup(window >> (32 - m_motion.MaxLength()));
  if (e.length == 0) return false;
  const int m = e.value;
  if (m == 0) {
    bits.Skip(e.length);
    return true;
  }
  const bool negative = (window >> (31 - e.length)) & 1;
  const int g = r > 0 ? static_cast<int>((window >> (31 - e.length - r)) & ((1u << r) - 1)) : 0;
  bits.Skip(e.length + 1 + r);
  int delta = (m - 1) * (1 << r) + g + 1;
  if (negative) delta = -delta;
  predictor += delta;
  if (predictor < -16 * (1 << r))
    predictor += 32 * (1 << r);
  else if (predictor > 16 * (1 << r) - 1)
    predictor -= 32 * (1 << r);
  return true;
}

bool CMacroBlockDecoder::ReadSkipCount(CBitReader& bits)
{
  uint32_t total = 0;
  for (;;) {
    int v = 0;
    if (!Decode(bits, m_skipCounts, v)) return false;
    if (v != kSkipEscape) {
      m_skip = total + static_cast<uint32_t>(v);
      return true;
    }
    if (total < kSkipCap) total += 35;
  }
}

bool CMacroBlockDecoder::ReadBlocks(CBitReader& bits, int pattern)
{
  if (m_type & kIntra) {
    m_coded = kAllBlocks;
    for (int b = 0; b < 6; ++b)
      if (!IntraBlock(bits, b)) return false;
    return true;
  }
  ResetDcPredictors();
  m_coded = 0;
  for (int bit = 5; bit >= 0; --bit) {
    if (!((pattern >> bit) & 1)) continue;
    if (!NonIntraBlock(bits, 5 - bit)) return false;
    m_coded |= 1u << (5 - bit);
  }
  return true;
}

bool CMacroBlockDecoder::IntraBlock(CBitReader& bits, int block)
{
  // The size code (up to 7 bits) and the differential (up to 8) from one window.
  const CVlcTable& sizes = block < 4 ? m_lumaDcSizes : m_chromaDcSizes;
  const uint32_t window = bits.Peek(32);
  const CVlcTable::Entry& e = sizes.Lookup(window >> (32 - sizes.MaxLength()));
  if (e.length == 0) return false;
  const int size = e.value;
  int differential = 0;
  if (size > 0) {
    const int d = static_cast<int>((window << e.length) >> (32 - size));
    differential = (d >> (size - 1)) == 0 ? d + 1 - (1 << size) : d;
  }
  bits.Skip(e.length + size);
  int& predictor = m_dc[block < 4 ? 0 : block - 3];
  predictor += differential;
  Put(0, Oddify(predictor * 8));
  return FinishBlock(bits, block, 1, true, true);
}

bool CMacroBlockDecoder::NonIntraBlock(CBitReader& bits, int block)
{
  int run = 0, level = 1;
  const uint32_t window = bits.Peek(32);
  if ((window >> 31) == 0) {
    bits.Skip(2);
    if ((window >> 30) & 1) level = -1;
  } else if (!ReadRunLevel(bits, window, m_coefficientCodes, run, level)) {
    return false;
  }
  if (run >= 64) return false;
  const int position = kZigzag[run];
  if (m_scaleQuantiser != m_quantiser) RefreshScales();
  const int v = ((2 * level + Sign(level)) * m_scales[1][position]) / 16;
  Put(position, Oddify(v));
  return FinishBlock(bits, block, run + 1, false, position == 0);
}

void CMacroBlockDecoder::Put(int position, int v) { m_coefficients[position] = v * kPrescale[position]; }

bool CMacroBlockDecoder::FinishBlock(CBitReader& stream, int block, int index, bool intra, bool onlyDc)
{
  if (m_scaleQuantiser != m_quantiser) RefreshScales();
  const int32_t* scales = m_scales[intra ? 0 : 1];
  const SRunLevel* shortCodes = m_shortCodes.data();
  // A copy the loop keeps in registers (the caller's may alias the stores), handed back.
  // The codes are read from `ahead`, the next 57 bits or more, of which `used` are taken
  // and not yet skipped; it is read again when fewer than 32 remain.
  CBitReader bits = stream;
  uint64_t ahead = bits.Peek57();
  int used = 0;
  const auto done = [&](bool ok) {
    bits.Skip(used);
    stream = bits;
    return ok;
  };
  for (;;) {
    if (used > 57 - 32) {
      bits.Skip(used);
      used = 0;
      ahead = bits.Peek57();
    }
    int run = 0, level = 0;
    const uint32_t window = static_cast<uint32_t>((ahead << used) >> 32);
    const SRunLevel e = shortCodes[window >> (32 - kShortCodeBits)];
    if (e.level != 0) {
      run = e.run;
      level = e.level;
      used += e.length;
    } else if (e.length == 2) {
      used += 2;
      break;  // end of block
    } else {
      bits.Skip(used);
      used = 0;
      if (!ReadRunLevel(bits, window, m_coefficientCodes, run, level)) return done(false);
      ahead = bits.Peek57();
    }
    index += run;
    if (index >= 64) return done(false);
    const int position = kZigzag[index];
    const int scaled = intra ? 2 * level : 2 * level + Sign(level);
    Put(position, Oddify((scaled * scales[position]) / 16));
    if (position != 0) onlyDc = false;
    ++index;
  }
  int16_t* out = m_blocks[block];
  // Back to all zero for the next block (a failed block leaves that to Reset).
  if (onlyDc) {
    const int16_t dc = static_cast<int16_t>(m_coefficients[0] / 256);
    for (int i = 0; i < 64; ++i) out[i] = dc;
    m_coefficients[0] = 0;
  } else {
    IdctAan(m_coefficients, out);
    // Only the scan positions before `index` were set: few of them in most blocks.
    if (index <= 8)
      for (int k = 0; k < index; ++k) m_coefficients[kZigzag[k]] = 0;
    else
      ClearCoefficients(m_coefficients);
  }
  return done(true);
}

}  // namespace movie
