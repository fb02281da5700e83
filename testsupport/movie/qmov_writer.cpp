/*
 * Turns descriptions of pictures and movies into bytes. EncodePicture writes a picture header and
 * then its macroblocks, looking up variable-length codes in tables that are built once and shared
 * with CodeOf. Values without a code raise an exception instead of producing a wrong stream. The
 * container side writes header, index, sound and chunks in order, then goes back to fill in the
 * index offsets, since chunk positions are known only after everything before them is written.
 */
#include "testsupport/movie/qmov_writer.h"

#include <cstdlib>
#include <map>
#include <stdexcept>

#include "foundation/fileimage/bit_maker.h"

namespace testsupport::movie {
namespace {

// Code tables as (length, value) in code order; the codes are assigned canonically: each
// code is the previous one plus one, shifted left when the length grows.
struct Code {
  // Right-aligned: the lowest `length` bits are the code, sent highest bit first.
  uint32_t bits;
  int length;
};
using CodeMap = std::map<int, Code>;

// Rows must come in order of growing length, because the shift is by the difference, and `first`
// must have the length of the first row. For the "P" table, starting at 0 with length 1, the codes
// run 0, 10, 110, then 11100, 11101, 11110, then 111110 and 111111. Reordering values within a row
// changes their codes.
CodeMap Canonical(const std::vector<std::pair<int, std::vector<int>>>& rows, Code first)
{
  CodeMap codes;
  uint32_t code = first.bits;
  int length = first.length;
  bool started = false;
  for (const auto& [len, values] : rows)
    for (int v : values) {
      if (started) {
        ++code;
        code <<= (len - length);
      }
      length = len;
      started = true;
      codes[v] = {code, len};
    }
  return codes;
}

std::vector<int> Seq(int from, int to)
{
  std::vector<int> v;
  for (int i = from; i <= to; ++i) v.push_back(i);
  return v;
}

constexpr int F = kForward, B = kBackward, P = kPattern, Q = kQuant, I = kIntra;
constexpr int kSkipEscapeValue = -1;
constexpr int kCoeffEscapeValue = -1;
// Outside the 1 to 63 range of ordinary patterns, so it can share their map as a key.
constexpr int kAllSixValue = 64;

// Packs run and level into one map key. Levels in the table stay at 40 or below, so keys do not
// collide, and none equals the escape key of -1.
int RL(int run, int level) { return run * 256 + level; }

const std::map<std::string, CodeMap>& Tables()
{
  static const std::map<std::string, CodeMap> tables = [] {
    std::map<std::string, CodeMap> t;
    t["I"] = Canonical({{1, {I, I | Q}}}, {0, 1});
    t["P"] = Canonical({{1, {F | P}}, {2, {P}}, {3, {F}}, {5, {I, Q | F | P, Q | P}}, {6, {Q | I, Q | F}}}, {0, 1});
    t["B"] = Canonical({{2, {F | B | P, F | B}},
                        {3, {B | P, B}},
                        {4, {F | P, F}},
                        {5, {I, Q | F | B | P}},
                        {6, {Q | F | B, Q | B | P}},
                        {7, {Q | B, Q | F | P, Q | F, Q | I}}},
                       {0, 2});
    t["skip"] = Canonical(
        {{1, {0}}, {3, {1, 2}}, {4, {3, 4}}, {5, {5, 6}}, {7, {7, 8}}, {8, Seq(9, 14)}, {10, Seq(15, 34)}}, {0, 1});
    // Set by hand, outside the canonical order. The last ten-bit code is 1111111011, so eight ones
    // are not the start of any other code.
    t["skip"][kSkipEscapeValue] = {0xff, 8};
    t["pattern"] = Canonical({{3, {60}},
                              {4, {4, 8, 16, 32}},
                              {5, {1, 2, 12, 20, 28, 40, 44, 48, 52, 56, 61, 62}},
                              {6, {3, 24, 36, 63}},
                              {7, {5, 6, 9, 10, 17, 18, 33, 34}},
                              {8, {7,  11, 13, 14, 15, 19, 21, 22, 23, 25, 26, 29, 30, 35,
                                   37, 38, 41, 42, 43, 45, 46, 49, 50, 51, 53, 54, 57, 58}},
                              {9, {27, 31, 39, 47, 55, 59}}},
                             {0, 3});
    // Free for the same reason: the last nine-bit pattern code is 111111101. Pattern 0 has no code
    // at all, so asking for it throws.
    t["pattern"][kAllSixValue] = {0xff, 8};
    t["motion"] = Canonical(
        {{1, {0}}, {2, {1}}, {3, {2}}, {4, {3}}, {6, {4}}, {7, {5, 6, 7}}, {8, {8, 9, 10}}, {9, Seq(11, 16)}}, {0, 1});
    t["lumaDC"] = Canonical({{2, {1, 2}}, {3, {0, 3, 4}}, {4, {5}}, {5, {6}}, {6, {7, 8}}}, {0, 2});
    t["chromaDC"] = Canonical({{2, {0, 1, 2}}, {3, {3}}, {4, {4}}, {5, {5}}, {6, {6}}, {7, {7, 8}}}, {0, 2});
    // The order of insertion decides the codes. These 32 entries take the fifteen-bit codes 32736
    // to 32767, which uses up the code space exactly.
    std::vector<int> l15;
    for (int l = 32; l <= 40; ++l) l15.push_back(RL(0, l));
    for (int l = 8; l <= 18; ++l) l15.push_back(RL(1, l));
    for (int v : {RL(6, 3), RL(11, 2), RL(12, 2), RL(13, 2), RL(14, 2), RL(15, 2), RL(16, 2), RL(27, 1), RL(28, 1),
                  RL(29, 1), RL(30, 1), RL(31, 1)})
      l15.push_back(v);
    std::vector<int> l14;
    for (int l = 16; l <= 31; ++l) l14.push_back(RL(0, l));
    // Starts at 100 because codes beginning with 0 are written by hand elsewhere: 00 ends a block
    // and 01 plus a sign is run 0, level 1.
    t["coefficient"] =
        Canonical({{3, {RL(1, 1)}},
                   {4, {RL(0, 2), RL(2, 1)}},
                   {5, {RL(0, 3), RL(3, 1), RL(4, 1)}},
                   {6, {kCoeffEscapeValue, RL(1, 2), RL(5, 1), RL(6, 1), RL(7, 1)}},
                   {7, {RL(0, 4), RL(2, 2), RL(8, 1), RL(9, 1)}},
                   {8, {RL(0, 5), RL(0, 6), RL(1, 3), RL(3, 2), RL(10, 1), RL(11, 1), RL(12, 1), RL(13, 1)}},
                   {10, {RL(0, 7), RL(1, 4), RL(2, 3), RL(4, 2), RL(5, 2), RL(14, 1), RL(15, 1), RL(16, 1)}},
                   {12,
                    {RL(0, 8), RL(0, 9), RL(0, 10), RL(0, 11), RL(1, 5), RL(2, 4), RL(3, 3), RL(4, 3), RL(6, 2),
                     RL(7, 2), RL(8, 2), RL(17, 1), RL(18, 1), RL(19, 1), RL(20, 1), RL(21, 1)}},
                   {13,
                    {RL(0, 12), RL(0, 13), RL(0, 14), RL(0, 15), RL(1, 6), RL(1, 7), RL(2, 5), RL(3, 4), RL(5, 3),
                     RL(9, 2), RL(10, 2), RL(22, 1), RL(23, 1), RL(24, 1), RL(25, 1), RL(26, 1)}},
                   {14, l14},
                   {15, l15}},
                  {0b100, 3});
    return t;
  }();
  return tables;
}

class Bits {
public:
  // Sends the lowest n bits, highest first; bits of the value above them are dropped.
  void Put(uint32_t value, int n)
  {
    for (int i = n - 1; i >= 0; --i) m_maker.WriteBits((value >> i) & 1u, 1);
  }
  void Put(const Code& c) { Put(c.bits, c.length); }
  // A value missing from the table throws std::invalid_argument, which is how out-of-range
  // vectors, DC sizes and macroblock types are caught.
  void Code(const char* table, int value)
  {
    const auto& t = Tables().at(table);
    const auto it = t.find(value);
    if (it == t.end()) throw std::invalid_argument(std::string("no code in ") + table);
    Put(it->second);
  }
  Bytes Take() const { return m_maker.GetBytes(); }

private:
  fileimage::CFileImageBitMaker m_maker;
};

// Picks the shortest form available: the special code for run 0 and level 1 or -1, then a table
// code plus sign, then the escape. Setting c.escape forces the last form even where a shorter one
// exists.
void PutCoefficient(Bits& bits, const Coefficient& c, bool firstNonIntra)
{
  const int magnitude = std::abs(c.level);
  const bool negative = c.level < 0;
  if (!c.escape && c.run == 0 && magnitude == 1) {
    // The first coefficient of a non-intra block can use the single bit 0, since no end code may
    // stand there; elsewhere 01 is needed to differ from the end code 00.
    bits.Put(firstNonIntra ? 0u : 1u, firstNonIntra ? 1 : 2);
    bits.Put(negative, 1);
    return;
  }
  const auto& table = Tables().at("coefficient");
  const auto it = table.find(RL(c.run, magnitude));
  if (!c.escape && magnitude > 0 && it != table.end()) {
    bits.Put(it->second);
    bits.Put(negative, 1);
    return;
  }
  bits.Put(table.at(kCoeffEscapeValue));
  // Six bits hold runs 0 to 63. Levels from -127 to 127 except 0 take one byte; others take a
  // marker byte, 0 or 128, and a second byte. So 200 is written as 0, 200 and -200 as 128, 56.
  bits.Put(static_cast<uint32_t>(c.run), 6);
  if (c.level >= 1 && c.level <= 127) {
    bits.Put(static_cast<uint32_t>(c.level), 8);
  } else if (c.level >= -127 && c.level <= -1) {
    bits.Put(static_cast<uint32_t>(c.level + 256), 8);
  } else if (c.level >= 0 && c.level <= 255) {
    bits.Put(0, 8);
    bits.Put(static_cast<uint32_t>(c.level), 8);
  } else if (c.level >= -256 && c.level < 0) {
    bits.Put(128, 8);
    bits.Put(static_cast<uint32_t>(c.level + 256), 8);
  } else {
    throw std::invalid_argument("level out of range");
  }
}

void PutIntraBlock(Bits& bits, const BlockDesc& b, bool luma)
{
  const int d = b.dcDifferential;
  int size = 0;
  while ((std::abs(d) >> size) != 0) ++size;
  bits.Code(luma ? "lumaDC" : "chromaDC", size);
  // Negative values are shifted so that their top bit is 0: with size 3, 5 is sent as 101 and -5
  // as -5 + 8 - 1 = 2, or 010. The size tables end at 8, so differentials beyond 255 either way
  // throw.
  if (size > 0) bits.Put(static_cast<uint32_t>(d > 0 ? d : d + (1 << size) - 1), size);
  for (const auto& c : b.coefficients) PutCoefficient(bits, c, false);
  bits.Put(0, 2);
}

void PutNonIntraBlock(Bits& bits, const BlockDesc& b)
{
  // An end code in first position would read as the one-bit first coefficient 0 followed by a
  // positive sign.
  if (b.coefficients.empty()) throw std::invalid_argument("a coded non-intra block needs a coefficient");
  for (size_t i = 0; i < b.coefficients.size(); ++i) PutCoefficient(bits, b.coefficients[i], i == 0);
  bits.Put(0, 2);
}

void PutVector(Bits& bits, int delta, int r)
{
  if (delta == 0) {
    bits.Code("motion", 0);
    return;
  }
  // Splits the magnitude into a table code and r low bits. For delta = -6 and r = 2, a is 5, so
  // code 2, sign 1 and the bits 01 are written. The table ends at 16, which limits the magnitude
  // to 16 << r.
  const int a = std::abs(delta) - 1;
  bits.Code("motion", (a >> r) + 1);
  bits.Put(delta < 0, 1);
  if (r > 0) bits.Put(static_cast<uint32_t>(a & ((1 << r) - 1)), r);
}

void PutSkip(Bits& bits, int skip)
{
  // Each escape stands for 35, so 80 becomes two escapes and the code for 10, while exactly 35 is
  // one escape and the code for 0.
  while (skip >= 35) {
    bits.Code("skip", kSkipEscapeValue);
    skip -= 35;
  }
  bits.Code("skip", skip);
}

}  // namespace

// Gives the code as text of 0s and 1s. Unlike the encoder it answers an unknown value with an
// empty string, but an unknown table name still throws.
std::string CodeOf(const std::string& table, int value)
{
  const auto& t = Tables().at(table);
  const auto it = t.find(value);
  if (it == t.end()) return {};
  std::string s;
  for (int i = it->second.length - 1; i >= 0; --i) s += ((it->second.bits >> i) & 1) ? '1' : '0';
  return s;
}

Bytes EncodePicture(const PictureDesc& picture)
{
  Bits bits;
  for (int i = 0; i < 4; ++i) bits.Put((picture.time >> (8 * i)) & 0xff, 8);
  if (picture.type == 'P') {
    bits.Put(picture.fullPelForward, 1);
    bits.Put(static_cast<uint32_t>(picture.forwardR), 3);
    bits.Put(0, 4);
  } else if (picture.type == 'B') {
    bits.Put(picture.fullPelForward, 1);
    bits.Put(static_cast<uint32_t>(picture.forwardR), 3);
    bits.Put(picture.fullPelBackward, 1);
    bits.Put(static_cast<uint32_t>(picture.backwardR), 3);
  }
  const std::string typeTable(1, picture.type);
  for (const auto& mb : picture.macroBlocks) {
    bits.Code(typeTable.c_str(), mb.type);
    if (picture.type == 'I') {
      if (mb.type & kQuant) bits.Put(static_cast<uint32_t>(mb.quantiser), 5);
    } else {
      if (mb.type & kForward) {
        PutVector(bits, mb.forward[0], picture.forwardR);
        PutVector(bits, mb.forward[1], picture.forwardR);
      }
      if (mb.type & kBackward) {
        PutVector(bits, mb.backward[0], picture.backwardR);
        PutVector(bits, mb.backward[1], picture.backwardR);
      }
      if (mb.type & kPattern) bits.Code("pattern", mb.allSixCode ? kAllSixValue : mb.pattern);
      if (mb.type & kQuant) bits.Put(static_cast<uint32_t>(mb.quantiser), 5);
      PutSkip(bits, mb.skip);
    }
    if (mb.type & kIntra) {
      for (int b = 0; b < 6; ++b) PutIntraBlock(bits, mb.blocks[b], b < 4);
    } else {
      // The highest of the six pattern bits belongs to block 0, so pattern 36 (100100) writes
      // blocks 0 and 3. A macroblock with neither a pattern nor the all-six code writes no blocks.
      const int pattern = mb.allSixCode ? 63 : ((mb.type & kPattern) ? mb.pattern : 0);
      for (int bit = 5; bit >= 0; --bit)
        if ((pattern >> bit) & 1) PutNonIntraBlock(bits, mb.blocks[5 - bit]);
    }
  }
  return bits.Take();
}

// Both matrices hold 16 throughout; the other fields keep their defaults for the caller to fill
// in.
MovieDesc FlatMovie(uint16_t width, uint16_t height)
{
  MovieDesc m;
  m.width = width;
  m.height = height;
  m.intraMatrix.fill(16);
  m.nonIntraMatrix.fill(16);
  return m;
}

namespace {

void PutU32(Bytes& out, uint32_t v)
{
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// Byte by byte: GCC 12's optimiser misreads a range insert into an empty vector here.
void PutTag(Bytes& out, const std::string& tag)
{
  // Needs a tag of at least four characters; any further ones are ignored.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

Bytes Write(const MovieDesc& movie, std::vector<uint32_t>* offsets)
{
  Bytes out;
  PutTag(out, "QMOV");
  // The size leaves out the tag and the size field itself. 144 is version 4, width and height 4,
  // two matrices of 64, duration 4 and index count 4; each index entry adds 8.
  PutU32(out, static_cast<uint32_t>(144 + 8 * movie.index.size()));
  PutU32(out, movie.version);
  out.push_back(static_cast<uint8_t>(movie.width));
  out.push_back(static_cast<uint8_t>(movie.width >> 8));
  out.push_back(static_cast<uint8_t>(movie.height));
  out.push_back(static_cast<uint8_t>(movie.height >> 8));
  out.insert(out.end(), movie.intraMatrix.begin(), movie.intraMatrix.end());
  out.insert(out.end(), movie.nonIntraMatrix.begin(), movie.nonIntraMatrix.end());
  PutU32(out, movie.duration);
  PutU32(out, static_cast<uint32_t>(movie.index.size()));
  const size_t indexAt = out.size();
  for (size_t i = 0; i < movie.index.size(); ++i) {
    PutU32(out, movie.index[i].first);
    // Placeholder for the chunk offset, filled in at the end.
    PutU32(out, 0);
  }
  if (movie.thumbnail) {
    PutTag(out, "TMNL");
    PutU32(out, 3);
    out.insert(out.end(), {1, 2, 3});
  }
  // Written even when there is no sound, with a size of 0.
  PutTag(out, "SOND");
  PutU32(out, static_cast<uint32_t>(movie.sound.size()));
  out.insert(out.end(), movie.sound.begin(), movie.sound.end());
  std::vector<uint32_t> at;
  for (const auto& c : movie.chunks) {
    // Taken before the tag is written, so an offset points at the chunk's tag and not at its data.
    at.push_back(static_cast<uint32_t>(out.size()));
    PutTag(out, c.tag);
    PutU32(out, static_cast<uint32_t>(c.bytes.size()));
    out.insert(out.end(), c.bytes.begin(), c.bytes.end());
  }
  for (size_t i = 0; i < movie.index.size(); ++i) {
    // The second member of an index entry is a position in movie.chunks. One past the end gives
    // offset 0, so an index can refer to a chunk that does not exist.
    const uint32_t offset = movie.index[i].second < at.size() ? at[movie.index[i].second] : 0;
    for (int k = 0; k < 4; ++k) out[indexAt + 8 * i + 4 + k] = static_cast<uint8_t>(offset >> (8 * k));
  }
  if (offsets) *offsets = at;
  return out;
}

}  // namespace

Bytes WriteMovie(const MovieDesc& movie) { return Write(movie, nullptr); }

// Builds the whole file and keeps just the positions, in the order of movie.chunks and not of the
// index.
std::vector<uint32_t> ChunkOffsets(const MovieDesc& movie)
{
  std::vector<uint32_t> at;
  Write(movie, &at);
  return at;
}

}  // namespace testsupport::movie
