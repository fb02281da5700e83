#pragma once
// The difference-picture layout shared by the reader and the test-side writer: three
// chunks ("dcf " header, "dfdl" tile flags, "dcgd" picture), each a 4-byte tag, a u32
// body size and the body. Stored files rely on these values: never change them.
#include <cstdint>

namespace cgmanager::dcf {

inline constexpr char kHeaderTag[4] = {'d', 'c', 'f', ' '};
inline constexpr char kFlagsTag[4] = {'d', 'f', 'd', 'l'};
inline constexpr char kPictureTag[4] = {'d', 'c', 'g', 'd'};

inline constexpr uint32_t kVersion = 1;
inline constexpr int kTileSide = 16;

// The base-picture name is stored with each byte rotated left by an amount that depends
// only on the name's length; the reader rotates right.
inline constexpr unsigned NameRotation(uint32_t length) { return length % 7 + 1; }

inline constexpr uint8_t RotateLeft(uint8_t b, unsigned n) { return static_cast<uint8_t>((b << n) | (b >> (8 - n))); }
inline constexpr uint8_t RotateRight(uint8_t b, unsigned n) { return static_cast<uint8_t>((b >> n) | (b << (8 - n))); }

}  // namespace cgmanager::dcf
