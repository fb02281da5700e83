/*
 * Builds seed files by producing valid data first and then bending copies of it. Snapshot images
 * come from OldImage, group images from a CGlobalSaver over a filled test program, and containers
 * from files that the savers write into the runner's folder and that are read back.
 * StartedSeedMachine supplies the runner that the two snapshot functions take. A failed step
 * checked by Require throws, so no partial seed set is returned.
 */
#include "testsupport/fakes/machine_seeds.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

#include "testsupport/fakes/group_fixture.h"
#include "testsupport/fakes/group_writer.h"
#include "testsupport/fakes/old_snapshots.h"
#include "testsupport/fakes/resume_image_builder.h"
#include "vm/memory/memory_file_compress.h"
#include "vm/save/group_saver.h"
#include "vm/save/resume.h"
#include "vm/save/resume_manager.h"

namespace testsupport::fakes {
namespace {

using namespace korv43vm;

void Require(bool ok, const char* what)
{
  if (!ok) throw std::runtime_error(std::string("seed writer: ") + what + " failed");
}

std::vector<uint8_t> FileBytes(const std::filesystem::path& path)
{
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A copy of a container with the four bytes at `at` replaced.
std::vector<uint8_t> WithInt(std::vector<uint8_t> container, size_t at, uint32_t value)
{
  std::memcpy(container.data() + at, &value, 4);
  return container;
}

}  // namespace

std::unique_ptr<MachineRunner> StartedSeedMachine()
{
  auto run = std::make_unique<MachineRunner>();
  // The default shape includes both main and helper, the two functions OldImage looks up by name.
  run->SetProgram(testsupport::fakes::Listing({}));
  Require(run->InitAndRun(), "starting the seed machine");
  return run;
}

seeds::SeedFiles ResumeSnapshotSeeds(MachineRunner& run)
{
  seeds::SeedFiles seeds;
  // Between neighbours in this list OldImage changes its layout: reference counts come in by 3,
  // function and type names by 5, comments and the function name table by 8, page serials by 11.
  for (int32_t version : {0, 3, 5, 8, 11}) {
    std::string name = "v";
    name += std::to_string(version);
    name += ".bin";
    seeds.emplace_back(name, testsupport::fakes::OldImage(run.Machine(), version, kSnapshotSeedKey));
  }
  return seeds;
}

seeds::SeedFiles GlobalGroupSeeds()
{
  const std::string key = kGroupSeedKey;
  CMemoryFileCompress compress;
  Require(compress.Init(), "the compressor");
  testsupport::fakes::Program p;
  testsupport::fakes::DeclareSeedProgram(p);
  p.SetSlot("i", 12345);
  p.pages.GetPage(p.Slot("s"))->SetString("text");
  p.SetRows(p.Slot("grid"), {3, 5, 0});
  int32_t two = 2;
  p.PageOf("names")->AllocArray(1, &two, false);
  p.pages.GetPage(p.SlotOf(p.Slot("names"), 0))->SetString("n0");
  p.PageOf("things")->AllocArray(1, &two, false);
  const int32_t inner = p.SlotOf(p.Slot("o"), 0);
  p.pages.SetSlot(inner, 0, 8);
  p.pages.GetPage(p.SlotOf(inner, 2))->AllocArray(1, &two, false);
  p.PageOf("flags")->AllocArray(1, &two, false);

  CGlobalSaver saver(compress);
  std::map<std::string, std::vector<uint8_t>> seeds;
  int32_t count = 0;
  saver.SaveToMemory(key, seeds["full.grp"], count, p.View(), p.pages);

  // Sizes run from the innermost level to the outermost, so this makes two outer elements and
  // leaves the inner levels to the loops. Element i gets i + 1 arrays and array j gets j + 2
  // cells: the first holds lengths {2}, the second {2, 3}, seven cells in all. Such uneven lengths
  // cannot be described by one size per level.
  int32_t top[3] = {0, 0, 2};
  p.PageOf("grid")->FreeArray();
  p.PageOf("grid")->AllocArray(3, top, false);
  for (int32_t i = 0; i < 2; ++i) {
    int32_t sizes[2] = {0, i + 1};
    p.pages.GetPage(p.SlotOf(p.Slot("grid"), i))->AllocArray(2, sizes, false);
    for (int32_t j = 0; j <= i; ++j) {
      int32_t n = j + 2;
      p.pages.GetPage(p.SlotOf(p.SlotOf(p.Slot("grid"), i), j))->AllocArray(1, &n, false);
    }
  }
  saver.SaveToMemory(key, seeds["shaped.grp"], count, p.View(), p.pages);

  // The log goes into a copy, because full.grp is still the source of the seeds below.
  seeds["logged.grp"] = seeds["full.grp"];
  CGlobalSaver::WriteLogToImage(key, seeds["logged.grp"], "log text", "seed");
  seeds["version7.grp"] = testsupport::fakes::AsVersion7(seeds["full.grp"], key);
  // This reference stays valid while the lines below add entries, since inserting into a std::map
  // does not move existing elements.
  const auto& full = seeds["full.grp"];
  seeds["truncated.grp"].assign(full.begin(), full.begin() + std::ptrdiff_t(full.size() / 2));
  seeds["huge_count.grp"] = full;
  // Overwrites header field 11. With the key "KEY" the header starts at 4, so the field is at 4 +
  // 44 = 48.
  testsupport::fakes::PutInt(seeds["huge_count.grp"], key.size() + 1 + 4 * 11, 0x7FFFFFFF);
  // The group settings stay on the saver, so this save comes after the ones meant to cover the
  // whole program.
  saver.SetGroupName("none");
  saver.SetByGroup(true);
  saver.SaveToMemory(key, seeds["empty_group.grp"], count, p.View(), p.pages);
  return {seeds.begin(), seeds.end()};
}

seeds::SeedFiles SaveContainerSeeds(MachineRunner& run)
{
  const std::string folder = run.Folder().string();
  CResumeManager& store = run.Machine().ResumeStore();
  seeds::SeedFiles seeds;
  CResume resume;
  Require(resume.Save(folder, "seed.sav", run.Machine(), kSnapshotSeedKey, store), "saving the snapshot");
  // Read now, because writing the comments changes the same seed.sav. The group file below is
  // likewise read once before and once after its log is written.
  seeds.emplace_back("snapshot.sav", FileBytes(run.Folder() / "seed.sav"));
  Require(WriteResumeComments(store, folder, "seed.sav", kSnapshotSeedKey, {"first", "second"}),
          "writing the comments");
  seeds.emplace_back("snapshot_comments.sav", FileBytes(run.Folder() / "seed.sav"));

  testsupport::fakes::Program program;
  testsupport::fakes::DeclareSeedProgram(program);
  program.SetSlot("i", 12345);
  program.pages.GetPage(program.Slot("s"))->SetString("text");
  program.SetRows(program.Slot("grid"), {3, 0, 1});
  CMemoryFileCompress compress;
  Require(compress.Init(), "the compressor");
  CGlobalSaver saver(compress);
  int32_t count = 0;
  const std::string groupPath = (run.Folder() / "seed.grp").string();
  Require(saver.Save(kGroupSeedKey, groupPath, count, program.View(), program.pages), "saving the group");
  seeds.emplace_back("group.sav", FileBytes(groupPath));
  Require(saver.WriteLog(kGroupSeedKey, groupPath, "log text"), "writing the log");
  seeds.emplace_back("group_logged.sav", FileBytes(groupPath));

  // A copy and not a reference, as adding further seeds may move the stored elements.
  const std::vector<uint8_t> whole = seeds.front().second;
  std::vector<uint8_t> format = whole;
  // The container header is 8 bytes: the format byte at offset 3, the stored size at 4 to 7, then
  // the stream. Each seed below changes one of these and leaves the rest as saved.
  format[3] = 2;
  seeds.emplace_back("format_byte.sav", format);
  // The true size is needed to miss it by exactly one in either direction. The two fixed values
  // after that are the lowest and the highest a signed 32-bit size can take.
  uint32_t stored = 0;
  std::memcpy(&stored, whole.data() + 4, 4);
  seeds.emplace_back("size_larger.sav", WithInt(whole, 4, stored + 1));
  seeds.emplace_back("size_smaller.sav", WithInt(whole, 4, stored - 1));
  seeds.emplace_back("size_negative.sav", WithInt(whole, 4, 0x80000000u));
  seeds.emplace_back("size_beyond_ratio.sav", WithInt(whole, 4, 0x7FFFFFFFu));
  seeds.emplace_back("stream_cut.sav", std::vector<uint8_t>(whole.begin(), whole.begin() + whole.size() / 2));
  seeds.emplace_back("header_only.sav", std::vector<uint8_t>(whole.begin(), whole.begin() + 8));
  // Begins like the uncompressed image that ImageBuilder::Header writes, with no container header
  // in front.
  seeds.emplace_back("not_a_container.sav", seeds::SeedBytes("RSM\0plain image"));
  return seeds;
}

}  // namespace testsupport::fakes
