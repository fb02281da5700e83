// The writer's sample flat in every header layout, version and scramble switch.
#include <gtest/gtest.h>

#include "flat_fixture.h"
#include "parts/flat/flat_format.h"

namespace flat_test {
namespace {

// Reads one sample flat in many shapes, each a header layout, a file version and a scramble
// switch, and checks the header, library, atlases, emitter and timelines that come out. The
// content is the same in each shape; where a field depends on the version, the expected value is
// chosen from it in place. The fixture supplies the decoder and the reader, and the list at the
// end supplies the shapes. A change to a version gate in the reader therefore needs the matching
// condition here, and versions on both sides of it in that list.
struct Shape {
  int layout;
  int32_t version;
  bool elna;
};

class SampleFlat : public Decoding, public ::testing::WithParamInterface<Shape> {};

TEST_P(SampleFlat, ReadsEveryPartOfTheFile)
{
  const Shape s = GetParam();
  tf::Header header;
  header.layout = s.layout;
  header.version = s.version;
  Flat flat = Read(tf::SampleFlat(header, s.elna));
  // Everything below dereferences the flat, so a failed read ends the test here and prints the
  // reader's error.
  ASSERT_TRUE(flat) << m_lastError;
  const int32_t v = s.version;

  const auto& h = flat->GetHeader();
  EXPECT_EQ(h.version, v);
  EXPECT_EQ(h.framesPerSecond, 30);
  EXPECT_EQ(h.viewWidth, 1280);
  EXPECT_EQ(h.viewHeight, 720);
  EXPECT_EQ(h.partWidth, 640);
  EXPECT_EQ(h.partHeight, 360);
  EXPECT_FLOAT_EQ(h.cameraDistance, 10.0f);
  EXPECT_FLOAT_EQ(h.pixelsPerMetre, 64.0f);
  // These two are reciprocals of fields checked above: 1/64 from 64 pixels per metre and 1/30 from
  // 30 frames per second.
  EXPECT_FLOAT_EQ(h.metresPerPixel, 1.0f / 64.0f);
  EXPECT_FLOAT_EQ(h.secondsPerFrame, 1.0f / 30.0f);
  // Layout 2 is scrambled from version 12 whatever the switch says: {2, 12, false} is scrambled,
  // while {1, 12, false} and {2, 10, false} are not.
  EXPECT_EQ(flat->IsScrambled(), s.elna || (s.layout == 2 && v >= 12));

  // Library and atlases: names unscrambled, looked up with either separator.
  std::vector<std::string> names;
  flat->GetCGNameList(names);
  // Pictures cut from an atlas are listed beside the standalone ones, with backslashes whatever
  // separator a lookup uses.
  EXPECT_EQ(names, (std::vector<std::string>{"atlas\\a.png", "atlas\\b.png", "img\\bg.bmp", "walk.png", "walk_01.png"}));
  // The same vector is passed again without clearing, so the call must replace its content and not
  // append to it.
  flat->GetSoundNameList(names);
  EXPECT_EQ(names, std::vector<std::string>{"se\\hit"});
  EXPECT_TRUE(flat->IsCG("atlas/b.png"));
  EXPECT_TRUE(flat->IsTimeLine("sub"));
  EXPECT_TRUE(flat->IsStopMotion("anim/walk"));
  EXPECT_TRUE(flat->IsEmitter("fx\\spark"));
  // Separators are interchangeable in a lookup, but letter case is not.
  EXPECT_FALSE(flat->IsCG("ATLAS\\A.PNG"));
  common::CRect rect;
  ASSERT_TRUE(flat->GetAtlasRect("atlas\\b.png", rect));
  EXPECT_TRUE(rect.IsEqual({16, 8, 16, 24}));
  int32_t w = -1, hgt = -1;
  // The size of an atlas picture is that of its rectangle, 16 by 24, not of the whole atlas.
  flat->GetImageSize("atlas/b.png", w, hgt);
  EXPECT_EQ(w, 16);
  EXPECT_EQ(hgt, 24);
  // The name of a stop motion works here as well as that of a picture. Only the width is checked.
  flat->GetImageSize("anim\\walk", w, hgt);
  EXPECT_EQ(w, 8);
  flat->GetImageSize("img\\bg.bmp", w, hgt);
  EXPECT_EQ(w, 48);
  EXPECT_EQ(hgt, 20);
  // Mipmap words exist from version 1; atlas pictures always have mipmaps.
  EXPECT_EQ(flat->IsMipmapSurface(flat->FindSurface("img\\bg.bmp")), v >= 1);
  EXPECT_FALSE(flat->IsMipmapSurface(flat->FindSurface("walk.png")));
  EXPECT_TRUE(flat->IsMipmapSurface(flat->FindSurface("atlas\\a.png")));
  ASSERT_NE(flat->GetSoundData("se/hit"), nullptr);
  EXPECT_GT(flat->GetSoundData("se/hit")->GetSize(), 44);

  const auto* walk = flat->GetStopMotion("anim\\walk");
  EXPECT_EQ(walk->GetBaseName(), "walk.png");
  EXPECT_EQ(walk->GetFramesPerImage(), 2);
  EXPECT_EQ(walk->GetPlayback(), 2);
  // The stop motion names only its base picture; the numbered one, walk_01.png, is found from that
  // name.
  EXPECT_EQ(flat->GetStopMotionImages(*walk), (std::vector<std::string>{"walk.png", "walk_01.png"}));

  // Emitter fields behind version gates keep their defaults below their version.
  const auto& e = flat->GetEmitter("fx\\spark")->Get();
  EXPECT_EQ(e.particleImage, "atlas\\a.png");
  EXPECT_EQ(e.anchorMode, 5);
  EXPECT_EQ(e.particleCount, 40);
  EXPECT_FLOAT_EQ(e.size.start, 1.0f);
  EXPECT_FLOAT_EQ(e.size.startRange, v >= 1 ? 0.1f : 0.0f);
  // The value below a gate is not always zero: at version 0 size.end is 0.1 and sizeX.start is 2.
  EXPECT_FLOAT_EQ(e.size.end, v >= 1 ? 2.0f : 0.1f);
  EXPECT_FLOAT_EQ(e.sizeY.end, v >= 1 ? 1.5f : 0.0f);
  EXPECT_FLOAT_EQ(e.sizeX.start, v >= 1 ? 1.0f : 2.0f);
  EXPECT_EQ(e.sizeSameRandom, v >= 6);
  EXPECT_EQ(e.positionInherit, v >= 3 ? 1 : 2);
  EXPECT_EQ(e.originInherit, v >= 10 ? 0 : 2);
  EXPECT_EQ(e.inherit[0], v >= 2 ? 1 : 0);
  EXPECT_FLOAT_EQ(e.speedRandom, v >= 2 ? 10.0f : 0.0f);
  EXPECT_EQ(e.turnAlong, v >= 2);
  EXPECT_TRUE(e.gravity);
  EXPECT_FLOAT_EQ(e.rotationZ.end, v >= 1 ? 360.0f : 0.0f);
  EXPECT_EQ(e.seed, 1234);
  EXPECT_FLOAT_EQ(e.control[1], 2.0f);
  // Stored as reciprocals: 1/30 stands for a lifetime of 30 and 0.2 for a fade-in of 5.
  EXPECT_FLOAT_EQ(e.inverseLifetime, 1.0f / 30.0f);
  EXPECT_FLOAT_EQ(e.inverseFadeIn, 0.2f);

  // Main timeline: graphic 2..4, sound 0..3, script 0..4, then the root sound layer.
  const auto* main = flat->GetMainTimeLine();
  ASSERT_NE(main, nullptr);
  // Three layers come from the file and the reader adds the root sound layer as the fourth, so the
  // indices 0 to 2 below follow the file's order.
  ASSERT_EQ(main->GetLayers().size(), 4u);
  EXPECT_EQ(flat->GetEndFrame(), 4);
  const auto* graphic = main->GetLayers()[0];
  EXPECT_EQ(graphic->GetItemName(), "img\\bg.bmp");
  // Keys are asked for by timeline frame, not by index. The layer starts at 2 and has three keys,
  // so 1 and 5 fall just outside, and GetKey(4) below is its third key.
  EXPECT_FALSE(graphic->HasKey(1));
  EXPECT_TRUE(graphic->HasKey(4));
  EXPECT_FALSE(graphic->HasKey(5));
  EXPECT_FLOAT_EQ(graphic->GetKeyX(3), 10.0f);
  EXPECT_FLOAT_EQ(graphic->GetKeyY(4), -4.0f);
  const auto& key = graphic->GetKey(4)->values;
  EXPECT_EQ(key.alpha, 200);
  // Below its gate each of these two falls back to 1, so at version 8 originMode is already read
  // as 5 while textureFiltering is still 1.
  EXPECT_EQ(key.textureFiltering, v >= 9 ? 0 : 1);
  EXPECT_EQ(key.originMode, v >= 8 ? 5 : 1);
  EXPECT_TRUE(key.horizontalFlip);
  EXPECT_FALSE(key.verticalFlip);
  EXPECT_TRUE(key.show);
  EXPECT_EQ(main->GetLayers()[1]->GetSoundKeys().size(), 2u);
  const auto* root = main->GetLayers()[3];
  // Layer names are held in Shift-JIS, so the UTF-8 literal has to be converted before comparing.
  EXPECT_EQ(root->GetName(), Sjis("ルートサウンドレイヤ"));
  EXPECT_EQ(root->GetType(), 4);
  EXPECT_EQ(root->GetSoundKeys().count(0), 1u);
  EXPECT_EQ(flat->FindLabelFrame("loop"), 1);
  // An empty label matches no frame and gives -1.
  EXPECT_EQ(flat->FindLabelFrame(""), -1);
  const auto& stop = main->GetLayers()[2]->GetScriptKeys().at(4);
  EXPECT_EQ(stop.jumpFrame, 0);
  EXPECT_TRUE(stop.stop);
  // A nested timeline is read with the file's version and gets no root sound layer.
  EXPECT_EQ(flat->GetTimeLine("sub")->GetLayers().size(), 1u);
  EXPECT_EQ(flat->GetTimeLine("sub")->GetEndFrame(), 1);
}

// The versions lie on both sides of each gate tested above: 0 and 1 for gate 1, 1 and 4 for gates
// 2 and 3, 5 and 8 for gates 6 and 8, 8 and 9 for gate 9, 9 and 10 for gate 10, 10 and 12 for the
// layout 2 scrambling.
INSTANTIATE_TEST_SUITE_P(Shapes, SampleFlat,
                         ::testing::Values(Shape{1, 0, false}, Shape{1, 1, false}, Shape{1, 4, false},
                                           Shape{1, 5, true}, Shape{1, 8, false}, Shape{1, 9, true},
                                           Shape{1, 12, false}, Shape{2, 0, false}, Shape{2, 1, true},
                                           Shape{2, 4, false}, Shape{2, 5, false}, Shape{2, 8, true},
                                           Shape{2, 9, false}, Shape{2, 10, false}, Shape{2, 12, false},
                                           Shape{2, 12, true}),
                         [](const auto& info) {
                           // Test names must be unique and made of letters, digits and
                           // underscores. The suffix separates the two layout 2, version 12
                           // shapes: layout2_v12 and layout2_v12_elna.
                           std::string name = "layout";
                           name += std::to_string(info.param.layout);
                           name += "_v";
                           name += std::to_string(info.param.version);
                           name += info.param.elna ? "_elna" : "";
                           return name;
                         });

}  // namespace
}  // namespace flat_test
