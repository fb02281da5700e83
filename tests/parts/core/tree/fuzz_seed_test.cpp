// The fuzz seeds are files made by the test-side writer (written by write-fuzz-seeds).
#include <gtest/gtest.h>

#include <map>

#include "parts/core/tree/controller_stack.h"
#include "parts/core/tree/message_list.h"
#include "parts/core/tree/part.h"
#include "parts/core/tree/parts_table.h"
#include "tests/parts/core/parts_fixture.h"
#include "testsupport/parts/activity_texts.h"
#include "testsupport/parts/part_records.h"
#include "testsupport/seeds/seed_corpus.h"

namespace {

// Holds the committed fuzz seeds equal to what the seed writers produce now, then feeds the same
// bytes to the real loaders and checks which of them load. In the seeds loaded here the first byte
// is a selector and the rest is the input: for message seeds its parity picks the loader, for part
// records and envelopes it picks the version given to Load. The expected outcome hangs on the
// seed's name, so renaming a seed changes what is expected of it.
TEST(PartSeeds, TheCommittedSeedsAreTheWritersFiles)
{
  EXPECT_EQ(testsupport::seeds::CheckSeedCorpus("part_record", testsupport::parts::PartRecordSeeds()),
            std::vector<std::string>{});
  EXPECT_EQ(testsupport::seeds::CheckSeedCorpus("part_envelope", testsupport::parts::PartEnvelopeSeeds()),
            std::vector<std::string>{});
  EXPECT_EQ(testsupport::seeds::CheckSeedCorpus("parts_messages", testsupport::parts::PartsMessageSeeds()),
            std::vector<std::string>{});
  EXPECT_EQ(testsupport::seeds::CheckSeedCorpus("activity_text", testsupport::parts::ActivityTextSeeds()),
            std::vector<std::string>{});
}

TEST(PartSeeds, MessageAndControllerSeedsLoadOrFailAsNamed)
{
  // The lookup with loads.at throws for a name missing here, so a new message seed needs an entry
  // with its expected result.
  const std::map<std::string, bool> loads = {{"queue.msg", true},    {"cut.msg", false},  {"huge_args.msg", false},
                                             {"negative.msg", true}, {"input.ctl", true}, {"input_cut.ctl", false}};
  for (const auto& [name, bytes] : testsupport::parts::PartsMessageSeeds()) {
    fileimage::CFileImageAnalyser in(bytes.data() + 1, bytes.size() - 1);
    bool ok = false;
    if (bytes[0] % 2 == 0) {
      parts::core::MessageQueue queue;
      ok = parts::core::CGUIMessageList::Load(in, queue);
      if (name == "queue.msg") {
        ASSERT_EQ(queue.size(), 3u);
        EXPECT_EQ(queue[2].arguments.size(), 4u);
        EXPECT_EQ(queue[2].arguments[3].type, 9);
        EXPECT_EQ(queue[2].arguments[2].stringValue, "ab");
        EXPECT_TRUE(queue[1].arguments[0].boolValue);
      }
    } else {
      parts_test::FakeHost host;
      parts::core::CGUIMessageList messages;
      parts::core::CGUIControllerStack stack(host, &messages);
      ok = stack.GetActiveController()->LoadInput(in);
    }
    EXPECT_EQ(ok, loads.at(name)) << name;
  }
}

TEST(PartSeeds, TheGoodSeedsLoadAndTheBentOnesFail)
{
  for (const auto& [name, bytes] : testsupport::parts::PartRecordSeeds()) {
    parts::core::CGUIModel model(1280, 720);
    fileimage::CFileImageAnalyser in(bytes.data() + 1, bytes.size() - 1);
    // The remainder keeps the version between 12 and 18: a first byte of 9 gives 12 + 9 % 7 = 14.
    EXPECT_EQ(model.Load(in, 12 + bytes[0] % 7), name[0] == 'v') << name;
  }
  parts_test::FakeHost host;
  parts::core::CGUIComponentList table(host);
  for (const auto& [name, bytes] : testsupport::parts::PartEnvelopeSeeds()) {
    fileimage::CFileImageAnalyser in(bytes.data() + 1, bytes.size() - 1);
    // One table serves the whole loop and part 1 is reused, so each load also runs over whatever
    // the seed before it left, even after a failure.
    EXPECT_EQ(table.GetOrCreateComponent(1)->Load(in, 12 + bytes[0] % 7), name.rfind("plain", 0) == 0) << name;
  }
}

}  // namespace
