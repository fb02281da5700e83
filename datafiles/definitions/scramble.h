#pragma once
// Definition names and values never sit in memory in their plain form: every stored int,
// float bit pattern and text is XORed with one key byte and every read undoes it. Maps keyed
// by a name use the scrambled bytes, so their order is the order of those bytes.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace exfile {

inline constexpr uint8_t kValueKeyByte = 0xA5;
inline constexpr uint32_t kValueKey = 0x01010101u * kValueKeyByte;

inline int32_t ScrambleInt(int32_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value) ^ kValueKey); }

// XOR of the IEEE bit pattern; its own inverse.
float ScrambleFloat(float value);

// XORs each whole group of four bytes from the start; the last size % 4 bytes stay as they
// are. Its own inverse.
std::string ScrambleString(std::string_view text);
void ScrambleInPlace(char* text, size_t size);

// Hashes scrambled names, letting maps keyed by std::string be searched with a view.
struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

}  // namespace exfile
