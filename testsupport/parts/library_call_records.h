#pragma once
// "PartsEngine" call records, as the library's fuzz entry point reads them: one record per
// call, repeated to the end of the input: int32 function number, one byte argument count,
// then each argument as one kind byte and its value: 'i' int32, 'f' float, 'b' one byte,
// 's' zero-terminated text, 'I' int32 (a reference int starting at that value), 'A' one
// byte count and that many int32 (an int array); any other kind byte is an argument
// record with no value.
#include <cstdint>
#include <string>
#include <vector>

#include "testsupport/seeds/seed_corpus.h"

namespace testsupport::parts {

struct CallArgument {
  char kind = 'i';
  int32_t value = 0;
  float number = 0.0f;
  std::string text;
  std::vector<int32_t> ints;
};

struct LibraryCall {
  int32_t number = 0;
  std::vector<CallArgument> arguments;
};

std::vector<uint8_t> LibraryCallRecords(const std::vector<LibraryCall>& calls);

// Parts made and read, controllers pushed and popped, a frame, messages, numbers outside
// the table, states outside 0-3, texts and arrays.
testsupport::seeds::SeedFiles PartsLibraryCallSeeds();

}  // namespace testsupport::parts
