// The group file fuzz seeds (written by write-fuzz-seeds) match the writer and still
// load, or fail, as meant. The program matches the one the fuzz entry point loads into.
#include <gtest/gtest.h>

#include "platform/window/message_box.h"
#include "services/usernotice/user_notices.h"
#include "testsupport/fakes/group_fixture.h"
#include "testsupport/fakes/machine_seeds.h"
#include "vm/machine/notices.h"
#include "vm/memory/memory_file_compress.h"
#include "vm/save/group_loader.h"

namespace {

using namespace korv43vm;
using testsupport::fakes::Program;

const std::string kSeedKey = testsupport::fakes::kGroupSeedKey;

void Declare(Program& p) { testsupport::fakes::DeclareSeedProgram(p); }

TEST(GroupSeeds, WholeSeedsLoadAndBrokenOnesFail)
{
  // The sink is declared before the scope that points at it, so it is destroyed after that scope
  // ends.
  platform::window::RecordingMessageBoxSink sink;
  platform::window::ScopedMessageBoxSink scoped(&sink);
  korv43vm::notices::CScope notices(&usernotice::UserNotices());
  const testsupport::seeds::SeedFiles seeds = testsupport::fakes::GlobalGroupSeeds();
  // An empty list means no mismatch was reported. EXPECT lets the load checks below run on the
  // freshly built seeds even when this one fails.
  EXPECT_EQ(testsupport::seeds::CheckSeedCorpus("global_group", seeds), std::vector<std::string>{});
  CMemoryFileCompress compress;
  ASSERT_TRUE(compress.Init());
  for (const auto& [name, bytes] : seeds) {
    // A new program for each seed, so values loaded from one file can't satisfy the checks of the
    // next.
    Program p;
    Declare(p);
    CGlobalLoader loader(compress);
    int32_t count = 0;
    const bool ok = loader.LoadFromMemory(kSeedKey, bytes.data(), bytes.size(), name, count, p.View(), p.pages);
    EXPECT_EQ(ok, name != "truncated.grp" && name != "huge_count.grp") << name;
    if (name == "full.grp") {
      EXPECT_EQ(p.Slot("i"), 12345);
      EXPECT_EQ(p.Rows(p.Slot("grid")), (std::vector<int32_t>{3, 5, 0}));
    }
    // Here grid has one more dimension than in full.grp, so the rows are read from its element 1.
    if (name == "shaped.grp") {
      EXPECT_EQ(p.Rows(p.SlotOf(p.Slot("grid"), 1)), (std::vector<int32_t>{2, 3}));
    }
  }
  // The two failing loads must also stay silent: they report through the return value, with no
  // message box.
  EXPECT_TRUE(sink.shown.empty());
}

}  // namespace
