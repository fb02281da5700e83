// The construction fuzz entry's seeds are the test-side writer's inputs; the good ones load.
#include "construction_fixture.h"
#include "datafiles/definitions/reader.h"
#include "parts/construction/construction_sprite.h"
#include "parts/construction/step_arrays.h"
#include "testsupport/parts/construction_records.h"
#include "testsupport/seeds/seed_corpus.h"

namespace construction_test {
namespace {

using namespace parts::construction;
using testsupport::parts::EConstructionInput;

// CheckSeedCorpus must hand back an empty list of strings, so a change to what ConstructionSeeds()
// writes has to go together with new files under construction_steps.
TEST(ConstructionSeeds, TheCommittedSeedsAreTheWritersFiles)
{
  EXPECT_EQ(testsupport::seeds::CheckSeedCorpus("construction_steps", testsupport::parts::ConstructionSeeds()),
            std::vector<std::string>{});
}

class ConstructionSeedLoads : public ConstructionTest {};

// A seed is one selector byte followed by its payload. The expected outcome is carried by the
// seed's name, so renaming one changes what this test demands of it.
TEST_F(ConstructionSeedLoads, TheGoodSeedsLoadAndTheBentOnesFail)
{
  for (const auto& [name, bytes] : testsupport::parts::ConstructionSeeds()) {
    // Searching backwards from position 0 can only match at position 0, which makes this a
    // starts-with test.
    const bool good = name.rfind("good", 0) == 0;
    auto sprite = common::CRef<CConstructionSprite>::Adopt(new CConstructionSprite(m_services, m_maker.get()));
    // The remainder maps every selector byte to one of the three inputs: 4 picks the same case as
    // 1.
    switch (static_cast<EConstructionInput>(bytes[0] % 3)) {
    case EConstructionInput::DefinitionText: {
      IEXReader* reader = exfile::CreateEXReaderFromTextMemory(bytes.data() + 1, bytes.size() - 1);
      ASSERT_NE(reader, nullptr) << name;
      // Only the return value depends on good. The four steps and the 32-pixel width are expected
      // of the bent text seeds too, so a failed LoadEX keeps its steps and a surface.
      EXPECT_EQ(sprite->LoadEX(4, reader->GetTree("S")), good) << name;
      EXPECT_EQ(sprite->GetProcessCount(), 4) << name;
      EXPECT_EQ(sprite->GetSurface().GetWidth(), 32) << name;
      reader->Release();
      break;
    }
    case EConstructionInput::SaveRecord: {
      fileimage::CFileImageAnalyser in(bytes.data() + 1, bytes.size() - 1);
      EXPECT_EQ(sprite->Load(18, in), good) << name;
      // Unlike the text form, a record that fails to load must leave no steps behind.
      EXPECT_EQ(sprite->GetProcessCount(), good ? 5 : 0) << name;
      break;
    }
    case EConstructionInput::ScriptArrays: {
      // uint8 count, int32s; uint8 count, floats; uint8 count, strings.
      const uint8_t* p = bytes.data() + 1;
      // Reading a count also moves p past it. With three ints the count is at byte 1, the values
      // fill bytes 2 to 13 and the float count is at byte 14; memcpy copes with such unaligned
      // positions.
      std::vector<int32_t> ints(*p++);
      std::memcpy(ints.data(), p, ints.size() * 4);
      p += ints.size() * 4;
      std::vector<float> floats(*p++);
      std::memcpy(floats.data(), p, floats.size() * 4);
      p += floats.size() * 4;
      std::vector<std::string> strings(*p++);
      CConstructionProcess step;
      EXPECT_EQ(StepFromArrays(ints, floats, strings, step), good) << name;
      break;
    }
    }
  }
}

}  // namespace
}  // namespace construction_test
