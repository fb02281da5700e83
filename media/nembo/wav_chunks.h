#pragma once
// Pieces of the RIFF WAVE layout shared by the memory and file readers.
#include <cstdint>

#include "foundation/fileimage/byte_reader.h"
#include "media/nembo/wave_format.h"

namespace nembo::wav {

inline constexpr uint32_t kHeaderBytes = 12;      // "RIFF", size, "WAVE"
inline constexpr uint32_t kChunkHeaderBytes = 8;  // id, size
inline constexpr uint32_t kFmtBytes = 16;         // the only "fmt " size accepted

// Checks "RIFF", any size, "WAVE".
bool ReadRiffHeader(fileimage::CByteReader& reader);
// The 16 bytes of a "fmt " body into the format.
bool ReadFmtBody(fileimage::CByteReader& reader, CWaveFormat& format);
bool IsId(const uint8_t* id, const char (&name)[5]);

}  // namespace nembo::wav
