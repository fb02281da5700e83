// The numeral sprite over generated digit pictures, a digit strip and a counting glyph
// source: glyph rows, padding, the three picture sources, clipping to the area, rebuilds
// and the record, dump and definition text.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "datafiles/definitions/reader.h"
#include "hud_fixture.h"
#include "parts/sprites/glyph_source.h"
#include "parts/sprites/numeral_sprite.h"
#include "testsupport/parts/hud_records.h"

namespace sprites_test {
namespace {

using parts::sprites::BuildGlyphIndices;
using parts::sprites::CCharSpriteProperty;
using parts::sprites::CNumeralSprite;

// Glyphs as wide as their text's bytes times 7 and as high as the font size, the asked
// texts kept.
class CountingGlyphs final : public parts::sprites::IGlyphSource {
public:
  explicit CountingGlyphs(ISurfaceFactory* factory) : factory(factory) {}
  // Logs the text before making the surface, so the order of the list is the order of the
  // requests. A one-byte text gives a picture 7 wide, a two-byte text one of 14, which lets a test
  // tell the two kinds of text apart by width alone.
  ISurface* GetGlyph(const CCharSpriteProperty& p, std::string_view c) override
  {
    asked.emplace_back(c);
    return factory->CreateColorAlphaSurface(int(c.size()) * 7, p.fontSize, 32);
  }
  // Gives the same width as GetGlyph's picture but logs nothing, so the list counts pictures asked
  // for and not measurements.
  bool GetWidth(const CCharSpriteProperty&, std::string_view c, int& width) override
  {
    width = int(c.size()) * 7;
    return true;
  }
  ISurface* CreateDash(const CCharSpriteProperty&, int, int) override { return nullptr; }
  ISurfaceFactory* factory;
  std::vector<std::string> asked;
};

class Numerals : public HudSprites {
protected:
  // The glyph source is a local of the test body and is gone by now, so the pointer is cleared
  // before the base class tears down the services.
  void TearDown() override
  {
    m_services.glyphs = nullptr;
    HudSprites::TearDown();
  }
  // The glyph numbers in reading order: 0 to 9 are the digits, 10 is the minus sign and 11 the
  // comma.
  static std::vector<int32_t> Indices(CNumeralSprite& s)
  {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < s.GetGlyphCount(); ++i) out.push_back(s.GetGlyphIndex(i));
    return out;
  }
  // Visibility for each glyph of the row. The tests read it after SetDrawState, which is given the
  // state the row is placed by.
  static std::vector<bool> Shown(CNumeralSprite& s)
  {
    std::vector<bool> out;
    for (int32_t i = 0; i < s.GetGlyphCount(); ++i) out.push_back(s.GetGlyphSurface(i).IsShown());
    return out;
  }
};

TEST(NumeralGlyphs, DigitsCommasPaddingAndSign)
{
  // The digit count covers digits alone; sign and commas come on top. So -42 with 5 digits gives
  // six glyphs, and 1234 with 7 digits is padded to 0001234 first and then grouped as 0,001,234.
  // INT_MIN is here because its magnitude, 2147483648, does not fit an int32_t.
  const struct {
    int32_t number;
    bool comma;
    int32_t digits;
    std::vector<int32_t> glyphs;
  } cases[] = {
      {1234567, true, 0, {1, 11, 2, 3, 4, 11, 5, 6, 7}},
      {-42, false, 5, {10, 0, 0, 0, 4, 2}},
      {0, false, 0, {0}},
      {1000, true, 0, {1, 11, 0, 0, 0}},
      {999, true, 0, {9, 9, 9}},
      {INT_MIN, false, 0, {10, 2, 1, 4, 7, 4, 8, 3, 6, 4, 8}},
      {1234, true, 7, {0, 11, 0, 0, 1, 11, 2, 3, 4}},
      {-5, true, 3, {10, 0, 0, 5}},
  };
  for (const auto& c : cases) EXPECT_EQ(BuildGlyphIndices(c.number, c.comma, c.digits), c.glyphs) << c.number;
  // A digit count from a program is no promise of that many glyphs.
  EXPECT_EQ(BuildGlyphIndices(5, false, INT_MAX).size(), size_t(parts::sprites::kMaxNumeralDigits));
}

TEST_F(Numerals, DigitPicturesPaddingAndPlaces)
{
  Owned<CNumeralSprite> s{m_services};
  EXPECT_TRUE(s->GetZeroPadding()) << "a new numeral shows its zeros";
  s->SetCGName("num%02d");
  s->SetDigits(5);
  s->SetNumber(42);
  s->SetZeroPadding(false);
  // Padding being off does not shorten the row: all five glyphs are still built, and hiding is
  // decided separately, as the visibility check below shows.
  ASSERT_EQ(Indices(*s), (std::vector<int32_t>{0, 0, 0, 4, 2}));
  // Each generated picture has red 20 times its glyph number, so 4 reads 80 and 2 reads 40.
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(Red(s->GetGlyphSurface(i), 0, 0), 20 * s->GetGlyphIndex(i)) << i;
  EXPECT_EQ(s->GetWidth(), 5 * kDigitWidth);
  EXPECT_EQ(s->GetHeight(), kDigitHeight);

  const parts::core::SDrawState at = StateAt(100, 50);
  s->SetDrawState(at);
  EXPECT_EQ(Shown(*s), (std::vector<bool>{false, false, false, true, true}));
  // The hidden zeros keep their width: 4 and 2 stand in the last two places.
  EXPECT_EQ(ScreenBox(s->GetGlyphSurface(3)), (std::vector<float>{130, 50, 140, 62}));
  EXPECT_EQ(ScreenBox(s->GetGlyphSurface(4)), (std::vector<float>{140, 50, 150, 62}));
  // Empties the queue so that the count below comes from this Draw alone: the two visible digits,
  // without the three hidden zeros.
  m_scene.ClearQueue();
  s->Draw();
  EXPECT_EQ(m_scene.GetQueue().size(), 2u);

  // Spacing and a centred origin move the glyphs as one row.
  s->SetSpacing(2);
  // Spacing lies between glyphs only, so five glyphs have four gaps: 50 + 8 = 58.
  EXPECT_EQ(s->GetWidth(), 5 * kDigitWidth + 4 * 2);
  parts::core::SDrawState centred = at;
  centred.SetOriginMode(5);
  s->SetDrawState(centred);
  // The row is 58 x 12, so centring on (100, 50) puts its corner at (71, 44). Glyph 4 starts 4 x
  // (10 + 2) = 48 further right, at 119, and ends at 129.
  EXPECT_EQ(ScreenBox(s->GetGlyphSurface(4)), (std::vector<float>{100 - 29 + 48, 44, 100 - 29 + 58, 56}));
  EXPECT_TRUE(s->HitTest(100 - 29 + 48, 50, centred, true));
  // Glyph 3 covers 107 to 116 and glyph 4 starts at 119, so 118 falls in the gap and must miss
  // even though it is inside the row.
  EXPECT_FALSE(s->HitTest(100 - 29 + 47, 50, centred, true)) << "between the glyphs";

  // The sign stops the hiding; a lone zero always shows.
  for (int32_t number : {-5, 0}) {
    s->SetNumber(number);
    // With 3 digits, -5 becomes the sign, two zeros and the 5; the zeros follow the sign and so
    // stay visible although padding is still off. Zero with no digit count is the single glyph 0.
    s->SetDigits(number < 0 ? 3 : 0);
    s->SetDrawState(at);
    EXPECT_EQ(Shown(*s), std::vector<bool>(size_t(s->GetGlyphCount()), true)) << number;
  }
}

TEST_F(Numerals, StripGlyphsAreCutAtTheSumOfTheWidthsBeforeThem)
{
  Owned<CNumeralSprite> s{m_services};
  std::vector<int32_t> widths;
  for (int g = 0; g < 12; ++g) widths.push_back(StripWidth(g));
  s->SetCG("strip", widths);
  s->SetComma(true);
  s->SetNumber(-1000);
  // This number uses the sign, the comma and a repeated digit, so the cuts reach the far end of
  // the strip. Glyph 10 starts at 5 + 6 + ... + 14 = 95 and glyph 11 at 110.
  ASSERT_EQ(Indices(*s), (std::vector<int32_t>{10, 1, 11, 0, 0, 0}));
  for (int32_t i = 0; i < s->GetGlyphCount(); ++i) {
    parts::sprites::CSpriteSurface& glyph = s->GetGlyphSurface(i);
    const int g = s->GetGlyphIndex(i);
    EXPECT_EQ(glyph.GetWidth(), StripWidth(g)) << i;
    EXPECT_EQ(glyph.GetHeight(), kStripHeight) << i;
    EXPECT_EQ(Red(glyph, 0, 0), 20 * g) << i;
    // Green holds the column within the glyph, so the last column reads width - 1 only if the cut
    // starts at the right place. Red alone would miss a cut shifted by a few columns inside the
    // same glyph.
    EXPECT_EQ(Green(glyph, StripWidth(g) - 1, kStripHeight - 1), StripWidth(g) - 1) << i;
  }
  // A list shorter than twelve leaves the rest 0 wide: those glyphs have no picture.
  s->SetCG("strip", {5, 6});
  EXPECT_EQ(s->GetWidths()[11], 0);
  EXPECT_EQ(s->GetGlyphSurface(0).GetWidth(), 0);
  EXPECT_EQ(s->GetGlyphSurface(1).GetWidth(), 6);
  EXPECT_EQ(s->GetGlyphSurface(2).GetWidth(), 0);
  // The row is still 10, 1, 11, 0, 0, 0, with widths 0, 6, 0, 5, 5, 5. Glyphs without a picture
  // take no room, which leaves 21.
  EXPECT_EQ(s->GetWidth(), 6 + 3 * 5);
}

TEST_F(Numerals, FontGlyphsUseTheHalfOrFullWidthTexts)
{
  CountingGlyphs glyphs{m_services.factory};
  m_services.glyphs = &glyphs;
  Owned<CNumeralSprite> s{m_services};
  s->SetNumber(-1234);
  s->SetComma(true);
  // Drops whatever the earlier setters asked for, so the list below belongs to SetFont alone.
  glyphs.asked.clear();
  s->SetFont(CCharSpriteProperty(0, 20, 1, 2, 3, 0, 0, 4, 5, 6));
  // One request per glyph, in row order. SetFont also switches the display type to 2, which the
  // check after SetDisplayType(3) relies on.
  EXPECT_EQ(glyphs.asked, (std::vector<std::string>{"-", "1", ",", "2", "3", "4"}));
  EXPECT_EQ(s->GetWidth(), 6 * 7);
  EXPECT_EQ(s->GetHeight(), 20);
  glyphs.asked.clear();
  s->SetFullWidth(true);
  // The same six glyphs in the same order, now as two-byte code page 932 texts, so each picture is
  // 14 wide.
  EXPECT_EQ(glyphs.asked,
            (std::vector<std::string>{"\x81\x7C", "\x82\x50", "\x81\x43", "\x82\x51", "\x82\x52", "\x82\x53"}));
  EXPECT_EQ(s->GetWidth(), 6 * 14);
  // The same font again builds nothing.
  glyphs.asked.clear();
  s->SetFont(CCharSpriteProperty(0, 20, 1, 2, 3, 0, 0, 4, 5, 6));
  EXPECT_TRUE(glyphs.asked.empty());
  // Switching the type keeps the font; another type than 0-2 is ignored.
  s->SetDisplayType(3);
  EXPECT_EQ(s->GetDisplayType(), 2);
  s->SetDisplayType(0);
  EXPECT_EQ(s->GetDisplayType(), 0);
  EXPECT_EQ(s->GetFont().fontSize, 20);
  EXPECT_EQ(s->GetWidth(), 0) << "no CG name: empty glyphs";
}

TEST_F(Numerals, TheAreaClipsTheRowOnTheRightAndAtTheBottom)
{
  Owned<CNumeralSprite> s{m_services};
  s->SetCGName("num%02d");
  s->SetNumber(123);  // three 10 x 12 glyphs
  const parts::core::SDrawState at = StateAt(100, 50);
  // The uncut row is 30 x 12. An area of four zeros means no clipping, but 40 x 0 is a real area
  // of no height and hides everything. A negative corner counts as 0 without shrinking the size.
  // The window at 12 keeps columns 12 to 21: glyph 1 is drawn 8 wide from 100 and glyph 2 is 2
  // wide, ending at 110.
  const struct {
    parts::sprites::SArea area;
    int width, height;
    std::vector<bool> shown;
    float lastRight;  // where the last shown glyph ends on the screen
  } cases[] = {
      {{0, 0, 25, 100}, 25, 12, {true, true, true}, 125},
      {{0, 0, 15, 5}, 15, 5, {true, true, false}, 115},
      {{0, 0, 0, 0}, 30, 12, {true, true, true}, 130},
      {{0, 0, 40, 0}, 30, 0, {false, false, false}, 0},
      {{-5, -5, 10, 12}, 10, 12, {true, false, false}, 110},
      {{12, 0, 10, 12}, 10, 12, {false, true, true}, 110},  // a window inside the row, drawn from the origin
      {{40, 0, 10, 12}, 0, 12, {false, false, false}, 0},   // a window beyond the row
  };
  for (const auto& c : cases) {
    // One sprite runs through all the cases, so each area has to replace the one before it
    // completely. Width and height are read before SetDrawState and must already follow the new
    // area.
    s->SetSurfaceArea(c.area.x, c.area.y, c.area.width, c.area.height);
    EXPECT_EQ(s->GetWidth(), c.width) << c.area.x << "," << c.area.width;
    EXPECT_EQ(s->GetHeight(), c.height) << c.area.x << "," << c.area.width;
    s->SetDrawState(at);
    EXPECT_EQ(Shown(*s), c.shown) << c.area.x << "," << c.area.width;
    // Looks from the right for the last visible glyph and compares its right edge, element 2 of
    // the box. A case with nothing visible compares nothing, so its lastRight is unused.
    for (int32_t i = 2; i >= 0; --i) {
      if (!c.shown[size_t(i)]) continue;
      EXPECT_EQ(ScreenBox(s->GetGlyphSurface(i))[2], c.lastRight) << c.area.x << "," << c.area.width;
      break;
    }
    // Nothing outside the area is hit, also not by a glyph wholly cut off.
    EXPECT_FALSE(s->HitTest(100 + c.width, 51, at, false)) << c.area.x << "," << c.area.width;
    // Column 126 lies where the third glyph stands when uncut, 120 to 129. The condition leaves
    // out the cases whose width is the full 30.
    if (c.width <= 25) {
      EXPECT_FALSE(s->HitTest(126, 51, at, false)) << c.area.x << "," << c.area.width;
    }
    // The last column inside the area must hit, which with the miss one column further on pins the
    // edge exactly. An area without width or height must not be hit at all.
    EXPECT_EQ(s->HitTest(100 + c.width - 1, 50, at, false), c.width > 0 && c.height > 0)
        << c.area.x << "," << c.area.width;
  }
}

TEST_F(Numerals, OnlyTheNumberRebuildsWhenNothingChanges)
{
  Owned<CNumeralSprite> s{m_services};
  s->SetCGName("num%02d");
  s->SetNumber(7);
  // The rows share one sprite and run in order. Apart from "digits -3", each passes the value
  // already held, mostly the default, so changing a default breaks its row. SetNumber marks the
  // sprite even for an equal number. Setting -3 digits marks it too, yet the count reads 0
  // afterwards.
  const struct {
    const char* what;
    std::function<void(CNumeralSprite&)> set;
    bool rebuilds;
  } cases[] = {
      {"number", [](CNumeralSprite& n) { n.SetNumber(7); }, true},
      {"name", [](CNumeralSprite& n) { n.SetCGName("num%02d"); }, false},
      {"digits", [](CNumeralSprite& n) { n.SetDigits(0); }, false},
      {"digits -3", [](CNumeralSprite& n) { n.SetDigits(-3); }, true},
      {"comma", [](CNumeralSprite& n) { n.SetComma(false); }, false},
      {"spacing", [](CNumeralSprite& n) { n.SetSpacing(0); }, false},
      {"padding", [](CNumeralSprite& n) { n.SetZeroPadding(true); }, false},
      {"full width", [](CNumeralSprite& n) { n.SetFullWidth(false); }, false},
      {"type", [](CNumeralSprite& n) { n.SetDisplayType(0); }, false},
      {"area", [](CNumeralSprite& n) { n.SetSurfaceArea(0, 0, 0, 0); }, false},
  };
  for (const auto& c : cases) {
    // Clears the mark left by the previous row, so the flag read below comes from this setter
    // alone.
    s->ClearUpdated();
    c.set(*s);
    EXPECT_EQ(s->IsUpdated(), c.rebuilds) << c.what;
  }
  EXPECT_EQ(s->GetDigits(), 0);
}

TEST_F(Numerals, RecordDumpAndDefinitionText)
{
  Owned<CNumeralSprite> s{m_services};
  s->SetCG("strip", {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
  s->SetNumber(-2048);
  s->SetComma(true);
  s->SetSpacing(3);
  s->SetDigits(6);
  s->SetZeroPadding(false);
  s->SetSurfaceArea(1, 2, 300, 40);
  fileimage::CFileImageMaker out;
  ASSERT_TRUE(s->Save(out));
  // The expected bytes come from the test-side record writer and not from Save, so a mistake made
  // alike in Save and Load would still show here.
  testsupport::parts::NumeralFields fields;
  fields.name = "strip";
  fields.type = 1;
  fields.widths = {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  fields.number = -2048;
  fields.comma = 1;
  fields.spacing = 3;
  fields.digits = 6;
  fields.zeroPadding = 0;
  fields.area[0] = 1, fields.area[1] = 2, fields.area[2] = 300, fields.area[3] = 40;
  EXPECT_EQ(out.GetBytes(), testsupport::parts::NumeralRecord(fields));

  Owned<CNumeralSprite> loaded{m_services};
  fileimage::CFileImageAnalyser in(out.GetBytes().data(), out.GetBytes().size());
  ASSERT_TRUE(loaded->Load(18, in));
  // 2048 padded to 6 digits is 002048, grouped as 002,048 behind the sign. The row is rebuilt by
  // Load alone; no setter is called on this sprite.
  EXPECT_EQ(Indices(*loaded), (std::vector<int32_t>{10, 0, 0, 2, 11, 0, 4, 8}));
  EXPECT_EQ(loaded->GetSpacing(), 3);
  EXPECT_FALSE(loaded->GetZeroPadding());
  EXPECT_EQ(loaded->GetSurfaceArea(), (parts::sprites::SArea{1, 2, 300, 40}));
  // Bent records fail: a type other than 0-2, a short record, a negative or oversized count.
  const auto bent = [&](auto change) {
    testsupport::parts::NumeralFields f = fields;
    change(f);
    const std::vector<uint8_t> bytes = testsupport::parts::NumeralRecord(f);
    Owned<CNumeralSprite> n{m_services};
    fileimage::CFileImageAnalyser r(bytes.data(), bytes.size());
    return n->Load(18, r);
  };
  EXPECT_FALSE(bent([](auto& f) { f.type = 3; }));
  // Only the stored count changes here, while the widths stay twelve, so count and contents
  // disagree.
  EXPECT_FALSE(bent([](auto& f) { f.widthCount = -1; }));
  EXPECT_FALSE(bent([](auto& f) { f.widthCount = 0x7FFFFFFF; }));
  // Fewer than twelve widths is a valid record as long as the count agrees with the list.
  EXPECT_TRUE(bent([](auto& f) { f.widths = {1, 2, 3}; }));
  fileimage::CFileImageAnalyser cut(out.GetBytes().data(), out.GetBytes().size() - 1);
  EXPECT_FALSE(Owned<CNumeralSprite>(m_services)->Load(18, cut));

  std::string text;
  ASSERT_TRUE(s->Dump("", text));
  // The dump is converted to UTF-8 before comparing. The font entries are written with their
  // defaults although the type is 1, and the width list keeps a comma after its last value.
  EXPECT_EQ(common::ToUtf8(text),
            "ＣＧ名 = \"strip\"\r\n表示タイプ = 1\r\n幅リスト = [5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, ]\r\n"
            "数値 = -2048\r\nコンマ表示 = 1\r\n字間隔 = 3\r\nフォントタイプ = 0\r\nフォントサイズ = 16\r\n"
            "フォント色 = [255, 255, 255]\r\nフォント太さ = 0.000000\r\nフォント縁取り = 0.000000\r\n"
            "フォント縁取り色 = [0, 0, 0]\r\n全角 = 0\r\n桁数 = 6\r\nゼロパディング = 0\r\n"
            "サーフェイスエリア = [1, 2, 300, 40]\r\n");

  // Without "ゼロパディング" a numeral from a definition hides its leading zeros.
  const std::string body =
      common::ToSjis("N\r\n*\tＣＧ名 = \"num%02d\"\r\n*\t数値 = 42\r\n*\t桁数 = 4\r\n*\tコンマ表示 = 2\r\n");
  IEXReader* reader = exfile::CreateEXReaderFromTextMemory(reinterpret_cast<const uint8_t*>(body.data()), body.size());
  ASSERT_NE(reader, nullptr);
  Owned<CNumeralSprite> fromText{m_services};
  ASSERT_TRUE(fromText->LoadEX(4, reader->GetTree("N")));
  // Four digits are needed for this check: with commas on, 0042 would be grouped as 0,042 and gain
  // a glyph 11.
  EXPECT_EQ(Indices(*fromText), (std::vector<int32_t>{0, 0, 4, 2})) << "comma only for 1";
  EXPECT_FALSE(fromText->GetZeroPadding());
  fromText->SetDrawState(StateAt(0, 0));
  EXPECT_EQ(Shown(*fromText), (std::vector<bool>{false, false, true, true}));
  reader->Release();
}

}  // namespace
}  // namespace sprites_test
