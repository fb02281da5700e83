#pragma once
// Writers of the picture files the decoders read, every variant and a few damaged ones.
// Each writes what the format says from a Picture, independently of the runtime's code.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "testsupport/writers/picture.h"

namespace testsupport::writers {

struct BmpOptions {
  int bitsPerPixel = 24;         // 8 (index = the picture's alpha), 24, 32 (fourth byte = alpha)
  uint32_t infoHeaderSize = 40;  // 108 or 124 put the rows later
  uint32_t compression = 0;
  int32_t colorsUsed = 0;                   // 8 bits: palette entries written (0 means 256)
  bool topDown = false;                     // a negative height, rows top first
  std::optional<uint32_t> dataOffsetField;  // what byte 10 says; default the real offset
};
std::vector<uint8_t> WriteBmp(const Picture& picture, const BmpOptions& options = {});

struct TgaOptions {
  int imageType = 2;               // 2 raw, 10 run-length
  int depth = 32;                  // 24 or 32
  bool topLeftDescriptor = false;  // says top-left origin; the rows stay bottom-up
  bool footer = true;              // the TGA 2.0 footer
  bool packetsCrossRows = false;   // run-length packets over the whole picture at once
};
std::vector<uint8_t> WriteTga(const Picture& picture, const TgaOptions& options = {});

struct QntOptions {
  int version = 2;  // 0, 1, 2 (others are written as given)
  bool color = true;
  bool alpha = true;
  int32_t bitsPerPixel = 24;
  int32_t offsetX = 0;
  int32_t offsetY = 0;
  int32_t headerSize = 68;  // versions 1 and 2; version 0 always 48
  int extraInflated = 0;    // bytes appended to each plane set before packing (inflates long)
  int missingInflated = 0;  // bytes dropped from the end before packing (inflates short)
  std::optional<int32_t> widthField, heightField, colorSizeField, alphaSizeField;
};
std::vector<uint8_t> WriteQnt(const Picture& picture, const QntOptions& options = {});

struct PngOptions {
  int colorType = 6;  // 0 grey (from alpha), 2 RGB, 3 palette (index from alpha), 4 grey+alpha, 6 RGBA
  int bitDepth = 8;   // 16: each byte doubled; below 8: the sample's top bits
  bool interlaced = false;
};
std::vector<uint8_t> WritePng(const Picture& picture, const PngOptions& options = {});

// The first n bytes.
std::vector<uint8_t> Truncated(std::vector<uint8_t> bytes, size_t n);

}  // namespace testsupport::writers
