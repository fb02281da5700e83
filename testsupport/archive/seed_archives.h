#pragma once
// Seed inputs of the archive fuzz entries: small archives written by the archive writer,
// whole ones and ones whose entries or counts point past the data.
#include "testsupport/seeds/seed_corpus.h"

namespace testsupport::archive {

// The seed archives in one version (2 or 3).
seeds::SeedFiles ArchiveSeeds(int version);
// The entry-read seeds: the archives of both versions, prefixed "v2_" / "v3_".
seeds::SeedFiles ArchiveEntrySeeds();

}  // namespace testsupport::archive
