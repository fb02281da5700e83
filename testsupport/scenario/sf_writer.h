#pragma once
// Writes compiled scenario functions ("SF  " entries) for tests, fuzz seeds and
// benchmarks, from the format itself. Texts are given plainly; the writer builds the
// character map in the order it meets each byte (attributes first, then statements).
// Overrides let a test build broken shapes.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testsupport::scenario {

struct SfArgument {
  bool minus = false;
  std::string text;
  int kind = 0;
};

struct SfStatement {
  int type = 1;  // stored as given, 0 and 6 included
  std::string source;
  std::string name;   // call or if
  std::string text;   // message text or the if's string argument
  int32_t value = 0;  // if
  bool open = true;   // block
  std::vector<SfArgument> arguments;
  // Written instead of the source text's indexes.
  std::optional<std::vector<int>> rawSource;
};

struct SfFunction {
  std::vector<std::pair<std::string, std::string>> attributes;
  std::vector<SfStatement> statements;
};

struct SfOptions {
  char tag[4] = {'S', 'F', ' ', ' '};
  uint32_t version = 1;
  // Added to the body size written as the unpacked size.
  int64_t unpackedSizeDelta = 0;
  // The body is cut to this many bytes before it is packed.
  std::optional<size_t> bodySize;
  // A byte of the zlib stream past its header is flipped.
  bool damageStream = false;
};

// The body bit stream alone (before packing).
std::vector<uint8_t> WriteSfBody(const SfFunction& function);
// The whole entry.
std::vector<uint8_t> WriteSfEntry(const SfFunction& function, const SfOptions& options = {});

// Statements as the parser would make them from «Name(args);», «'text'», «if (F(“a”) == n)»,
// «{» and «}».
SfStatement SfCall(std::string name, std::vector<SfArgument> arguments);
SfStatement SfMessage(std::string text);
SfStatement SfIf(std::string name, std::string argument, int32_t value);
SfStatement SfBlock(bool open);

}  // namespace testsupport::scenario
