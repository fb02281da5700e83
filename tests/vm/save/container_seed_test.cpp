// Fuzz seeds of the compressed "GD" container as save files hold it: a snapshot and a
// group file written by the runtime's own savers, a snapshot with comment lines, and
// containers bent in each header field and in the stream.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "testsupport/fakes/group_fixture.h"
#include "testsupport/fakes/machine_seeds.h"
#include "testsupport/seeds/seed_corpus.h"
#include "vm/memory/memory_file_compress.h"
#include "vm/save/group_loader.h"
#include "vm/save/resume.h"

namespace {

using namespace korv43vm;

const std::string kResumeKey = testsupport::fakes::kSnapshotSeedKey;
const std::string kGroupKey = testsupport::fakes::kGroupSeedKey;

void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST(ContainerSeeds, MatchTheWritersAndOnlyWholeOnesLoad)
{
  auto run = testsupport::fakes::StartedSeedMachine();
  const testsupport::seeds::SeedFiles seeds = testsupport::fakes::SaveContainerSeeds(*run);
  EXPECT_EQ(testsupport::seeds::CheckSeedCorpus("save_container", seeds), std::vector<std::string>{});

  const std::string folder = run->Folder().string();
  CMemoryFileCompress compress;
  ASSERT_TRUE(compress.Init());
  for (const auto& [name, bytes] : seeds) {
    SCOPED_TRACE(name);
    WriteBytes(run->Folder() / "in.sav", bytes);
    CResume resume;
    EXPECT_EQ(resume.Load(folder, "in.sav", run->Machine(), kResumeKey, run->Machine().ResumeStore()),
              name.starts_with("snapshot"));
    testsupport::fakes::Program program;
    testsupport::fakes::DeclareSeedProgram(program);
    CGlobalLoader loader(compress);
    int32_t count = 0;
    EXPECT_EQ(loader.Load(kGroupKey, (run->Folder() / "in.sav").string(), count, program.View(), program.pages),
              name.starts_with("group"));
    if (name == "group.sav") {
      EXPECT_EQ(program.SlotOf(program.pages.GlobalPageNumber(), program.Index("i")), 12345);
    }
  }
}

}  // namespace
