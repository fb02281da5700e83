// What the development tools read of scene A: the whole state as the save stream, the
// pictures of one part's sprites state by state, and the snapshot of part numbers.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "foundation/fileimage/analyser.h"
#include "parts/core/scene/save_streams.h"

namespace engine_test {
namespace {

// One state of a sprite dump: per entry its width, height and pixels (-1 x -1 for an entry
// without a picture).
struct DumpedPicture {
  int32_t width = -1, height = -1;
  std::vector<uint8_t> pixels;
};
using DumpedState = std::vector<DumpedPicture>;

// The version and the three states; fails the test when the bytes do not end exactly.
std::vector<DumpedState> ReadSpriteDump(const std::vector<uint8_t>& bytes)
{
  fileimage::CFileImageAnalyser in(bytes.data(), bytes.size());
  int32_t version = 0;
  EXPECT_TRUE(in.ReadInt(version));
  EXPECT_EQ(version, 18);
  std::vector<DumpedState> states;
  for (int state = 1; state <= 3 && in.GetRemaining() > 0; ++state) {
    int32_t count = 0;
    EXPECT_TRUE(in.ReadInt(count));
    DumpedState entries;
    for (int32_t i = 0; i < count; ++i) {
      uint8_t flag = 0;
      DumpedPicture picture;
      EXPECT_TRUE(in.ReadByte(flag));
      if (flag == 1 && in.ReadInt(picture.width) && in.ReadInt(picture.height)) {
        picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height * 4);
        EXPECT_TRUE(in.ReadBytes(picture.pixels.data(), static_cast<int>(picture.pixels.size())));
      }
      entries.push_back(picture);
    }
    states.push_back(entries);
  }
  EXPECT_EQ(in.GetRemaining(), 0u);
  return states;
}

TEST_F(EngineTest, TheStateDumpIsTheWholeSaveStreamOfSceneA)
{
  parts::core::CGUIScene& a = Engine().GetSceneA();
  a.GetControllers().PushController(11, 10, -1);
  a.GetOrCreateComponent(5)->GetModel().SetAlpha(40);
  fileimage::CFileImageMaker out;
  out.WriteByte(7);  // what the writer held stays in front
  ASSERT_TRUE(Engine().DumpPartsState(out));
  std::vector<uint8_t> saved;
  ASSERT_TRUE(parts::core::SaveSceneStream(a, nullptr, saved));
  saved.insert(saved.begin(), 7);
  EXPECT_EQ(out.GetBytes(), saved);
}

TEST_F(EngineTest, TheSpriteDumpGivesEachStatesPicturesAndOnlyState1OfAControl)
{
  parts::core::CGUIScene& a = Engine().GetSceneA();
  CGPart(a, 7, "red", 0, 0);
  auto* view = dynamic_cast<parts::sprites::CGUIPartsView*>(a.FindComponent(7)->GetView());
  ASSERT_TRUE(view->SetCG("opaque", 0, 3));
  fileimage::CFileImageMaker out;
  ASSERT_TRUE(Engine().DumpPartsSprites(7, out));
  const std::vector<DumpedState> plain = ReadSpriteDump(out.GetBytes());
  ASSERT_EQ(plain.size(), 3u);
  ASSERT_EQ(plain[0].size(), 1u);
  EXPECT_EQ(plain[0][0].width, 8);
  EXPECT_EQ(plain[0][0].height, 4);
  std::vector<uint8_t> red;
  for (int i = 0; i < 8 * 4; ++i) red.insert(red.end(), {255, 0, 0, 255});
  EXPECT_EQ(plain[0][0].pixels, red);
  for (const DumpedPicture& p : plain[1]) EXPECT_EQ(p.width, -1) << "state 2 has no picture";
  ASSERT_EQ(plain[2].size(), 1u);
  EXPECT_EQ(plain[2][0].width, 16);

  // A button: the pictures of the parts it made, all under state 1.
  ASSERT_TRUE(a.GetOrCreateComponent(8)->SetType(0, 1));
  Frame();
  fileimage::CFileImageMaker control;
  ASSERT_TRUE(Engine().DumpPartsSprites(8, control));
  const std::vector<DumpedState> button = ReadSpriteDump(control.GetBytes());
  ASSERT_EQ(button.size(), 3u);
  EXPECT_FALSE(button[0].empty());
  EXPECT_TRUE(button[1].empty() && button[2].empty());

  // No such part: the version only, and none is made.
  fileimage::CFileImageMaker missing;
  EXPECT_FALSE(Engine().DumpPartsSprites(99, missing));
  EXPECT_EQ(missing.GetBytes(), (std::vector<uint8_t>{18, 0, 0, 0}));
  EXPECT_EQ(a.FindComponent(99), nullptr);
}

TEST_F(EngineTest, TheNumberSnapshotAppendsSceneAsPartsAscending)
{
  parts::core::CGUIScene& a = Engine().GetSceneA();
  for (int32_t n : {30, 4, 1000010005}) a.GetOrCreateComponent(n);
  std::vector<int32_t> all;
  a.GetTable().ForEachComponent([&](parts::core::CGUIComponent& p) { all.push_back(p.GetNumber()); });
  ASSERT_TRUE(std::is_sorted(all.begin(), all.end()));
  Engine().UpdatePartsNumberSnapshot();
  EXPECT_EQ(Engine().GetPartsNumberSnapshot(), all);
  Engine().UpdatePartsNumberSnapshot();
  EXPECT_EQ(Engine().GetPartsNumberSnapshot().size(), 2 * all.size()) << "appended";
  Engine().ClearPartsNumberSnapshot();
  Engine().GetSceneB().GetOrCreateComponent(77);
  Engine().UpdatePartsNumberSnapshot();
  EXPECT_EQ(Engine().GetPartsNumberSnapshot(), all) << "scene B's parts are not listed";
}

}  // namespace
}  // namespace engine_test
