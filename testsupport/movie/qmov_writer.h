#pragma once
// Test-side writer of movie files: the container, and picture chunks encoded from explicit
// macroblock descriptions with the canonical code tables (derived here from code lengths,
// independently of the runtime's tables).
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testsupport::movie {

using Bytes = std::vector<uint8_t>;

// Macroblock type flags, as the stream defines them.
enum : int { kIntra = 1, kPattern = 2, kBackward = 4, kForward = 8, kQuant = 16 };

struct Coefficient {
  int run = 0;
  int level = 1;
  bool escape = false;  // force the escape form
};

struct BlockDesc {
  int dcDifferential = 0;                 // intra blocks only
  std::vector<Coefficient> coefficients;  // intra: AC from scan index 1; non-intra: from 0
};

struct MacroBlockDesc {
  int type = kIntra;
  int quantiser = 1;        // written when kQuant is set
  int forward[2] = {0, 0};  // motion deltas (x, y) added to the predictors
  int backward[2] = {0, 0};
  int pattern = 0;          // written when kPattern is set
  bool allSixCode = false;  // write the all-six escape instead of the pattern code
  int skip = 0;             // uncoded macroblocks that follow (P and B pictures)
  std::array<BlockDesc, 6> blocks;
};

struct PictureDesc {
  char type = 'I';  // 'I', 'P' or 'B'
  uint32_t time = 0;
  bool fullPelForward = false;
  int forwardR = 0;
  bool fullPelBackward = false;
  int backwardR = 0;
  std::vector<MacroBlockDesc> macroBlocks;  // coded macroblocks only
};

// The bytes of one picture chunk (without tag and size).
Bytes EncodePicture(const PictureDesc& picture);

struct Chunk {
  std::string tag;  // "IPIC", "PPIC", "BPIC" or anything else
  Bytes bytes;
};

struct MovieDesc {
  uint32_t version = 3;
  uint16_t width = 16;
  uint16_t height = 16;
  std::array<uint8_t, 64> intraMatrix{};
  std::array<uint8_t, 64> nonIntraMatrix{};
  uint32_t duration = 0;
  // (time, number of the picture chunk); the offsets are filled in by the writer.
  std::vector<std::pair<uint32_t, size_t>> index;
  bool thumbnail = false;  // add a "TMNL" chunk
  Bytes sound;
  std::vector<Chunk> chunks;
};

// Matrices of 16 everywhere.
MovieDesc FlatMovie(uint16_t width, uint16_t height);
Bytes WriteMovie(const MovieDesc& movie);
// File offsets of the picture chunks in what WriteMovie writes.
std::vector<uint32_t> ChunkOffsets(const MovieDesc& movie);

// The code of one value of the named table ("I", "P", "B", "skip", "pattern", "motion",
// "lumaDC", "chromaDC", "coefficient" with value run * 256 + level) as a bit string,
// empty when the table has no such value.
std::string CodeOf(const std::string& table, int value);

// Seeds of the container and picture fuzz entry points.
std::vector<std::pair<std::string, Bytes>> SeedMovies();
std::vector<std::pair<std::string, Bytes>> SeedPictures();

}  // namespace testsupport::movie
