// The motion's colour, alpha and texture-frame tracks from the model's definitions, and
// how they colour an instance and its meshes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contracts/definitions/exreader.h"
#include "datafiles/definitions/reader.h"
#include "engine3d/skeleton/motion_colors.h"
#include "engine3d/skeleton/motion_data.h"
#include "engine3d/skeleton/motion_keys.h"
#include "foundation/common/sjis.h"
#include "testsupport/writers/mot_writer.h"

namespace {

using namespace engine3d::skeleton;
namespace tw = testsupport::writers;

// Definitions read from text (written here in UTF-8, converted to code page 932).
class MotionDefinitions {
public:
  explicit MotionDefinitions(const std::string& utf8)
  {
    const std::string text = common::ToSjis(utf8);
    m_reader = exfile::CreateEXReaderFromTextMemory(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  }
  // The object owns the reader and releases it here, so the trees Node hands out are borrowed.
  // Each test declares its definitions first, which keeps them alive through its loads and
  // reloads.
  ~MotionDefinitions()
  {
    if (m_reader) m_reader->Release();
  }
  // Null both when the reader could not be created and when the reader finds no such node, so one
  // check on the result covers a failed parse too.
  IEXTreeReader* Node(const char* name) const { return m_reader ? m_reader->GetTree(name) : nullptr; }

private:
  IEXReader* m_reader = nullptr;
};

// The motion is a raw pointer that nothing here releases: each test must call Release on it.
struct Loaded {
  CMotionData* motion;
  std::vector<std::string> messages;
  bool ok;
};

// The part of the name after the slash picks the entry in the definitions: "model/walk" takes the
// ".walk" node, "model/run" the ".run" node. Messages come back in code page 932 and are turned
// into UTF-8, so that they compare with this source's literals.
Loaded Load(IEXTreeReader* tree, const std::string& name = "model/walk")
{
  Loaded out{new CMotionData(name), {}, false};
  out.ok = out.motion->Load(tw::WriteMot(tw::ChainMot(1, 3, 0.0f)), tree,
                            [&](const std::string& m) { out.messages.push_back(common::ToUtf8(m)); });
  return out;
}

// Reduces a track to its frame numbers in stored order, so that one comparison checks how many
// keys there are, when they apply and how they are sorted.
template <class T>
std::vector<int> Frames(const engine3d::data::KeyTrack<T>& track)
{
  std::vector<int> frames;
  for (const auto& key : track) frames.push_back(key.frame);
  return frames;
}

// The leading stars give the depth: one for a motion's entry, two for a frame, three for a key,
// four for a mesh's value. The walk frames stand out of order and two of them mean 10. In run,
// "abc" stands between two valid frames, so that what follows it shows whether reading went on.
const char* const kModel =
    "model\r\n"
    "*\t\"モーション追加データ.walk\"\r\n"
    "*\t*\t\"10\"\r\n"
    "*\t*\t*\tオブジェクトディフューズ乗算カラー = [0.5, 0.25, 1.0]\r\n"
    "*\t*\t*\tオブジェクトアルファ乗算カラー = 0.5\r\n"
    "*\t*\t*\tメッシュテクスチャアニメーション\r\n"
    "*\t*\t*\t*\tA = 3\r\n"
    "*\t*\t\" 2x\"\r\n"
    "*\t*\t*\tオブジェクトディフューズ乗算カラー = [1.0]\r\n"
    "*\t*\t*\tオブジェクトアンビエント加算カラー = [0.1, 0.2, 0.3]\r\n"
    "*\t*\t*\tメッシュアルファ乗算カラー\r\n"
    "*\t*\t*\t*\tA = 0.5\r\n"
    "*\t*\t*\tメッシュディフューズ乗算カラー\r\n"
    "*\t*\t*\t*\tA = [0.5, 0.5, 0.5]\r\n"
    "*\t*\t*\tメッシュアンビエント加算カラー\r\n"
    "*\t*\t*\t*\tB = [0.25, 0, 0]\r\n"
    "*\t*\t*\tメッシュテクスチャアニメーション\r\n"
    "*\t*\t*\t*\tA = 1\r\n"
    "*\t*\t*\tほかのキー = 1\r\n"
    "*\t*\t\"010\"\r\n"
    "*\t*\t*\tメッシュテクスチャアニメーション\r\n"
    "*\t*\t*\t*\tA = 4\r\n"
    "*\t\"モーション追加データ.run\"\r\n"
    "*\t*\t\"-5\"\r\n"
    "*\t*\t*\tオブジェクトアルファ乗算カラー = 0.25\r\n"
    "*\t*\t\"abc\"\r\n"
    "*\t*\t*\tオブジェクトアルファ乗算カラー = 0.75\r\n"
    "*\t*\t\"7\"\r\n"
    "*\t*\t*\tオブジェクトアルファ乗算カラー = 1\r\n";

// A key goes into a track just for the frames that define it, so the tracks of one motion differ
// in length: the object alpha has frame 10 alone, the added colour frame 2 alone.
TEST(MotionTracks, FrameNodesBecomeKeysSortedStablyByFrame)
{
  MotionDefinitions defs(kModel);
  ASSERT_NE(defs.Node("model"), nullptr);
  Loaded l = Load(defs.Node("model"));
  ASSERT_TRUE(l.ok);
  const CMotionData& m = *l.motion;
  EXPECT_EQ(Frames(m.GetObjectMulColorTrack()), (std::vector<int>{2, 10}));  // " 2x" reads as 2
  const auto& mul = m.GetObjectMulColorTrack();
  EXPECT_EQ(mul[0].value, (engine3d::data::CFrameMulColor{1.0f, 0, 0, 0}));  // missing elements 0
  EXPECT_EQ(mul[1].value, (engine3d::data::CFrameMulColor{0.5f, 0.25f, 1.0f, 0}));
  EXPECT_EQ(mul[0].interpolation, engine3d::data::kInterpolateLinear);
  EXPECT_EQ(mul[0].mark, -1);
  EXPECT_EQ(Frames(m.GetObjectAddColorTrack()), std::vector<int>{2});
  EXPECT_EQ(Frames(m.GetObjectMulAlphaTrack()), std::vector<int>{10});
  ASSERT_EQ(m.GetMeshTextureFrameTracks().count("A"), 1u);
  const auto& texture = m.GetMeshTextureFrameTracks().at("A");
  ASSERT_EQ(texture.size(), 3u);
  // Keys at frame 10 from "10" and "010" keep their reading order.
  EXPECT_EQ(texture[0].value.value, 1);
  // 3 comes from "10" and 4 from "010". A sort that is not stable could swap them, and then the
  // value held from frame 10 on would be 3 instead of 4.
  EXPECT_EQ(texture[1].value.value, 3);
  EXPECT_EQ(texture[2].value.value, 4);
  EXPECT_EQ(texture[0].interpolation, engine3d::data::kInterpolateNone);
  EXPECT_EQ(m.GetMeshAddColorTracks().count("B"), 1u);
  // The unknown key in frame " 2x" is passed over without a message.
  EXPECT_TRUE(l.messages.empty());
  l.motion->Release();
}

// Frame -5 is accepted, "abc" ends the reading with a single message, and so the valid frame 7
// after it gives no key.
TEST(MotionTracks, AFrameNameThatIsNoNumberStopsTheReadingButNotTheLoad)
{
  MotionDefinitions defs(kModel);
  Loaded l = Load(defs.Node("model"), "model/run");
  ASSERT_TRUE(l.ok);
  EXPECT_EQ(l.messages, std::vector<std::string>{"フレーム番号の解析に失敗しました"});
  ASSERT_EQ(Frames(l.motion->GetObjectMulAlphaTrack()), std::vector<int>{-5});
  EXPECT_EQ(l.motion->GetObjectMulAlphaTrack()[0].value.value, 0.25f);
  // The same entry fails at "abc" again, so the result is false, yet the key read before it is
  // there. Had the reload added to the old track, it would now hold two keys.
  EXPECT_FALSE(l.motion->ReloadAdditionalData(defs.Node("model"), [](const std::string&) {}));
  EXPECT_EQ(l.motion->GetObjectMulAlphaTrack().size(), 1u);  // replaced, not added to
  EXPECT_FALSE(l.motion->ReadAdditionalData(nullptr));
  l.motion->Release();
}

TEST(MotionTracks, AMotionWithoutAnEntryHasEmptyTracksAndReloadReplacesThem)
{
  MotionDefinitions defs(kModel);
  Loaded l = Load(defs.Node("model"), "model/jump");
  ASSERT_TRUE(l.ok);
  EXPECT_TRUE(l.motion->GetObjectMulColorTrack().empty());
  EXPECT_TRUE(l.motion->GetMeshMulAlphaTracks().empty());
  Loaded walk = Load(defs.Node("model"));
  // This entry sets the object alpha at frame 4 and nothing else. The colour and texture tracks
  // must therefore end up empty instead of keeping the keys of the first load.
  MotionDefinitions other(
      "model\r\n*\t\"モーション追加データ.walk\"\r\n*\t*\t\"4\"\r\n*\t*\t*\tオブジェクトアルファ乗算カラー = 0.5\r\n");
  EXPECT_TRUE(walk.motion->ReloadAdditionalData(other.Node("model")));
  EXPECT_TRUE(walk.motion->GetObjectMulColorTrack().empty());
  EXPECT_TRUE(walk.motion->GetMeshTextureFrameTracks().empty());
  EXPECT_EQ(Frames(walk.motion->GetObjectMulAlphaTrack()), std::vector<int>{4});
  EXPECT_EQ(walk.motion->GetBoneCount(), 1);  // the bones stay
  l.motion->Release();
  walk.motion->Release();
}

TEST(MotionTracks, MeshesTakeTheirOwnTrackOrTheBaseValue)
{
  MotionDefinitions defs(kModel);
  Loaded l = Load(defs.Node("model"));
  const CMotionData* m = l.motion;
  // Different components show which one was used. With the key (0.5, 0.5, 0.5, 0) the product is
  // (0.4, 0.3, 0.2, 0); adding B's 0.25 to red gives 1.05, which is not clamped to 1.
  const math3d::SFloatColor base{0.8f, 0.6f, 0.4f, 1.0f};
  struct Case {
    const CMotionData* motion;
    const char* mesh;
    float frame;
    math3d::SFloatColor mul, add;
    float alpha;
    int texture;
  };
  // Mesh A has a single colour key and a single alpha key, both at frame 2, so these values are
  // the same at 2, 6 and 10. Its texture keys are 1 at frame 2, then 3 and 4 at frame 10. Where a
  // track is absent, colours and alpha fall back to the base passed in and the texture frame to 0.
  const Case cases[] = {
      {m, "A", 2, {0.4f, 0.3f, 0.2f, 0}, base, 0.5f, 1},      // its tracks (the fourth key component 0)
      {m, "A", 10, {0.4f, 0.3f, 0.2f, 0}, base, 0.5f, 4},     // the last key at 10 holds
      {m, "A", 6, {0.4f, 0.3f, 0.2f, 0}, base, 0.5f, 1},      // texture frames step
      {m, "B", 2, base, {1.05f, 0.6f, 0.4f, 1.0f}, 1.0f, 0},  // only an add track
      {m, "C", 2, base, base, 1.0f, 0},                       // no track of any kind
      {nullptr, "A", 2, base, base, 1.0f, 0},                 // no motion
  };
  for (const Case& c : cases) {
    const auto mul = MeshMulColor(c.motion, c.mesh, c.frame, base);
    const auto add = MeshAddColor(c.motion, c.mesh, c.frame, base);
    EXPECT_FLOAT_EQ(mul.r, c.mul.r) << c.mesh << " " << c.frame;
    EXPECT_FLOAT_EQ(mul.a, c.mul.a) << c.mesh << " " << c.frame;
    EXPECT_FLOAT_EQ(add.r, c.add.r) << c.mesh << " " << c.frame;
    EXPECT_FLOAT_EQ(add.a, c.add.a) << c.mesh << " " << c.frame;
    EXPECT_FLOAT_EQ(MeshMulAlpha(c.motion, c.mesh, c.frame, 1.0f), c.alpha) << c.mesh << " " << c.frame;
    EXPECT_EQ(MeshTextureFrame(c.motion, c.mesh, c.frame), c.texture) << c.mesh << " " << c.frame;
  }
  // Object tracks: between the keys at 2 and 10 the colour runs linearly.
  MotionColors instance;
  instance.mul = {1, 1, 1, 1};
  instance.alpha = 0.5f;
  // Frame 6 is halfway from 2 to 10: red is (1 + 0.5) / 2 = 0.75 and green (0 + 0.25) / 2 = 0.125.
  // The one alpha key, at frame 10, already counts before its frame, so alpha is 0.5 * 0.5 = 0.25.
  const MotionColors at6 = ApplyObjectTracks(m, 6.0f, instance);
  EXPECT_FLOAT_EQ(at6.mul.r, 0.75f);
  EXPECT_FLOAT_EQ(at6.mul.g, 0.125f);
  EXPECT_FLOAT_EQ(at6.mul.a, 0.0f);
  EXPECT_FLOAT_EQ(at6.add.g, 0.2f);
  EXPECT_FLOAT_EQ(at6.alpha, 0.25f);
  const MotionColors none = ApplyObjectTracks(nullptr, 6.0f, instance);
  EXPECT_FLOAT_EQ(none.alpha, 0.5f);
  l.motion->Release();
}

// Each call passes a different interpolation number, which must arrive unchanged, and negative
// frames are kept. The four different colour components would reveal a swapped order.
TEST(MotionTracks, KeyConstructorsFillEveryFieldWithNoMark)
{
  const auto alpha = InitMulAlphaKey(12, 2, 0.25f);
  EXPECT_EQ(alpha.frame, 12);
  EXPECT_EQ(alpha.interpolation, 2);
  EXPECT_EQ(alpha.value.value, 0.25f);
  EXPECT_EQ(alpha.mark, -1);
  const auto add = InitAddColorKey(-3, 0, {0.1f, 0.2f, 0.3f, 0.4f});
  EXPECT_EQ(add.frame, -3);
  EXPECT_EQ(add.value, (engine3d::data::CFrameAddColor{0.1f, 0.2f, 0.3f, 0.4f}));
  EXPECT_EQ(add.mark, -1);
  const auto mul = InitMulColorKey(7, 1, {0.5f, 0.5f, 0.5f, 0});
  EXPECT_EQ(mul.interpolation, 1);
  EXPECT_EQ(mul.value.a, 0.0f);
  EXPECT_EQ(mul.mark, -1);
}

}  // namespace
