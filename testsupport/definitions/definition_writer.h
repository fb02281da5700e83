#pragma once
// Builds binary definition files for tests, fuzz seeds and benchmarks: values are encoded
// one by one, records are packed with zlib and the rotation rule, and the file options can
// bend any header field, cut the file short or append bytes.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testsupport::definitions {

// An encoded value: its type code and the bytes that follow the type word.
struct Value {
  int32_t type = 0;
  std::string bytes;
};

Value Int(int32_t v);
Value Float(float v);
Value Str(const std::string& text);
// A string field of exactly `width` bytes (padded with NULs or cut).
Value PaddedStr(const std::string& text, int32_t width);
Value Array(const std::vector<Value>& elements);

struct Column {
  Column(int32_t type, std::string name, bool key = false, std::optional<Value> defaultValue = std::nullopt,
         int32_t hasDefaultWord = -1)
      : type(type),
        name(std::move(name)),
        key(key),
        defaultValue(std::move(defaultValue)),
        hasDefaultWord(hasDefaultWord)
  {
  }
  int32_t type;
  std::string name;
  bool key;
  std::optional<Value> defaultValue;  // written when set (its bytes only)
  int32_t hasDefaultWord;             // -1: 1 with a default, 0 without
};
// cellsPerRow -1: the size of the first row (rows are written as given).
Value Table(const std::vector<Column>& columns, const std::vector<std::vector<Value>>& rows, int32_t cellsPerRow = -1);

struct Node {
  Node(std::string name, std::optional<Value> value = std::nullopt, std::vector<Node> children = {},
       int32_t hasDefinitionWord = -1)
      : name(std::move(name)),
        value(std::move(value)),
        children(std::move(children)),
        hasDefinitionWord(hasDefinitionWord)
  {
  }
  std::string name;
  std::optional<Value> value;
  std::vector<Node> children;
  int32_t hasDefinitionWord;  // -1: 1 with a value, 0 without
};
Value Tree(const Node& root);

struct Record {
  Record(std::string name, Value value, std::optional<uint32_t> sizeWord = std::nullopt)
      : name(std::move(name)), value(std::move(value)), sizeWord(sizeWord)
  {
  }
  std::string name;
  Value value;
  std::optional<uint32_t> sizeWord;  // default: the bytes after the size word
};

struct FileOptions {
  std::optional<int32_t> count;  // default: the number of records
  int32_t version = 1;
  std::string signature = "EXTF";
  std::string headTag = "HEAD";
  std::optional<uint32_t> headerLength;  // default 12
  std::optional<uint32_t> packedSizeWord;
  std::optional<uint32_t> unpackedSizeWord;
  std::optional<std::string> rawRecords;  // replaces the encoded records
  bool skipRotation = false;
  size_t truncateTo = SIZE_MAX;  // cut the finished file to this many bytes
  std::string trailing;          // appended after the packed data
};

// The records as they are before packing.
std::string EncodeRecords(const std::vector<Record>& records);
std::vector<uint8_t> BuildDefinitionFile(const std::vector<Record>& records, const FileOptions& options = {});

}  // namespace testsupport::definitions

namespace testsupport::definitions {

// Small files for the fuzz seed corpus: one of every value type, and the bent variants
// (truncated, overlong, wrong counts and sizes). Pairs of file name and bytes.
std::vector<std::pair<std::string, std::vector<uint8_t>>> SeedFiles();

}  // namespace testsupport::definitions
