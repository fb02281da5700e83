#pragma once
// Writes debug-information files ("WDBG") for tests and fuzz seeds, from the format
// itself. The body can be written from records or handed in raw, and the header fields
// can be overridden, so tests build broken files as easily as good ones.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport::debuginfo {

using Bytes = std::vector<uint8_t>;

inline constexpr uint32_t kNoCode = 0xFFFFFFFFu;

struct ObjectType {
  uint32_t code = 0;
  uint32_t structIndex = 0;
  std::string name;
};

struct Variable {
  ObjectType type;
  std::string name;
  bool hasValue = false;  // writes flag 1 and the values
  int32_t intValue = 0;
  float floatValue = 0.0f;
  std::string stringValue;
  std::string textD;
  std::string textE;
};

struct Function {
  uint32_t valueA = 0;
  std::string name;
  ObjectType returnType;
  std::vector<Variable> variables;
  std::string textB;
  uint32_t valueC = 0;
};

struct Struct {
  std::string name;
  std::string text;
  uint32_t value = 0;
  std::vector<Function> members;
};

struct Constant {
  std::string name;
  ObjectType type;
  int32_t intValue = 0;
  float floatValue = 0.0f;
  std::string stringValue;
  std::string text;
  uint32_t value = 0;
};

struct VarSource {
  uint32_t a = 0;
  std::string name;
  uint32_t b = 0, c = 0, d = 0, e = 0, f = 0;
  ObjectType type;
  uint32_t g = 0;
  // Written only when the chunk version is 1 or more.
  uint32_t h = 0, i = 0;
  float j = 0.0f;
  std::string k;
};

struct Source {
  std::string name;
  std::string text;
};

struct DebugInfo {
  uint32_t version = 4;  // 3 has no constant section
  std::vector<std::vector<uint32_t>> addressMaps;
  std::vector<Source> sources;
  std::vector<Function> functions;
  std::vector<Struct> structs;
  std::vector<Constant> constants;
  uint32_t varSourceVersion = 1;
  std::vector<std::vector<VarSource>> varSourceLists;
};

// Header fields; unset ones get their correct values.
struct FileOptions {
  std::string signature = "WDBG";
  std::optional<uint32_t> version;  // default: the info's version
  std::string keyTag = "KEYC";
  uint32_t key = 0;
  std::optional<uint32_t> packedSize;
  std::optional<uint32_t> unpackedSize;
  std::optional<size_t> truncateTo;  // cut the whole file to this many bytes
};

// The uncompressed body of the records.
Bytes EncodeBody(const DebugInfo& info);
// Header and compressed body.
Bytes WrapBody(const Bytes& body, uint32_t version, const FileOptions& options = {});
Bytes WriteDebugFile(const DebugInfo& info, const FileOptions& options = {});

// A small file of every record kind, used by the tests and the seeds.
DebugInfo SampleInfo();
// The fuzz seed corpus: the sample, a version-3 file, and bent variants.
std::vector<std::pair<std::string, Bytes>> SeedFiles();

}  // namespace testsupport::debuginfo
