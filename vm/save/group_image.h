#pragma once
// The uncompressed image of a global group file and its reader and writer.
//
// Layout (32-bit little-endian ints, texts NUL-terminated): key, a 64-byte header
// (56 bytes in version 7), group name, struct records, global records, strings, array
// records, member values, struct types, then in version 8 an optional log at the offset
// in header field 14.
//
// Extension: an array whose upper levels have uneven lengths cannot be described by one
// size per dimension. Such files carry, right after the struct types, a shape section:
// the tag kShapeTag, the number of array records, then per record n and n counts of its
// upper-level arrays (every level above the last, depth first, pre-order); n = 0 means
// "the sizes describe it". Readers that stop after the struct types never see it (the
// log offset in field 14 points past it), and files without it read as before.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "vm/memory/memory_file.h"

namespace korv43vm::groupfile {

inline constexpr int32_t kMagic = 1000;
inline constexpr int32_t kVersion = 8;
inline constexpr int32_t kHeaderSize = 64;
inline constexpr int32_t kHeaderSizeV7 = 56;
inline constexpr int32_t kEmptyText = 0x7FFFFFFF;
inline constexpr int32_t kShapeTag = 0x50414853;  // "SHAP"

enum HeaderField : int {
  kFieldMagic = 0,
  kFieldVersion = 1,
  kFieldHeaderSize = 2,
  kFieldGlobalCount = 3,
  kFieldStructOffset = 4,
  kFieldStructCount = 5,
  kFieldGlobalOffset = 6,
  kFieldGlobalRecordCount = 7,
  kFieldStringOffset = 8,
  kFieldStringCount = 9,
  kFieldArrayOffset = 10,
  kFieldArrayCount = 11,
  kFieldMemberOffset = 12,
  kFieldMemberCount = 13,
  kFieldLogOffset = 14,
  kFieldHasLog = 15,
};

struct StructRecord {
  int32_t type = -1;  // in the file: index into `types`; -1 for the root record
  std::vector<int32_t> values;
};

struct GlobalRecord {
  int32_t type = 0;
  int32_t value = 0;
  std::string name;
};

struct Leaf {
  int32_t elementType = 0;
  std::vector<int32_t> values;  // the element count is values.size()
};

struct ArrayRecord {
  int32_t dims = -1;
  std::vector<int32_t> sizes;  // sizes[0] innermost
  std::vector<Leaf> leaves;
  std::vector<int32_t> shape;  // upper-level counts, pre-order; empty when uniform
};

struct StructMember {
  int32_t type = 0;
  std::string name;
};

struct StructType {
  std::string name;
  std::vector<StructMember> members;
};

struct GroupImage {
  int32_t version = kVersion;
  int32_t header[16] = {};
  std::string groupName;
  std::vector<StructRecord> structs;
  std::vector<GlobalRecord> globals;
  std::vector<std::string> strings;
  std::vector<ArrayRecord> arrays;
  std::vector<int32_t> memberValues;
  std::vector<StructType> types;
};

enum class ParseResult { kOk, kShort, kKeyMismatch, kBadMagic, kBadVersion };

// Writes key, header (fields 0-14 filled, 15 = 0; field 3 = programGlobals), every
// section and, when any record has a shape, the shape section. False when memory runs
// out or the image passes 2 GiB.
bool WriteImage(const std::string& key, const GroupImage& image, int32_t programGlobals, CWriteFile& out);

// Reads an image. Every count and offset is checked against the remaining data before
// use. `image.version` is set as soon as the header is read (for the version message).
ParseResult ReadImage(const uint8_t* data, size_t size, const std::string& key, GroupImage& image);

// Key and the 64 header bytes after it, as the log operations read them; `headerAt` is
// the header's offset.
ParseResult ReadKeyAndHeader(const uint8_t* data, size_t size, const std::string& key, int32_t (&header)[16],
                             size_t& headerAt);

}  // namespace korv43vm::groupfile
