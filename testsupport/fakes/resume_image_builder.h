#pragma once
// Hand-built resume snapshot images of any format version, laid out field by field, so
// tests and the fuzz seeds can hold the older layouts the runtime still reads.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace testsupport::fakes {

// The test program the snapshots are taken of, in a few recompiled shapes.
struct ProgramShape {
  bool extraFunction = false;  // a function added in front, moving every address
  bool withHelper = true;
  uint32_t mainCrc = 0x2222;
};

inline std::string Listing(const ProgramShape& shape)
{
  std::string s =
      "struct Pt\n  x: int\n  s: string\nend\n"
      "global n: int\nglobal t: string\nglobal p: Pt\nglobal d: delegate\n";
  if (shape.extraFunction) s += "function extra int() crc 0x3333\n PUSH 1\n PUSH 2\n POP\n RETURN\nend\n";
  if (shape.withHelper) s += "function helper int() crc 0x1111\n PUSH 0\n RETURN\nend\n";
  s += "function main int() crc " + std::to_string(shape.mainCrc) + "\n PUSH 0\n PUSH 0\n POP\n RETURN\nend\n";
  return s;
}

class ImageBuilder {
public:
  explicit ImageBuilder(int32_t version) : version(version) {}
  ImageBuilder& Int(int32_t v)
  {
    uint8_t b[4];
    std::memcpy(b, &v, 4);
    bytes.insert(bytes.end(), b, b + 4);
    return *this;
  }
  ImageBuilder& Text(const std::string& s)
  {
    bytes.insert(bytes.end(), s.begin(), s.end());
    bytes.push_back(0);
    return *this;
  }
  ImageBuilder& Data(const std::vector<int32_t>& slots)
  {
    Int(int32_t(slots.size() * 4));
    for (int32_t v : slots) Int(v);
    return *this;
  }
  // "RSM", version, key and, from version 7, the comment lines.
  ImageBuilder& Header(const std::string& key, const std::vector<std::string>& comments = {})
  {
    Text("RSM").Int(version).Text(key);
    if (version >= 7) {
      Int(int32_t(comments.size()));
      for (const auto& c : comments) Text(c);
    }
    return *this;
  }
  // A code address: a plain offset up to version 3, else name, offset and checksum.
  ImageBuilder& Address(int32_t plain, const std::string& function, int32_t offset, uint32_t crc)
  {
    if (version <= 3 || plain < 0) return Int(plain);
    return Int(plain).Text(function).Int(offset).Int(int32_t(crc));
  }
  ImageBuilder& Common(int32_t kind, int32_t refs, int32_t serial)
  {
    Int(kind);
    if (version >= 1) Int(refs);
    if (version >= 9) Int(serial);
    return *this;
  }
  ImageBuilder& Stack(const std::vector<int32_t>& cells)
  {
    Int(int32_t(cells.size()));
    for (int32_t v : cells) Int(v);
    return *this;
  }

  int32_t version;
  std::vector<uint8_t> bytes;
};

}  // namespace testsupport::fakes
