#pragma once
// Seed inputs of the program-image fuzz entry: whole image files (starting "OR2") and
// raw bodies (anything else, which the entry compresses and wraps itself), good and
// broken, each with whether the loader should accept it.

#include <string>
#include <vector>

#include "testsupport/wex/byte_writer.h"

namespace testsupport::wex {

struct SeedImage {
  std::string name;
  Bytes bytes;
  bool loads;
};

// A program using every chunk kind, as a listing.
extern const char* const kEveryChunkListing;

std::vector<SeedImage> ProgramImageSeeds();

}  // namespace testsupport::wex
