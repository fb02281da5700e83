// The rectangle hit area (kind 21): a rectangle following the part's transform and origin
// mode, or free corners in screen pixels around the part's projected origin; its record,
// dump and definition text.
#include <gtest/gtest.h>

#include "datafiles/definitions/reader.h"
#include "parts/sprites/rectangle_detection_sprite.h"
#include "parts/sprites/sprite_kinds.h"
#include "sprites_fixture.h"

namespace {

using parts::core::SDrawState;
using parts::core::SPartValues;
using parts::core::SPoint2;
using parts::sprites::CRectangleDetectionSprite;

// Owns one heap-made sprite for a test and gives it back through Release when the scope ends.
// Copying an Area would release the same sprite twice, so the case table below holds references.
// The arrow operator is const but returns a plain pointer, so a const Area& can still call
// HitTest.
struct Area {
  CRectangleDetectionSprite* p = new CRectangleDetectionSprite;
  ~Area() { p->Release(); }
  CRectangleDetectionSprite* operator->() const { return p; }
};

// Angles are in degrees: 90 is the quarter turn in the cases. Both magnifications get the same
// scale.
SDrawState At(float x, float y, float scale = 1.0f, int32_t originMode = 1, float rotationZ = 0.0f)
{
  SDrawState s(1280, 720);
  SPartValues v;
  v.x = x;
  v.y = y;
  v.magnificationX = v.magnificationY = scale;
  v.originMode = originMode;
  v.rotationZ = rotationZ;
  s.ApplyPart(v);
  return s;
}

TEST(RectangleHitArea, HitsTheRectangleOrTheFreeCornersAsPlaced)
{
  Area fresh;
  EXPECT_EQ(fresh->GetType(), 21);
  EXPECT_TRUE(fresh->IsRectangleMode());
  EXPECT_FALSE(fresh->HitTest(0, 0, At(0, 0), true)) << "size 0 is never hit";

  Area centred;
  centred->SetRectangle(100, 40);
  Area free;
  free->SetCorners({{0, 0}, {10, 0}, {0, 10}, {10, 10}});
  // In mode 5 the 100 x 40 rectangle at (500, 300) spans x 450 to 550 and y 280 to 320, so 451
  // hits and 551 misses. Scale 2 widens it to 400 to 600; a quarter turn makes it 480 to 520 by
  // 250 to 350. The free corners cover (200, 100) to (210, 110) whatever the scale.
  struct Case {
    const char* what;
    const Area& area;
    SDrawState state;
    int32_t x, y;
    bool hit;
  } cases[] = {
      {"centre mode: left side", centred, At(500, 300, 1, 5), 451, 300, true},
      {"centre mode: right of it", centred, At(500, 300, 1, 5), 551, 300, false},
      {"centre mode: top", centred, At(500, 300, 1, 5), 500, 281, true},
      {"centre mode: above", centred, At(500, 300, 1, 5), 500, 278, false},
      {"scaled by 2", centred, At(500, 300, 2, 5), 401, 300, true},
      {"turned a quarter", centred, At(500, 300, 1, 5, 90), 500, 345, true},
      {"turned a quarter: no longer wide", centred, At(500, 300, 1, 5, 90), 540, 300, false},
      {"free: inside", free, At(200, 100), 205, 105, true},
      {"free: outside", free, At(200, 100), 211, 105, false},
      {"free: scale does not apply", free, At(200, 100, 2), 215, 105, false},
      {"free: origin mode does not apply", free, At(200, 100, 1, 5), 205, 105, true},
  };
  for (const Case& c : cases) EXPECT_EQ(c.area->HitTest(c.x, c.y, c.state, false), c.hit) << c.what;

  EXPECT_EQ(centred->GetWidth(), 100);
  EXPECT_EQ(centred->GetHeight(), 40);
  // The four numbers are x, y, width and height; a usable area takes over the reported size.
  centred->SetSurfaceArea({10, 0, 30, 20});
  EXPECT_EQ(centred->GetWidth(), 30);
  EXPECT_EQ(centred->GetHeight(), 20);
  centred->SetSurfaceArea({0, 0, 30, 0});
  EXPECT_EQ(centred->GetWidth(), 100) << "an empty area means the whole";
  // The corners span -3 to 10.5 across, 13.5 wide, and the size is reported as the whole number
  // 13.
  free->SetCorners({{-3, 0}, {10.5f, 1}, {0, 12}, {4, 7.9f}});
  EXPECT_EQ(free->GetWidth(), 13);
  EXPECT_EQ(free->GetHeight(), 12);
}

TEST(RectangleHitArea, RecordDumpAndDefinitionText)
{
  Area a;
  a->SetCorners({{1, 2}, {3, 4}, {5, 6}, {7, 8}});
  a->SetSurfaceArea({1, 2, 3, 4});
  fileimage::CFileImageMaker out;
  ASSERT_TRUE(a->Save(out));
  const std::vector<uint8_t> bytes = out.GetBytes();
  // One mode byte, four corners of two floats and an area of four 32-bit integers: 1 + 32 + 16 =
  // 49 bytes.
  ASSERT_EQ(bytes.size(), 1u + 8 * 4 + 4 * 4);
  EXPECT_EQ(bytes[0], 0);

  Area b;
  fileimage::CFileImageAnalyser in(bytes.data(), bytes.size());
  ASSERT_TRUE(b->Load(18, in));
  EXPECT_FALSE(b->IsRectangleMode());
  EXPECT_EQ(b->GetCorners()[3].y, 8.0f);
  EXPECT_EQ(b->GetSurfaceArea(), (parts::sprites::SArea{1, 2, 3, 4}));
  // A short record keeps what was read before the end; the area needs all four ints.
  Area c;
  // Dropping one byte cuts into the area's last integer, so Load fails although the mode and
  // corners before it are already applied.
  fileimage::CFileImageAnalyser cut(bytes.data(), bytes.size() - 1);
  EXPECT_FALSE(c->Load(18, cut));
  EXPECT_FALSE(c->IsRectangleMode());
  EXPECT_EQ(c->GetCorners()[3].y, 8.0f);
  EXPECT_EQ(c->GetSurfaceArea(), parts::sprites::SArea{});

  std::string text;
  ASSERT_TRUE(a->Dump("*", text));
  EXPECT_EQ(common::ToUtf8(text),
            "*矩形モード = 0\r\n*左上 = [1.000000, 2.000000]\r\n*右上 = [3.000000, 4.000000]\r\n"
            "*左下 = [5.000000, 6.000000]\r\n*右下 = [7.000000, 8.000000]\r\n*サーフェイスエリア = [1, 2, 3, 4]\r\n");

  // Block R has both corners and a 50 x 10 area, so its width is 50 and not 100. Block F gives its
  // corner a single number, which fills x and leaves y at 0.
  const std::string body = common::ToSjis(
      "R\r\n*\t矩形モード = 1\r\n*\t右上 = [100.0, 0.0]\r\n*\t左下 = [0.0, 40.0]\r\n*\tサーフェイスエリア = [0, 0, 50, "
      "10]\r\nF\r\n*\t右下 = [4.0]\r\n");
  IEXReader* reader = exfile::CreateEXReaderFromTextMemory(reinterpret_cast<const uint8_t*>(body.data()), body.size());
  ASSERT_NE(reader, nullptr);
  Area r;
  EXPECT_TRUE(r->LoadEX(4, reader->GetTree("R")));
  EXPECT_TRUE(r->IsRectangleMode());
  EXPECT_EQ(r->GetWidth(), 50);
  Area f;  // starts in rectangle mode, but a block without the key loads in free mode
  EXPECT_TRUE(f->LoadEX(4, reader->GetTree("F")));
  EXPECT_FALSE(f->IsRectangleMode());
  EXPECT_EQ(f->GetCorners()[3].x, 4.0f);
  EXPECT_EQ(f->GetCorners()[3].y, 0.0f);
  reader->Release();

  // The cast relies on the factory making this class for kind 21, and the caller has to release
  // the result.
  CRectangleDetectionSprite* made = static_cast<CRectangleDetectionSprite*>(parts::sprites::MakeSprite(21, {}));
  EXPECT_EQ(made->GetType(), 21);
  made->Release();
  EXPECT_FALSE(parts::sprites::RegisterSpriteKind(21, nullptr)) << "built in";
}

}  // namespace
