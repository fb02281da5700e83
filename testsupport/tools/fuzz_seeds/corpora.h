#pragma once
// The seed corpora the write-fuzz-seeds tool writes, each made by its writer.
#include <vector>

#include "testsupport/seeds/seed_corpus.h"

namespace fuzzseeds {

struct Corpus {
  const char* name;  // the folder under fuzz/corpus
  testsupport::SeedFiles (*make)();
};

const std::vector<Corpus>& Corpora();

testsupport::SeedFiles MachineCodeSeeds();

}  // namespace fuzzseeds
