// The MOT reader over files made by the test-side writer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine3d/skeleton/mot_data.h"
#include "foundation/common/sjis.h"
#include "testsupport/seeds/seed_corpus.h"
#include "testsupport/writers/mot_writer.h"

namespace {

using engine3d::skeleton::CMOTData;
namespace tw = testsupport::writers;

TEST(MOTData, ReadsBonesAndFramesScaledWithTheQuaternionReordered)
{
  tw::MotFile file;
  file.frameCount = 2;
  tw::MotBone root{"root", 7, 0xFFFFFFFFu, {}};
  // The writer takes rotations as w, x, y, z, so 0.5 is the w of the first frame. Translations are
  // multiplied by the 0.5 given to the reader: 10 becomes 5 and -1 becomes -0.5.
  root.frames = {{{10, 20, 30}, {0.5f, 0.1f, 0.2f, 0.3f}}, {{-1, 0, 1}, {1, 0, 0, 0}}};
  tw::MotBone arm{"arm", 9, 7, {}};
  file.bones = {root, arm};
  CMOTData mot(0.5f);
  ASSERT_TRUE(mot.Parse(tw::WriteMot(file)));
  EXPECT_EQ(mot.GetVersion(), 0);
  EXPECT_EQ(mot.GetFrameCount(), 2);
  ASSERT_EQ(mot.GetBones().size(), 2u);
  const auto& b0 = mot.GetBones()[0];
  EXPECT_EQ(b0.name, "root");
  EXPECT_EQ(b0.number, 7);
  EXPECT_EQ(b0.parent, -1);
  // The parent stays the number from the file, 7 for root, and is not an index; the root's own
  // 0xFFFFFFFF reads as -1.
  EXPECT_EQ(mot.GetBones()[1].parent, 7);
  ASSERT_EQ(b0.frames.size(), 2u);
  EXPECT_EQ(b0.frames[0].translation.x, 5.0f);
  EXPECT_EQ(b0.frames[0].translation.z, 15.0f);
  EXPECT_EQ(b0.frames[0].rotation.x, 0.1f);
  EXPECT_EQ(b0.frames[0].rotation.y, 0.2f);
  EXPECT_EQ(b0.frames[0].rotation.z, 0.3f);
  EXPECT_EQ(b0.frames[0].rotation.w, 0.5f);
  EXPECT_EQ(b0.frames[1].translation.x, -0.5f);
  EXPECT_EQ(mot.GetBones()[1].frames[1].rotation.w, 1.0f);  // padded identity frames
  EXPECT_EQ(mot.GetBoneName(1), "arm");
  // An index outside the bones, on either side, gives an empty name.
  EXPECT_EQ(mot.GetBoneName(2), "");
  EXPECT_EQ(mot.GetBoneName(-1), "");
}

TEST(MOTData, RefusesDamagedFilesWithoutSizingFromTheirCounts)
{
  const tw::MotFile chain = tw::ChainMot(3, 4, 10.0f);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool reads;
  };
  std::vector<Case> cases;
  cases.push_back({"whole", tw::WriteMot(chain), true});
  cases.push_back({"no bones", tw::WriteMot(tw::NoBones(5)), true});
  tw::MotFile signature = chain;
  signature.signature = "MOTX";
  cases.push_back({"signature", tw::WriteMot(signature), false});
  for (size_t cut : {size_t(3), size_t(7), size_t(11), size_t(15), size_t(40), size_t(1)}) {
    std::vector<uint8_t> bytes = tw::WriteMot(chain);
    bytes.resize(bytes.size() - cut);
    cases.push_back({"cut", bytes, false});
  }
  tw::MotFile bones = chain;
  bones.boneCount = 0x7FFFFFFFu;
  cases.push_back({"bone count past the bytes", tw::WriteMot(bones), false});
  tw::MotFile topBit = chain;
  // The low bits are the true count of 3, so a reader that dropped the top bit would accept the
  // file; as a signed number the count is negative.
  topBit.boneCount = 0x80000003u;
  cases.push_back({"bone count with the top bit", tw::WriteMot(topBit), false});
  tw::MotFile frames = chain;
  // 97612894 times 44 is 4294967336, which is 40 past 2 to the power 32, so a size check done in
  // 32 bits would see 40 bytes and pass.
  frames.frameField = 0x05D1745Eu;  // x 44 wraps a 32-bit product to a small number
  cases.push_back({"frame count whose bytes overflow", tw::WriteMot(frames), false});
  frames.frameField = 0x80000001u;
  cases.push_back({"frame count with the top bit", tw::WriteMot(frames), false});
  for (const Case& c : cases) {
    CMOTData mot;
    std::vector<std::string> messages;
    EXPECT_EQ(mot.Parse(c.bytes, [&](const std::string& m) { messages.push_back(m); }), c.reads) << c.what;
    // Damage is reported by the return value alone; the unsupported version in the next test is
    // what brings a message.
    EXPECT_TRUE(messages.empty()) << c.what;
  }
}

TEST(MOTData, AnotherVersionIsRefusedWithItsNumber)
{
  tw::MotFile file = tw::ChainMot(1, 1, 0.0f);
  file.version = 1;
  CMOTData mot;
  std::vector<std::string> messages;
  EXPECT_FALSE(mot.Parse(tw::WriteMot(file), [&](const std::string& m) { messages.push_back(common::ToUtf8(m)); }));
  // The text says that MOT file 1 is not supported, with the number taken from the file's version
  // field. It is converted to UTF-8 before the comparison.
  EXPECT_EQ(messages, std::vector<std::string>{"MOTファイル【 1 】には対応していません"});
}

TEST(MOTData, SeedCorporaAreCurrentAndReadAsMeant)
{
  testsupport::seeds::SeedFiles motion, bone;
  for (const auto& s : tw::MotSeeds()) motion.emplace_back(s.name, s.bytes);
  for (const auto& s : tw::BoneFileSeeds()) bone.emplace_back(s.name, s.bytes);
  // An empty list means that the stored corpus still agrees with what the writers produce. The
  // loop below then holds the motion seeds to their reads flag.
  EXPECT_EQ(testsupport::seeds::CheckSeedCorpus("motion_file", motion), std::vector<std::string>{});
  EXPECT_EQ(testsupport::seeds::CheckSeedCorpus("bone_file", bone), std::vector<std::string>{});
  for (const auto& s : tw::MotSeeds()) {
    if (s.name == "parent_cycle.mot") continue;  // parses; the motion refuses its links
    CMOTData mot;
    EXPECT_EQ(mot.Parse(s.bytes, [](const std::string&) {}), s.reads) << s.name;
  }
}

}  // namespace
