// Writes the group file fuzz seeds when BRENVIK_WRITE_GROUP_CORPUS names a folder;
// otherwise checks that every seed still loads (or fails) as meant. The program matches
// the one the fuzz entry point loads into.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/window/message_box.h"
#include "shell/notices/user_notices.h"
#include "tests/vm/save_groups/group_fixture.h"
#include "tests/vm/save_groups/group_writer.h"
#include "vm/memory/memory_file_compress.h"
#include "vm/save/group_loader.h"
#include "vm/save/group_saver.h"
#include "vm/machine/notices.h"

namespace {

using namespace korv43vm;
using grouptest::Program;

const std::string kKey = "KEY";

void Declare(Program& p) { grouptest::DeclareSeedProgram(p); }

std::map<std::string, std::vector<uint8_t>> Seeds()
{
  CMemoryFileCompress compress;
  compress.Init();
  Program p;
  Declare(p);
  p.SetSlot("i", 12345);
  p.pages.GetPage(p.Slot("s"))->SetString("text");
  p.SetRows(p.Slot("grid"), {3, 5, 0});
  int32_t two = 2;
  p.PageOf("names")->AllocArray(1, &two, false);
  p.pages.GetPage(p.SlotOf(p.Slot("names"), 0))->SetString("n0");
  p.PageOf("things")->AllocArray(1, &two, false);
  // Slot 0 of o holds the page number of a nested page. Its slot 0 gets 8 and its slot 2 a
  // two-element array, so the save has to follow pages within pages.
  const int32_t inner = p.SlotOf(p.Slot("o"), 0);
  p.pages.SetSlot(inner, 0, 8);
  p.pages.GetPage(p.SlotOf(inner, 2))->AllocArray(1, &two, false);
  p.PageOf("flags")->AllocArray(1, &two, false);

  CGlobalSaver saver(compress);
  std::map<std::string, std::vector<uint8_t>> seeds;
  int32_t count = 0;
  saver.SaveToMemory(kKey, seeds["full.grp"], count, p.View(), p.pages);

  // AllocArray on a page takes the outermost size last: this gives two outer elements and leaves
  // the inner levels empty for the loops to fill.
  int32_t top[3] = {0, 0, 2};
  p.PageOf("grid")->FreeArray();
  p.PageOf("grid")->AllocArray(3, top, false);
  // Each row gets its own length. For i = 0 the inner lengths are {2}; for i = 1 they are {2, 3},
  // which is what the test reads back from element 1.
  for (int32_t i = 0; i < 2; ++i) {
    int32_t sizes[2] = {0, i + 1};
    p.pages.GetPage(p.SlotOf(p.Slot("grid"), i))->AllocArray(2, sizes, false);
    for (int32_t j = 0; j <= i; ++j) {
      int32_t n = j + 2;
      p.pages.GetPage(p.SlotOf(p.SlotOf(p.Slot("grid"), i), j))->AllocArray(1, &n, false);
    }
  }
  saver.SaveToMemory(kKey, seeds["shaped.grp"], count, p.View(), p.pages);

  // The log is written into the image in place, so it goes into a copy and full.grp stays as
  // saved.
  seeds["logged.grp"] = seeds["full.grp"];
  CGlobalSaver::WriteLogToImage(kKey, seeds["logged.grp"], "log text", "seed");
  seeds["version7.grp"] = grouptest::AsVersion7(seeds["full.grp"], kKey);
  // This reference stays valid while more seeds are added, because inserting into a std::map
  // doesn't move its other elements.
  const auto& full = seeds["full.grp"];
  seeds["truncated.grp"].assign(full.begin(), full.begin() + std::ptrdiff_t(full.size() / 2));
  seeds["huge_count.grp"] = full;
  // Overwrites one integer with the largest int32_t. With the three-byte key the offset is 3 + 1 +
  // 44 = 48, so it moves with the key length.
  grouptest::PutInt(seeds["huge_count.grp"], kKey.size() + 1 + 4 * 11, 0x7FFFFFFF);
  // The group settings are made last because the saver is shared, and the earlier saves must run
  // without them.
  saver.SetGroupName("none");
  saver.SetByGroup(true);
  saver.SaveToMemory(kKey, seeds["empty_group.grp"], count, p.View(), p.pages);
  return seeds;
}

TEST(GroupSeeds, WholeSeedsLoadAndBrokenOnesFail)
{
  platform::window::RecordingMessageBoxSink sink;
  platform::window::ScopedMessageBoxSink scoped(&sink);
  korv43vm::notices::CScope notices(&usernotice::UserNotices());
  const auto seeds = Seeds();
  // Writing the files doesn't replace the check: the same seeds are loaded below either way.
  if (const char* dir = std::getenv("BRENVIK_WRITE_GROUP_CORPUS")) {
    std::filesystem::create_directories(dir);
    for (const auto& [name, bytes] : seeds)
      std::ofstream(std::filesystem::path(dir) / name, std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  CMemoryFileCompress compress;
  ASSERT_TRUE(compress.Init());
  for (const auto& [name, bytes] : seeds) {
    Program p;
    Declare(p);
    CGlobalLoader loader(compress);
    int32_t count = 0;
    const bool ok = loader.LoadFromMemory(kKey, bytes.data(), bytes.size(), name, count, p.View(), p.pages);
    EXPECT_EQ(ok, name != "truncated.grp" && name != "huge_count.grp") << name;
    if (name == "full.grp") {
      EXPECT_EQ(p.Slot("i"), 12345);
      EXPECT_EQ(p.Rows(p.Slot("grid")), (std::vector<int32_t>{3, 5, 0}));
    }
    if (name == "shaped.grp") {
      EXPECT_EQ(p.Rows(p.SlotOf(p.Slot("grid"), 1)), (std::vector<int32_t>{2, 3}));
    }
  }
  EXPECT_TRUE(sink.shown.empty());
}

}  // namespace
