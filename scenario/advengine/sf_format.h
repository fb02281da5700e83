#pragma once
// Constants of compiled scenario functions ("SF  " entries of the scenario archive).
// Stored entries rely on every value here; runtime and test-side writers take them from
// this header only.
#include <cstddef>
#include <cstdint>

namespace advengine::sf {

inline constexpr char kTag[4] = {'S', 'F', ' ', ' '};
inline constexpr uint32_t kVersion = 1;
inline constexpr size_t kHeaderSize = 16;  // tag, version, packed size, unpacked size

inline constexpr int kLeadingFillerBits = 6;
inline constexpr int kAttributeCountBits = 5;
inline constexpr int kStatementTypeBits = 5;
inline constexpr int kArgumentKindBits = 5;

// Filler bits written by a writer are all 0; readers skip them whatever they hold.
inline constexpr unsigned kWrittenFiller = 0;

}  // namespace advengine::sf
