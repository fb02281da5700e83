// Fuzz seeds of the compressed "GD" container as save files hold it: a snapshot and a
// group file written by the runtime's own savers, a snapshot with comment lines, and
// containers bent in each header field and in the stream.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "testsupport/fakes/machine_runner.h"
#include "testsupport/seeds/seed_corpus.h"
#include "tests/vm/resume/resume_image_builder.h"
#include "tests/vm/save_groups/group_fixture.h"
#include "vm/memory/memory_file_compress.h"
#include "vm/save/group_loader.h"
#include "vm/save/group_saver.h"
#include "vm/save/resume.h"
#include "vm/save/resume_manager.h"

namespace {

using namespace korv43vm;

// Builds save containers, whole and bent, and feeds each one to the snapshot loader and to the
// group loader. ContainerSeeds runs the savers against a started machine and reads their files
// back as bytes; most of the other entries are copies of the first snapshot with a few bytes
// changed or the end cut off. The test hands the list to CheckSeedCorpus, then loads each entry
// from the machine's folder. A seed's name decides the expected result, so a new seed named
// `snapshot...` or `group...` must load in the matching loader and fail in the other.
const std::string kResumeKey = "KEY1";
const std::string kGroupKey = "KEY";

// A file that can't be opened gives an empty vector, since the stream iterator then starts at its
// end.
std::vector<uint8_t> FileBytes(const std::filesystem::path& path)
{
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The default open mode truncates, so a short seed leaves no tail of a longer one, and the
// temporary stream closes the file at the end of the statement, before a loader opens it.
void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The machine the snapshot seeds are taken of and read against (the fuzz entry point's).
std::unique_ptr<testsupport::MachineRunner> Started()
{
  auto run = std::make_unique<testsupport::MachineRunner>();
  run->SetProgram(resumetest::Listing({}));
  EXPECT_TRUE(run->InitAndRun());
  return run;
}

// A copy of a container with the four bytes at `at` replaced.
std::vector<uint8_t> WithInt(std::vector<uint8_t> container, size_t at, uint32_t value)
{
  std::memcpy(container.data() + at, &value, 4);
  return container;
}

testsupport::SeedFiles ContainerSeeds(testsupport::MachineRunner& run)
{
  const std::string folder = run.Folder().string();
  CResumeManager& store = run.Machine().ResumeStore();
  testsupport::SeedFiles seeds;
  CResume resume;
  EXPECT_TRUE(resume.Save(folder, "seed.sav", run.Machine(), kResumeKey, store));
  // Read now, because the comments are written into this same file next.
  seeds.emplace_back("snapshot.sav", FileBytes(run.Folder() / "seed.sav"));
  EXPECT_TRUE(WriteResumeComments(store, folder, "seed.sav", kResumeKey, {"first", "second"}));
  seeds.emplace_back("snapshot_comments.sav", FileBytes(run.Folder() / "seed.sav"));

  grouptest::Program program;
  grouptest::DeclareSeedProgram(program);
  program.SetSlot("i", 12345);
  program.pages.GetPage(program.Slot("s"))->SetString("text");
  // Row lengths, with an empty row in the middle.
  program.SetRows(program.Slot("grid"), {3, 0, 1});
  CMemoryFileCompress compress;
  EXPECT_TRUE(compress.Init());
  CGlobalSaver saver(compress);
  int32_t count = 0;
  const std::string groupPath = (run.Folder() / "seed.grp").string();
  EXPECT_TRUE(saver.Save(kGroupKey, groupPath, count, program.View(), program.pages));
  seeds.emplace_back("group.sav", FileBytes(groupPath));
  EXPECT_TRUE(saver.WriteLog(kGroupKey, groupPath, "log text"));
  seeds.emplace_back("group_logged.sav", FileBytes(groupPath));

  // A copy of the plain snapshot, the first entry added; its stream starts at byte 8, after the
  // size in bytes 4 to 7.
  const std::vector<uint8_t> whole = seeds.front().second;
  std::vector<uint8_t> format = whole;
  format[3] = 2;
  seeds.emplace_back("format_byte.sav", format);
  uint32_t stored = 0;
  std::memcpy(&stored, whole.data() + 4, 4);
  // The stream stays as it was, so a size that is off by one in either direction no longer fits
  // it.
  seeds.emplace_back("size_larger.sav", WithInt(whole, 4, stored + 1));
  seeds.emplace_back("size_smaller.sav", WithInt(whole, 4, stored - 1));
  // Read as a signed 32-bit int this is the lowest value; the next seed uses the highest.
  seeds.emplace_back("size_negative.sav", WithInt(whole, 4, 0x80000000u));
  seeds.emplace_back("size_beyond_ratio.sav", WithInt(whole, 4, 0x7FFFFFFFu));
  seeds.emplace_back("stream_cut.sav", std::vector<uint8_t>(whole.begin(), whole.begin() + whole.size() / 2));
  seeds.emplace_back("header_only.sav", std::vector<uint8_t>(whole.begin(), whole.begin() + 8));
  seeds.emplace_back("not_a_container.sav", testsupport::SeedBytes("RSM\0plain image"));
  return seeds;
}

TEST(ContainerSeeds, MatchTheWritersAndOnlyWholeOnesLoad)
{
  auto run = Started();
  const testsupport::SeedFiles seeds = ContainerSeeds(*run);
  EXPECT_EQ(testsupport::CheckSeedCorpus("save_container", seeds), std::vector<std::string>{});

  const std::string folder = run->Folder().string();
  CMemoryFileCompress compress;
  ASSERT_TRUE(compress.Init());
  for (const auto& [name, bytes] : seeds) {
    SCOPED_TRACE(name);
    WriteBytes(run->Folder() / "in.sav", bytes);
    CResume resume;
    EXPECT_EQ(resume.Load(folder, "in.sav", run->Machine(), kResumeKey, run->Machine().ResumeStore()),
              name.starts_with("snapshot"));
    // A fresh program for each seed, so the value checked below can't be left over from an earlier
    // one.
    grouptest::Program program;
    grouptest::DeclareSeedProgram(program);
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
