/*
 * Turns a scenario function given as plain structs into a binary entry: a body written bit by bit,
 * then compressed and put behind a header of tag, version, packed size and unpacked size. Texts
 * are stored as lists of indexes into one byte map shared by the whole body. The map sits between
 * the attributes and the statements, so a first pass over all the texts has to complete it before
 * any bit is written. The functions at the end build statements whose source text agrees with
 * their parsed fields.
 */
#include "testsupport/scenario/sf_writer.h"

#include <cstring>
#include <stdexcept>

#include "datafiles/opkfactory/opk_format.h"
#include "foundation/common/interface.h"
#include "foundation/feldor/compressor.h"
#include "foundation/fileimage/bit_maker.h"
#include "foundation/math/rand521.h"
#include "scenario/advengine/sf_format.h"

namespace testsupport::scenario {

namespace {

namespace sf = ::advengine::sf;

// Good for one Write only: the bits and the map are never cleared, so a second call would append
// to the first result. The function is held by reference and must outlive the writer.
class CBodyWriter {
public:
  explicit CBodyWriter(const SfFunction& f) : m_function(f) {}

  std::vector<uint8_t> Write()
  {
    // The map first, so every text has its indexes before anything is written.
    for (const auto& [k, v] : m_function.attributes) Index(k), Index(v);
    // The order of this walk fixes the index numbers. Fields a statement's type never writes are
    // indexed too, so the map may hold bytes that no list refers to.
    for (const SfStatement& s : m_function.statements) {
      Index(s.source);
      Index(s.name);
      Index(s.text);
      for (const SfArgument& a : s.arguments) Index(a.text);
    }
    m_bits.WriteBits(0, sf::kLeadingFillerBits);
    m_bits.WriteBits(unsigned(m_function.attributes.size()), sf::kAttributeCountBits);
    for (const auto& [k, v] : m_function.attributes) {
      m_bits.WriteBits(0, 1);
      List(Index(k));
      List(Index(v));
    }
    // From here on Index must only find bytes; one added now would get an index the written map
    // lacks.
    Counted(m_map.size(), [&](size_t i) { m_bits.WriteByte(m_map[i]); });
    m_bits.WriteUInt(uint32_t(m_function.statements.size()));
    for (const SfStatement& s : m_function.statements) Statement(s);
    return m_bits.GetBytes();
  }

private:
  // Filler runs from a generator seeded with the count, then each element.
  template <class Element>
  void Counted(size_t count, Element element)
  {
    m_bits.WriteUInt(uint32_t(count));
    math::CRand521 r;
    // Filler lengths depend on the count alone, so they can be worked out again from it and are
    // not stored.
    r.Seed(uint32_t(count));
    for (size_t i = 0; i < count; ++i) {
      const uint32_t w1 = r.Next();
      // The second draw is thrown away, but skipping it would shift the filler of every later
      // element.
      r.Next();
      // One to four zero bits: a draw ending in binary 10 gives 2 + 1 = 3.
      m_bits.WriteBits(0, int((w1 & 3) + 1));
      element(i);
    }
  }

  void List(const std::vector<int>& indexes)
  {
    Counted(indexes.size(), [&](size_t i) {
      // Sixteen bits, low byte first, so 258 becomes 2, 1. Index itself stays below 256, as the
      // map holds distinct bytes; larger values can come only from rawSource.
      m_bits.WriteByte(uint8_t(indexes[i]));
      m_bits.WriteByte(uint8_t(indexes[i] >> 8));
    });
  }

  // Gives one index per byte and adds unseen bytes to the map. On an empty map "aba" yields 0, 1,
  // 0 and leaves two entries.
  std::vector<int> Index(const std::string& text)
  {
    std::vector<int> out;
    for (char c : text) {
      const uint8_t stored = uint8_t(c) ^ opkfactory::format::kCharMapXor;
      size_t i = 0;
      while (i < m_map.size() && m_map[i] != stored) ++i;
      if (i == m_map.size()) m_map.push_back(stored);
      out.push_back(int(i));
    }
    return out;
  }

