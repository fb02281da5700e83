// write-fuzz-seeds CORPUS_FOLDER [NAME...]: writes the seed corpora (all, or the named
// ones) into CORPUS_FOLDER/<name>, as the test-side writers make them. Run into
// fuzz/corpus it reproduces the committed seeds.
// Exit code 0 on success, 1 with a message on any error.
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>

#include "testsupport/tools/fuzz_seeds/corpora.h"

namespace {

const fuzz_seeds::Corpus* Find(const char* name)
{
  for (const auto& corpus : fuzz_seeds::Corpora())
    if (std::strcmp(corpus.name, name) == 0) return &corpus;
  return nullptr;
}

bool Write(const std::filesystem::path& root, const fuzz_seeds::Corpus& corpus)
{
  std::string error;
  if (testsupport::seeds::WriteSeedCorpus(root / corpus.name, corpus.make(), error)) return true;
  std::fprintf(stderr, "write-fuzz-seeds: %s\n", error.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv)
{
  if (argc < 2) {
    std::fprintf(stderr, "usage: write-fuzz-seeds CORPUS_FOLDER [NAME...]\ncorpora:");
    for (const auto& corpus : fuzz_seeds::Corpora()) std::fprintf(stderr, " %s", corpus.name);
    std::fprintf(stderr, "\n");
    return 1;
  }
  const std::filesystem::path root = argv[1];
  try {
    if (argc == 2) {
      for (const auto& corpus : fuzz_seeds::Corpora())
        if (!Write(root, corpus)) return 1;
      return 0;
    }
    // Check every name before writing any, so a typo writes nothing.
    for (int i = 2; i < argc; ++i)
      if (!Find(argv[i])) {
        std::fprintf(stderr, "write-fuzz-seeds: no corpus named %s\n", argv[i]);
        return 1;
      }
    for (int i = 2; i < argc; ++i)
      if (!Write(root, *Find(argv[i]))) return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "write-fuzz-seeds: %s\n", e.what());
    return 1;
  }
  return 0;
}
