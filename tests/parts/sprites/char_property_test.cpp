// The font record and the text decoration: clamping, equality, the text form, the cell
// height and the three stored forms of the font block.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "datafiles/definitions/reader.h"
#include "foundation/common/sjis.h"
#include "graphics/textsurface/text_style.h"
#include "parts/sprites/char_property.h"

namespace {

using parts::sprites::CCharSpriteProperty;
using parts::sprites::CTextDecoration;

// Each colour channel is clamped on its own to 0..255: -5 becomes 0, 300 becomes 255, and the
// edge's 256 becomes 255. The constructor takes no alphas, so both must come out as 255.
TEST(CharProperty, ValueConstructorClampsColoursAndSetsAlphas)
{
  const CCharSpriteProperty p(1, 24, -5, 300, 128, 1.5f, 2.0f, 0, 0, 256);
  EXPECT_EQ(std::vector<int>(p.color, p.color + 4), (std::vector<int>{0, 255, 128, 255}));
  EXPECT_EQ(std::vector<int>(p.edgeColor, p.edgeColor + 4), (std::vector<int>{0, 0, 255, 255}));
  EXPECT_EQ(p.fontType, 1);
  EXPECT_EQ(p.fontSize, 24);
}

TEST(CharProperty, EqualityCoversEveryFieldAlphasIncluded)
{
  using Change = void (*)(CCharSpriteProperty&);
  // Each entry moves one field away from the default record, so a field left out of Equals shows
  // up as a failing entry. The alphas count too, although neither the constructor nor the stored
  // record carries them.
  const Change changes[] = {
      [](CCharSpriteProperty& p) { p.fontType = 1; },     [](CCharSpriteProperty& p) { p.fontSize = 17; },
      [](CCharSpriteProperty& p) { p.color[3] = 254; },   [](CCharSpriteProperty& p) { p.color[1] = 0; },
      [](CCharSpriteProperty& p) { p.weight = 0.5f; },    [](CCharSpriteProperty& p) { p.edge = 0.5f; },
      [](CCharSpriteProperty& p) { p.edgeColor[3] = 0; }, [](CCharSpriteProperty& p) { p.edgeColor[2] = 1; },
      [](CCharSpriteProperty& p) { p.weight = NAN; },
  };
  const CCharSpriteProperty base;
  EXPECT_TRUE(base.Equals(CCharSpriteProperty()));
  for (Change change : changes) {
    CCharSpriteProperty other;
    change(other);
    EXPECT_FALSE(base.Equals(other));
  }
  // NaN compares unequal to itself, so a record with a NaN weight differs even from the same
  // object. A shortcut in Equals for identical addresses would break this.
  CCharSpriteProperty nan;
  nan.weight = NAN;
  EXPECT_FALSE(nan.Equals(nan));
  CTextDecoration a, b;
  b.lineSpacing = 1;
  EXPECT_FALSE(a.Equals(b));
}

// The order is type, size, colour, weight, edge, edge colour. Alphas are left out and floats print
// with six decimals.
TEST(CharProperty, ToStringJoinsTheTenValues)
{
  EXPECT_EQ(CCharSpriteProperty().ToString(), "0,16,255,255,255,0.000000,0.000000,0,0,0");
  EXPECT_EQ(CCharSpriteProperty(1, 24, 1, 2, 3, 1.5f, 2.0f, 4, 5, 6).ToString(), "1,24,1,2,3,1.500000,2.000000,4,5,6");
}

TEST(CharProperty, CellHeight)
{
  struct Case {
    int size;
    float weight, edge;
    int height;
  };
  // An odd size 15 gives 16, and an edge of 1.2 raises 16 to 20. On size 4 an edge of 9 adds only
  // 8, while a NaN weight with a negative edge adds nothing.
  const Case cases[] = {{16, 0, 0, 16}, {15, 0, 0, 16},    {16, 0, 1.2f, 20},
                        {4, 0, 9, 12},  {16, 2.5f, 1, 22}, {16, NAN, -3, 16}};
  for (const Case& c : cases) {
    CCharSpriteProperty p;
    p.fontSize = c.size;
    p.weight = c.weight;
    p.edge = c.edge;
    EXPECT_EQ(parts::sprites::CellHeight(p), c.height) << c.size << " " << c.weight << " " << c.edge;
  }
}

// Numbers without a face of their own, here 7 and -1, fall back to the name of type 0.
TEST(CharProperty, FontTypesPickTheirFaces)
{
  EXPECT_STREQ(textsurface::GetFontName(7), textsurface::GetFontName(0));
  EXPECT_STREQ(textsurface::GetFontName(-1), textsurface::GetFontName(0));
  EXPECT_STRNE(textsurface::GetFontName(1), textsurface::GetFontName(0));
}

TEST(CharProperty, TheBinaryRecordStoresColoursBlueGreenRed)
{
  CTextDecoration d;
  d.property = CCharSpriteProperty(3, 20, 10, 20, 30, 1.0f, 0.5f, 40, 50, 60);
  d.property.color[3] = 7;  // alphas are not stored
  d.charSpacing = -2;
  d.lineSpacing = 9;
  fileimage::CFileImageMaker out;
  d.Save(out);
  // Twelve values of four bytes each. Slots 5 and 6 hold the floats, so the integer comparison
  // skips them and the round trip covers them.
  ASSERT_EQ(out.GetSize(), 48u);
  const uint8_t* b = out.GetData();
  auto at = [&](int i) {
    int32_t v;
    std::memcpy(&v, b + 4 * i, 4);
    return v;
  };
  EXPECT_EQ((std::vector<int>{at(0), at(1), at(2), at(3), at(4), at(7), at(8), at(9), at(10), at(11)}),
            (std::vector<int>{3, 20, 30, 20, 10, 60, 50, 40, -2, 9}));

  CTextDecoration back;
  fileimage::CFileImageAnalyser in(out.GetData(), out.GetSize());
  ASSERT_TRUE(back.Load(in));
  // The record has no alpha, so the loaded copy has 255 where the source had 7; the expected value
  // must follow before the two are compared.
  d.property.color[3] = 255;
  EXPECT_TRUE(back.Equals(d));

  // A short record fails and leaves the decoration alone.
  CTextDecoration kept;
  // With 47 of 48 bytes only the last value is cut. Load must therefore not leave the earlier
  // values behind when a later one fails.
  fileimage::CFileImageAnalyser cut(out.GetData(), out.GetSize() - 1);
  EXPECT_FALSE(kept.Load(cut));
  EXPECT_TRUE(kept.Equals(CTextDecoration()));
}

TEST(CharProperty, DumpAndDefinitionText)
{
  CTextDecoration d;
  d.property = CCharSpriteProperty(1, 24, 1, 2, 3, 1.5f, 2.0f, 4, 5, 6);
  d.charSpacing = 3;
  d.lineSpacing = 4;
  std::string text;
  d.Dump("P", text);
  EXPECT_EQ(common::ToUtf8(text),
            "Pフォントタイプ = 1\r\nPフォントサイズ = 24\r\nPフォント色 = [1, 2, 3]\r\nPフォント太さ = 1.500000\r\n"
            "Pフォント縁取り = 2.000000\r\nPフォント縁取り色 = [4, 5, 6]\r\nP字間隔 = 3\r\nP行間隔 = 4\r\n");

  // The dump itself becomes the input under heading A, its prefix turning each line into an entry
  // there. Its text is already Shift-JIS, so only the handwritten parts are converted.
  const std::string body = common::ToSjis("A\r\n") + [&] {
    std::string lines;
    d.Dump("*\t", lines);
    return lines;
  }() + common::ToSjis("B\r\n*\tフォント色 = [300, -1]\r\n*\tフォントタイプ = 2\r\n");
  IEXReader* reader = exfile::CreateEXReaderFromTextMemory(reinterpret_cast<const uint8_t*>(body.data()), body.size());
  ASSERT_NE(reader, nullptr);
  CTextDecoration a;
  EXPECT_TRUE(a.LoadEX(reader->GetTree("A")));
  EXPECT_TRUE(a.Equals(d));
  // Missing keys read 0: size 0 (not 16) and black text; colours clamp, alphas 255.
  CTextDecoration b;
  // The colour array has two elements: 300 clamps to 255, -1 to 0, and the absent blue reads 0.
  EXPECT_TRUE(b.LoadEX(reader->GetTree("B")));
  EXPECT_TRUE(b.property.Equals(CCharSpriteProperty(2, 0, 255, 0, 0, 0, 0, 0, 0, 0)));
  reader->Release();
}

}  // namespace