  void Statement(const SfStatement& s)
  {
    m_bits.WriteBits(0, 1);
    m_bits.WriteBits(unsigned(s.type), sf::kStatementTypeBits);
    List(s.rawSource ? *s.rawSource : Index(s.source));
    switch (s.type) {
    case 1:
      List(Index(s.name));
      m_bits.WriteUInt(uint32_t(s.arguments.size()));
      for (const SfArgument& a : s.arguments) {
        m_bits.WriteBool(a.minus);
        List(Index(a.text));
        m_bits.WriteBits(unsigned(a.kind), sf::kArgumentKindBits);
      }
      break;
    case 2: List(Index(s.text)); break;
    case 3:
      List(Index(s.name));
      List(Index(s.text));
      m_bits.WriteInt(s.value);
      break;
    // The flag is written apart from the type, so a test can make the two disagree; SfBlock keeps
    // them in step.
    case 4:
    case 5: m_bits.WriteBool(s.open); break;
    default: break;  // a broken type carries nothing more
    }
  }

  const SfFunction& m_function;
  fileimage::CFileImageBitMaker m_bits;
  std::vector<uint8_t> m_map;
};

// Least significant byte first: 0x102 becomes 2, 1, 0, 0.
void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

}  // namespace

std::vector<uint8_t> WriteSfBody(const SfFunction& function) { return CBodyWriter(function).Write(); }

std::vector<uint8_t> WriteSfEntry(const SfFunction& function, const SfOptions& options)
{
  std::vector<uint8_t> body = WriteSfBody(function);
  // Can only shorten. The cut comes before the sizes are taken, so the header describes the cut
  // body.
  if (options.bodySize && *options.bodySize < body.size()) body.resize(*options.bodySize);
  auto compressor = common::CRef<ICompressor>::Adopt(feldor::CreateZlibCompressor(9));
  // A missing compressor also ends as a null result, so one check covers both failures.
  auto packed = common::CRef<IMemory>::Adopt(
      compressor ? compressor->Compress(body.data(), static_cast<int>(body.size())) : nullptr);
  if (!packed) throw std::runtime_error("sf writer: compression failed");
  const auto* z = static_cast<const uint8_t*>(packed->GetData());
  std::vector<uint8_t> stream(z, z + packed->GetSize());
  // Byte 2 is the first after the two-byte zlib header. The length is unchanged, so the packed
  // size still matches.
  if (options.damageStream && stream.size() > 4) stream[stream.size() / 2] ^= 0x5A, stream[2] ^= 0xFF;

  std::vector<uint8_t> out(options.tag, options.tag + 4);
  PutU32(out, options.version);
  PutU32(out, uint32_t(stream.size()));
  // Added in 64 bits so a negative delta works: 10 with -3 gives 7, while a sum below zero wraps
  // to a huge size.
  PutU32(out, uint32_t(int64_t(body.size()) + options.unpackedSizeDelta));
  out.insert(out.end(), stream.begin(), stream.end());
  return out;
}

SfStatement SfCall(std::string name, std::vector<SfArgument> arguments)
{
  SfStatement s;
  s.type = 1;
  // Built before the moves below, which empty the parameters. Arguments a and minus b give "f(a,
  // -b);" for the name f.
  s.source = name + "(";
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (i) s.source += ", ";
    if (arguments[i].minus) s.source += "-";
    s.source += arguments[i].text;
  }
  s.source += ");";
  s.name = std::move(name);
  s.arguments = std::move(arguments);
  return s;
}

SfStatement SfMessage(std::string text)
{
  SfStatement s;
  s.type = 2;
  s.source = "'" + text + "'";
  s.text = std::move(text);
  return s;
}

SfStatement SfIf(std::string name, std::string argument, int32_t value)
{
  SfStatement s;
  s.type = 3;
  s.source = "if (" + name + "(" + argument + ") == " + std::to_string(value) + ")";
  s.name = std::move(name);
  s.text = std::move(argument);
  s.value = value;
  return s;
}

SfStatement SfBlock(bool open)
{
  SfStatement s;
  s.type = open ? 4 : 5;
  s.source.assign(1, open ? '{' : '}');
  s.open = open;
  return s;
}

}  // namespace testsupport::scenario
