#pragma once
// Fuzz seeds that need a running machine or the runtime's own savers: resume snapshot
// images, group files, the compressed save containers, and the folder settings files.
#include <memory>

#include "testsupport/fakes/machine_runner.h"
#include "testsupport/seeds/seed_corpus.h"

namespace testsupport::fakes {

// Keys the snapshot and group seeds are written with; the fuzz entries use the same.
inline constexpr const char* kSnapshotSeedKey = "KEY1";
inline constexpr const char* kGroupSeedKey = "KEY";

// The machine the snapshot seeds are taken of and read against (the fuzz entries'):
// the resume test program, started.
std::unique_ptr<MachineRunner> StartedSeedMachine();

// "resume_snapshot": uncompressed snapshot images in several layout versions.
seeds::SeedFiles ResumeSnapshotSeeds(MachineRunner& run);
// "global_group": group images of testsupport::fakes::DeclareSeedProgram, whole and damaged.
seeds::SeedFiles GlobalGroupSeeds();
// "save_container": snapshot and group files as the savers write them, and containers
// bent in each header field and in the stream.
seeds::SeedFiles SaveContainerSeeds(MachineRunner& run);
// "save_folder_setting" and "screenshot_settings", each with damaged variants.
seeds::SeedFiles SaveFolderSeeds();
seeds::SeedFiles ScreenshotSeeds();

}  // namespace testsupport::fakes
