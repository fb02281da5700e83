#pragma once
// The seed corpora the write-fuzz-seeds tool writes, each made by its writer.
#include <vector>

#include "testsupport/seeds/seed_corpus.h"

namespace fuzz_seeds {

struct Corpus {
  const char* name;  // the folder under fuzz/corpus
  testsupport::seeds::SeedFiles (*make)();
};

const std::vector<Corpus>& Corpora();

testsupport::seeds::SeedFiles MachineCodeSeeds();

}  // namespace fuzz_seeds
