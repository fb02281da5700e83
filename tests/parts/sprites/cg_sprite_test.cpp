// The CG sprite and the CG hit area: reloads, missing pictures, "<save>" names, the area
// rules and the alpha-map hit test.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "datafiles/definitions/reader.h"
#include "foundation/filesystem/file_functions.h"
#include "parts/sprites/cg_detection_sprite.h"
#include "parts/sprites/cg_sprite.h"
#include "sprites_fixture.h"

namespace sprites_test {
namespace {

using parts::sprites::CCGDetectionSprite;
using parts::sprites::CCGSprite;

class CGSprites : public SpritesTest {
protected:
  template <class T>
  struct Owned {
    explicit Owned(const parts::sprites::SSpriteServices& services) : p(new T(services)) {}
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    T* p;
    ~Owned() { p->Release(); }
    T* operator->() { return p; }
  };
  static std::string Missing(const std::string& name)
  {
    return "ＣＧファイルが存在しませんでした。\n【" + name + "】\n\n";
  }
};

TEST_F(CGSprites, ReloadsOnlyForANewNameOrDeform)
{
  Owned<CCGSprite> s{m_services};
  ASSERT_TRUE(s->SetCG("hole", 0));
  const void* first = s->GetDrawable();
  s->ClearUpdated();
  EXPECT_TRUE(s->SetCG("hole", 0));
  EXPECT_EQ(s->GetDrawable(), first);
  EXPECT_FALSE(s->IsUpdated());
  EXPECT_EQ(s->GetSurface().PeekSurface()->GetPixelAddress(0, 5)[3], 255);
  EXPECT_TRUE(s->SetCG("hole", 1));  // reloaded and mirrored: the transparent quadrant on the left
  EXPECT_TRUE(s->IsUpdated());
  EXPECT_EQ(s->GetSurface().PeekSurface()->GetPixelAddress(0, 5)[3], 0);
  EXPECT_EQ(s->GetDeform(), 1);

  // A missing CG is reported and changes nothing.
  EXPECT_FALSE(s->SetCG("nothing", 0));
  EXPECT_EQ(m_sprite_reports, std::vector<std::string>{Missing("nothing")});
  EXPECT_EQ(s->GetCGName(), "hole");
  EXPECT_EQ(s->GetWidth(), kHole);
  // A refused deform: no report, the name stays, the picture loaded in the call shows.
  EXPECT_FALSE(s->SetCG("red", 3));
  EXPECT_EQ(s->GetCGName(), "hole");
  EXPECT_EQ(s->GetWidth(), 8);
  EXPECT_EQ(m_sprite_reports.size(), 1u);

  EXPECT_TRUE(s->SetCG("", 0));
  EXPECT_FALSE(s->IsExist());
  EXPECT_EQ(s->GetWidth(), 0);
}

TEST_F(CGSprites, SaveNamesReadTheSaveFolderAndNeverLeaveIt)
{
  const std::filesystem::path save = m_folder / "save";
  std::filesystem::create_directories(save);
  ASSERT_TRUE(testsupport::archive::WriteBytes((save / "shot.png").string(),
                                               testsupport::writers::WritePng(SolidPicture(5, 6, 1, 2, 3, 255))));
  ASSERT_TRUE(testsupport::archive::WriteBytes((m_folder / "outside.png").string(),
                                               testsupport::writers::WritePng(SolidPicture(7, 7, 1, 2, 3, 255))));
  m_saveFolder = filesystem::FromNative(save.string());
  Owned<CCGSprite> s{m_services};
  ASSERT_TRUE(s->SetCG("<save>shot.png", 0));
  EXPECT_EQ(s->GetWidth(), 5);
  EXPECT_FALSE(s->SetCG("<save>gone.png", 0));
  EXPECT_FALSE(s->SetCG("<save>..\\outside.png", 0));
  EXPECT_FALSE(s->SetCG("<save>/etc/passwd", 0));
  EXPECT_EQ(m_sprite_reports, (std::vector<std::string>{Missing("<save>gone.png"), Missing("<save>..\\outside.png"),
                                                        Missing("<save>/etc/passwd")}));
  EXPECT_EQ(s->GetCGName(), "<save>shot.png");
  EXPECT_FALSE(s->SetCG("<save>shot.png", 4));  // files refuse deform 4 too
}

TEST_F(CGSprites, AreaRulesDifferBetweenTheKinds)
{
  Owned<CCGSprite> s{m_services};
  Owned<CCGDetectionSprite> d{m_services};
  ASSERT_TRUE(s->SetCG("hole", 0));
  ASSERT_TRUE(d->SetCG("hole"));
  struct Case {
    parts::sprites::SArea area;
    int spriteWidth, areaWidth;
  } cases[] = {
      {{10, 10, 0, 20}, kHole, 0},   // the sprite shows all; the hit area has no width
      {{0, 0, 0, 0}, kHole, kHole},  // both whole
      {{16, 0, 32, 32}, 32, 32},
      {{40, 0, 32, 8}, 24, 24},  // clipped at the right
  };
  for (const Case& c : cases) {
    s->SetSurfaceArea(c.area.x, c.area.y, c.area.width, c.area.height);
    d->SetSurfaceArea(c.area.x, c.area.y, c.area.width, c.area.height);
    EXPECT_EQ(s->GetWidth(), c.spriteWidth) << c.area.x;
    EXPECT_EQ(d->GetWidth(), c.areaWidth) << c.area.x;
  }
  s->SetSurfaceArea(-1, 0, 5, 5);  // negative values are ignored
  EXPECT_EQ(s->GetSurfaceArea(), (parts::sprites::SArea{40, 0, 32, 8}));
  d->SetSurfaceArea(10, 10, 0, 20);
  for (int y = 0; y < 100; y += 4)
    for (int x = 0; x < 100; x += 4) ASSERT_FALSE(d->HitTest(x, y, StateAt(0, 0), true));
}

TEST_F(CGSprites, HitAreaReadsItsAlphaMapFromTheTopLeft)
{
  Owned<CCGDetectionSprite> d{m_services};
  ASSERT_TRUE(d->SetCG("hole"));
  const parts::core::SDrawState at = StateAt(100, 100);
  EXPECT_TRUE(d->HitTest(110, 110, at, false));
  EXPECT_FALSE(d->HitTest(150, 110, at, false));  // transparent quadrant, tested without the flag too
  EXPECT_TRUE(d->HitTest(150, 150, at, false));
  // Area (16, 0, 32, 32): 32 x 32 from the map's own top-left, whatever x says.
  d->SetSurfaceArea(16, 0, 32, 32);
  EXPECT_TRUE(d->HitTest(120, 105, at, false));  // map (20, 5): opaque; the CG's (36, 5) is not
  EXPECT_FALSE(d->HitTest(133, 105, at, false));

  // Mirrored, it is never hit.
  parts::core::SPartValues flip;
  flip.horizontalFlip = true;
  const parts::core::SDrawState mirrored = StateAt(100, 100, flip);
  for (int y = 90; y < 180; y += 3)
    for (int x = 20; x < 180; x += 3) ASSERT_FALSE(d->HitTest(x, y, mirrored, false));

  // Without alpha there is no map: never hit.
  Owned<CCGDetectionSprite> opaque{m_services};
  ASSERT_TRUE(opaque->SetCG("opaque"));
  EXPECT_EQ(opaque->GetWidth(), 16);
  EXPECT_FALSE(opaque->HitTest(105, 105, at, false));
  // A missing CG: false, nothing kept.
  EXPECT_FALSE(opaque->SetCG("nothing"));
  EXPECT_EQ(opaque->GetCGName(), "opaque");
}

TEST_F(CGSprites, RecordsAndDefinitionText)
{
  Owned<CCGSprite> s{m_services};
  ASSERT_TRUE(s->SetCG("hole", 2));
  s->SetSurfaceArea(1, 2, 3, 4);
  fileimage::CFileImageMaker out;
  ASSERT_TRUE(s->Save(out));
  const std::vector<uint8_t> expected = {'h', 'o', 'l', 'e', 0, 2, 0, 0, 0, 1, 0, 0, 0,
                                         2,   0,   0,   0,   3, 0, 0, 0, 4, 0, 0, 0};
  EXPECT_EQ(out.GetBytes(), expected);
  std::string text;
  ASSERT_TRUE(s->Dump("P", text));
  EXPECT_EQ(common::ToUtf8(text), "PＣＧ名 = \"hole\"\r\nP変形 = 2\r\nPサーフェイスエリア = [1, 2, 3, 4]\r\n");

  // The hit area loads whatever its CG answers.
  Owned<CCGDetectionSprite> d{m_services};
  const std::vector<uint8_t> area = {'n', 'o', 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0};
  fileimage::CFileImageAnalyser in(area.data(), area.size());
  EXPECT_TRUE(d->Load(18, in));
  EXPECT_EQ(d->GetSurfaceArea(), (parts::sprites::SArea{1, 2, 3, 4}));
  fileimage::CFileImageAnalyser cut(area.data(), area.size() - 1);
  EXPECT_FALSE(d->Load(18, cut));

  const std::string body = common::ToSjis(
      "R\r\n*\tＣＧ名 = \"red\"\r\n*\t変形 = 1\r\n*\tサーフェイスエリア = [1, 1, 2, -2]\r\nQ\r\n*\tＣＧ名 = "
      "\"no\"\r\n");
  IEXReader* reader = exfile::CreateEXReaderFromTextMemory(reinterpret_cast<const uint8_t*>(body.data()), body.size());
  ASSERT_NE(reader, nullptr);
  Owned<CCGSprite> loaded{m_services};
  loaded->SetSurfaceArea(9, 9, 9, 9);
  EXPECT_TRUE(loaded->LoadEX(4, reader->GetTree("R")));
  EXPECT_EQ(loaded->GetCGName(), "red");
  EXPECT_EQ(loaded->GetDeform(), 1);
  EXPECT_EQ(loaded->GetSurfaceArea(), (parts::sprites::SArea{9, 9, 9, 9}));  // a negative element: not applied
  EXPECT_FALSE(loaded->LoadEX(4, reader->GetTree("Q")));
  reader->Release();
}

// Handed the same draw state again, a CG sprite keeps its drawable as it is unless it
// changed itself: each change must come out as on a fresh sprite given that state.
TEST_F(CGSprites, OwnChangesReachTheDrawableUnderAKeptState)
{
  parts::core::SDrawState root(1280, 720), state(1280, 720);
  parts::core::SPartValues v;
  v.x = 100;
  v.y = 50;
  state.UpdateFrom(root, v, false);
  ASSERT_NE(state.GetSerial(), 0u);
  const std::vector<uint8_t> record = {'w', 'i', 'd', 'e', 0,  0, 0, 0, 0, 3, 0, 0, 0,
                                       0,   0,   0,   0,   40, 0, 0, 0, 2, 0, 0, 0};
  const std::vector<std::function<void(CCGSprite&)>> steps = {
      [](CCGSprite& s) { s.SetSurfaceArea(0, 0, 8, 8); },
      [](CCGSprite& s) { s.SetSurfaceArea(4, 2, 30, 20); },
      [](CCGSprite& s) { ASSERT_TRUE(s.SetCG("wide", 0)); },
      [](CCGSprite& s) { s.SetSurfaceArea(0, 0, 0, 0); },
      [&record](CCGSprite& s) {
        fileimage::CFileImageAnalyser in(record.data(), record.size());
        ASSERT_TRUE(s.Load(18, in));
      },
      [](CCGSprite& s) { ASSERT_TRUE(s.GetSurface().ResizeNearest(20, 6)); },
  };
  Owned<CCGSprite> kept{m_services};
  ASSERT_TRUE(kept->SetCG("hole", 0));
  kept->SetDrawState(state);
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    steps[i](*kept.p);
    kept->SetDrawState(state);
    Owned<CCGSprite> fresh{m_services};
    ASSERT_TRUE(fresh->SetCG("hole", 0));
    for (size_t j = 0; j <= i; ++j) steps[j](*fresh.p);
    fresh->SetDrawState(state);
    ExpectSameQuad(*kept->GetSurface().GetDrawable(), *fresh->GetSurface().GetDrawable());
  }
}

TEST_F(CGSprites, DumpStringsAreEscaped)
{
  EXPECT_EQ(parts::sprites::EscapeDumpString("a\"b\\c\nd"), "a\\\"b\\\\c\\nd");
  const std::string table = common::ToSjis("表");  // 0x95 0x5C: the trail byte stays
  EXPECT_EQ(parts::sprites::EscapeDumpString(table), table);
}

}  // namespace
}  // namespace sprites_test
