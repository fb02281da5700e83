/*
 * Encodes values into byte strings, nests them into arrays, tables, trees and records, then
 * compresses and scrambles the result behind a header. A value keeps its type code apart from its
 * bytes, because each container decides where the type word goes and what stands between it and
 * the bytes. Sizes are taken from finished strings, so inner parts are built before the words that
 * describe them.
 */
#include "testsupport/definitions/definition_writer.h"

#include <zlib.h>

#include <bit>
#include <cstring>

#include "datafiles/definitions/binary_format.h"

namespace testsupport::definitions {

namespace {

// A writer rotates each packed byte left by the format's amount for its number of set bits.
constexpr const auto& kRotateLeft = exfile::binary::kRotation;

void PutWord(std::string& out, uint32_t v)
{
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The length is in bytes and no terminator follows, so text may contain NULs.
void PutText(std::string& out, const std::string& text)
{
  PutWord(out, static_cast<uint32_t>(text.size()));
  out += text;
}

// Writes a node and, recursively, its children. The node's own name is not written first: the
// caller does that, and the name appears again inside the definition when there is a value.
void PutNode(std::string& out, const Node& node)
{
  // An override changes only this word; whether a definition follows still depends on the value
  // being set.
  const int32_t has = node.hasDefinitionWord >= 0 ? node.hasDefinitionWord : (node.value ? 1 : 0);
  PutWord(out, static_cast<uint32_t>(has));
  if (node.value) {
    std::string body;
    PutText(body, node.name);
    body += node.value->bytes;
    PutWord(out, static_cast<uint32_t>(node.value->type));
    // The size covers name and value but not the type and size words: name "ab" with an integer
    // gives 4 + 2 + 4 = 10.
    PutWord(out, static_cast<uint32_t>(body.size()));
    out += body;
  }
  PutWord(out, static_cast<uint32_t>(node.children.size()));
  for (const Node& child : node.children) {
    PutText(out, child.name);
    PutNode(out, child);
  }
}

}  // namespace

Value Int(int32_t v)
{
  Value out{1, {}};
  PutWord(out.bytes, static_cast<uint32_t>(v));
  return out;
}

Value Float(float v)
{
  Value out{2, {}};
  PutWord(out.bytes, std::bit_cast<uint32_t>(v));
  return out;
}

Value Str(const std::string& text)
{
  Value out{3, {}};
  PutText(out.bytes, text);
  return out;
}

// The length word states the full width, padding included: "abc" at width 5 is stored as 5 bytes
// with two NULs, at width 2 as "ab". The width must not be negative, as it is converted to an
// unsigned size.
Value PaddedStr(const std::string& text, int32_t width)
{
  std::string field = text.substr(0, static_cast<size_t>(width));
  field.resize(static_cast<size_t>(width), '\0');
  return Str(field);
}

// Every element carries its own type, so mixed arrays can be written.
Value Array(const std::vector<Value>& elements)
{
  Value out{5, {}};
  PutWord(out.bytes, static_cast<uint32_t>(elements.size()));
  for (const Value& e : elements) {
    PutWord(out.bytes, static_cast<uint32_t>(e.type));
    PutWord(out.bytes, 0);  // reserved
    out.bytes += e.bytes;
  }
  return out;
}

Value Table(const std::vector<Column>& columns, const std::vector<std::vector<Value>>& rows, int32_t cellsPerRow)
{
  Value out{4, {}};
  PutWord(out.bytes, static_cast<uint32_t>(columns.size()));
  for (const Column& c : columns) {
    PutWord(out.bytes, static_cast<uint32_t>(c.type));
    PutText(out.bytes, c.name);
    // The flag can be overridden independently of the default, whose bytes are written whenever it
    // is set. They need no type word because the column has already stated one.
    const int32_t has = c.hasDefaultWord >= 0 ? c.hasDefaultWord : (c.defaultValue ? 1 : 0);
    PutWord(out.bytes, static_cast<uint32_t>(has));
    PutWord(out.bytes, c.key ? 1u : 0u);
    if (c.defaultValue) out.bytes += c.defaultValue->bytes;
  }
  // One cell count serves all rows and comes from the first, or is 0 without rows. Rows of other
  // lengths are written as they are and then contradict it.
  const int32_t cells = cellsPerRow >= 0 ? cellsPerRow : (rows.empty() ? 0 : static_cast<int32_t>(rows[0].size()));
  PutWord(out.bytes, static_cast<uint32_t>(rows.size()));
  PutWord(out.bytes, static_cast<uint32_t>(cells));
  for (const auto& row : rows) {
    for (const Value& cell : row) {
      // A cell states its own type, which is not compared with that of its column.
      PutWord(out.bytes, static_cast<uint32_t>(cell.type));
      out.bytes += cell.bytes;
    }
  }
  return out;
}

Value Tree(const Node& root)
{
  Value out{6, {}};
  PutText(out.bytes, root.name);
  PutNode(out.bytes, root);
  return out;
}

std::string EncodeRecords(const std::vector<Record>& records)
{
  std::string out;
  for (const Record& r : records) {
    std::string body;
    PutText(body, r.name);
    body += r.value.bytes;
    PutWord(out, static_cast<uint32_t>(r.value.type));
    // Only the stated size can be overridden; the body stays complete, so a wrong size misleads a
    // reader about where the next record starts.
    PutWord(out, r.sizeWord.value_or(static_cast<uint32_t>(body.size())));
    out += body;
  }
  return out;
}

std::vector<uint8_t> BuildDefinitionFile(const std::vector<Record>& records, const FileOptions& options)
{
  // Raw records replace the encoded ones, but the header count below still comes from the record
  // list unless it is set too.
  const std::string plain = options.rawRecords ? *options.rawRecords : EncodeRecords(records);
  // Passed as the buffer's capacity, at the worst-case size, and returned as the length really
  // used, to which the buffer is then cut.
  uLongf packedLength = compressBound(static_cast<uLong>(plain.size()));
  std::string packed(packedLength, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &packedLength, reinterpret_cast<const Bytef*>(plain.data()),
            static_cast<uLong>(plain.size()), Z_DEFAULT_COMPRESSION);
  packed.resize(packedLength);
  if (!options.skipRotation) {
    // Rotation keeps the number of set bits, so a reader can look up the same amount from the
    // scrambled byte and turn it back: 0x01 rotated by 3 is 0x08, still one bit.
    for (char& c : packed) {
      const auto b = static_cast<uint8_t>(c);
      c = static_cast<char>(std::rotl(b, kRotateLeft[std::popcount(b)]));
    }
  }

  // Tags are cut to four bytes but not padded, so a shorter one shifts everything after it.
  std::string file = options.headTag.substr(0, 4);
  // The default of 12 matches the signature, version and count words that follow.
  PutWord(file, options.headerLength.value_or(12));
  file += options.signature.substr(0, 4);
  PutWord(file, static_cast<uint32_t>(options.version));
  PutWord(file, static_cast<uint32_t>(options.count.value_or(static_cast<int32_t>(records.size()))));
  file += "DATA";
  PutWord(file, options.packedSizeWord.value_or(static_cast<uint32_t>(packed.size())));
  PutWord(file, options.unpackedSizeWord.value_or(static_cast<uint32_t>(plain.size())));
  file += packed;
  file += options.trailing;
  // The cut comes last, so the limit counts the header and any trailing bytes as well.
  if (file.size() > options.truncateTo) file.resize(options.truncateTo);
  return std::vector<uint8_t>(file.begin(), file.end());
}

}  // namespace testsupport::definitions
