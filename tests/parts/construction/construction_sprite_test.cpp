// The construction sprite (kind 22): adders, build through the maker's cache, the save
// record, definition text, and the step layout of the script arrays.
#include "parts/construction/construction_sprite.h"
#include "construction_fixture.h"
#include "datafiles/definitions/reader.h"
#include "parts/construction/step_arrays.h"
#include "parts/sprites/sprite_holder.h"
#include "parts/sprites/sprite_kinds.h"

namespace construction_test {
namespace {

using namespace parts::construction;

// Sprites from New() share the fixture's services and its one maker, which is what lets two
// sprites with equal steps end up on the same surface. They hold a plain pointer to the maker; as
// locals of a test body they are gone before TearDown resets it.
class ConstructionSprites : public ConstructionTest {
protected:
  common::CRef<CConstructionSprite> New()
  {
    return common::CRef<CConstructionSprite>::Adopt(new CConstructionSprite(m_services, m_maker.get()));
  }
  static std::vector<std::string> Described(const CConstructionSprite& s)
  {
    // One text per step in list order, so a whole list compares at once and a failure shows the
    // differing step.
    std::vector<std::string> out;
    for (int32_t i = 0; i < s.GetProcessCount(); ++i) out.push_back(s.GetProcess(i).ToString());
    return out;
  }
};

TEST_F(ConstructionSprites, AddersAppendAndCreateAddersClear)
{
  auto s = New();
  EXPECT_TRUE(s->AddFill(4, 4, 1, 2, 3));
  EXPECT_TRUE(s->AddCreateSurface(10, 8));  // clears the fill
  EXPECT_TRUE(s->AddFillBlend(2, 3, 4, 5, 6));
  EXPECT_TRUE(s->AddFillWithAlpha(2, 3, 4, 5, 6, 7));
  EXPECT_TRUE(s->AddGradient(1, 2, 3, 4, 5, 6, 7, 8));
  EXPECT_TRUE(s->AddRectangle(1, 2, 3, 4, 5, 6, 7));
  EXPECT_TRUE(s->AddCGPartCopy("hole", 5, 6, 7, 8));
  // A CG that can't be found adds no step: in the expected list the line (18) directly follows the
  // "hole" copy (12).
  EXPECT_FALSE(s->AddCGPartCopy("missing", 5, 6, 7, 8));
  EXPECT_TRUE(s->AddLine(1, 2, 3, 4, 5, 6, 7));
  EXPECT_TRUE(s->AddAlphaGradientVertical(1, 2, 3, 4, 5));
  EXPECT_TRUE(s->AddAlphaGradientHorizontal(1, 2, 3, 4, 5));
  const std::string font = ",0,16,255,255,255,0.000000,0.000000,0,0,0,,";
  // The numbers run command, interpolation, cut (4), dest x, y, x2, y2, width, height, first
  // colour with alpha, second colour without alpha, then the two spacings. The line's 1,2,3,4
  // therefore land in x to y2, while a fill's size comes after them. Because the second alpha is
  // left out, the 5 given to both alpha gradients does not show here.
  const std::vector<std::string> expected = {
      "0,1,0,0,0,0,0,0,0,0,10,8,0,0,0,0,0,0,0,0,0" + font + ",0",
      "4,1,0,0,0,0,0,0,0,0,2,3,4,5,6,255,0,0,0,0,0" + font + ",0",
      "6,1,0,0,0,0,0,0,0,0,2,3,4,5,6,7,0,0,0,0,0" + font + ",0",
      "9,1,0,0,0,0,0,0,0,0,1,2,3,4,5,0,6,7,8,0,0" + font + ",0",
      "10,1,0,0,0,0,1,2,0,0,3,4,5,6,7,0,0,0,0,0,0" + font + ",0",
      "12,1,0,0,7,8,0,0,0,0,5,6,0,0,0,0,0,0,0,0,0,0,16,255,255,255,0.000000,0.000000,0,0,0,,hole,0",
      "18,1,0,0,0,0,1,2,3,4,0,0,5,6,7,255,0,0,0,0,0" + font + ",0",
      "25,1,0,0,0,0,0,1,0,0,2,3,0,0,0,4,0,0,0,0,0" + font + ",0",
      "26,1,0,0,0,0,1,0,0,0,2,3,0,0,0,4,0,0,0,0,0" + font + ",0",
  };
  EXPECT_EQ(Described(*s.Get()), expected);
  // An index past the end answers a default step, whose command is -1, instead of failing.
  EXPECT_EQ(s->GetProcess(99).command, -1);

  EXPECT_TRUE(s->AddCreatePixelSurface(3, 3));
  EXPECT_EQ(s->GetProcessCount(), 1);
  EXPECT_FALSE(s->AddCreateCGSurface("missing"));
  EXPECT_EQ(s->GetProcessCount(), 0);  // cleared all the same
  EXPECT_TRUE(s->AddCreateCGSurface("red"));
  EXPECT_EQ(s->GetProcess(0).cgName, "red");
}

// Sprites with equal step lists share one surface until one of them is drawn on. The second half
// checks what a sprite still shows after its steps are cleared or a step fails.
TEST_F(ConstructionSprites, BuildsThroughTheSharedCache)
{
  auto a = New(), b = New();
  EXPECT_TRUE(a->Build());  // an empty list keeps (no) picture
  EXPECT_FALSE(a->IsExist());
  for (auto* s : {a.Get(), b.Get()}) {
    s->AddCreateSurface(6, 4);
    s->AddFill(6, 4, 10, 20, 30);
    ASSERT_TRUE(s->Build());
    // Cleared so that the IsUpdated check further down can't pass on a mark left from here.
    s->ClearUpdated();
  }
  ISurface* shared = a->GetSurface().PeekSurface();
  EXPECT_EQ(b->GetSurface().PeekSurface(), shared);
  EXPECT_EQ(a->GetWidth(), 6);
  // The picture is 6 x 4, so from y = 1 only 4 - 1 = 3 of the 9 rows asked for remain.
  a->SetSurfaceArea(1, 1, 2, 9);
  EXPECT_EQ(a->GetHeight(), 3);  // the area clipped to the picture
  // A pixel write in one part goes to its own copy.
  ASSERT_TRUE(a->GetSurface().FillColor(0, 0, 1, 1, 255, 255, 255));
  EXPECT_EQ(At(b->GetSurface().PeekSurface(), 0, 0), (Pixel{10, 20, 30, 255}));

  // An empty list keeps the picture; a failing step shows the partial picture.
  a->ClearProcess();
  EXPECT_TRUE(a->Build());
  EXPECT_TRUE(a->IsExist());
  a->AddCreateSurface(4, 4);
  a->AddFill(-1, -1, 1, 1, 1);  // at (0, 0), -1 x -1: nothing of it on the surface, fails
  a->AddFill(4, 4, 9, 9, 9);
  EXPECT_FALSE(a->Build());
  EXPECT_TRUE(a->IsExist());
  EXPECT_TRUE(a->IsUpdated());
  // Width 4, not the earlier 6, shows that the partial picture replaced the old one although Build
  // answered false.
  EXPECT_EQ(a->GetSurface().GetWidth(), 4);

  // With steps to run but no maker, Build must answer false and leave no picture.
  auto orphan = common::CRef<CConstructionSprite>::Adopt(new CConstructionSprite(m_services, nullptr));
  orphan->AddCreateSurface(2, 2);
  EXPECT_FALSE(orphan->Build());
  EXPECT_FALSE(orphan->IsExist());
}

// The first part fixes the exact bytes of a small record, the second saves steps with every field
// filled to see which ones each command keeps, and the last feeds Load broken records.
TEST_F(ConstructionSprites, SavedRecordsReadBack)
{
  auto s = New();
  s->AddCreateSurface(8, 8);
  s->AddFill(3, 4, 5, 6, 7);
  s->SetSurfaceArea(1, 2, 3, 4);
  fileimage::CFileImageMaker out;
  ASSERT_TRUE(s->Save(out));
  // A step stores only the fields its command uses: the create step has just its size, while the
  // fill also has a position and a colour. The surface area follows the last step.
  const std::vector<uint8_t> expected = {2, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0, 8, 0, 0, 0, 3, 0, 0, 0, 0, 0,
                                         0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0,
                                         7, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0};
  EXPECT_EQ(out.GetBytes(), expected);

  // Every command's fields, an unknown command and a text colour out of range.
  auto full = New();
  full->AddCreateSurface(32, 32);
  // With the create step at index 0, command n sits at index n - 1, so command 7 is read back at 6
  // below. That makes 1 + 26 = 27 steps.
  for (int32_t command = 2; command <= 27; ++command) {
    CConstructionProcess step;
    step.command = command;
    // Only command 13 gets a value other than the default 1, so reading 2 back shows that its
    // interpolation was stored.
    step.interpolation = command == 13 ? 2 : 1;
    step.cut = {1, 2, 3, 4};
    step.dest = {5, 6, 7, 8, 9, 10};
    step.color1 = {11, 12, 13, 14};
    step.color2 = {15, 16, 17, 18};
    step.charSpacing = 19;
    step.lineSpacing = 20;
    step.font = MakeStepFont(1, 21, 300, -4, 20, 1.5f, 2.5f, 22, 23, 24);
    step.text = "t";
    step.cgName = "hole";
    step.whole = true;
    full->AddProcess(step);
  }
  fileimage::CFileImageMaker record;
  ASSERT_TRUE(full->Save(record));
  auto loaded = New();
  fileimage::CFileImageAnalyser in(record.GetBytes().data(), record.GetBytes().size());
  ASSERT_TRUE(loaded->Load(18, in));
  // The unknown command still counts as a step, so the steps around it keep their indexes.
  ASSERT_EQ(loaded->GetProcessCount(), 27);
  const CConstructionProcess text = loaded->GetProcess(6);  // command 7
  // The colour parts 300 and -4 come back limited to 0..255, as 255 and 0.
  EXPECT_EQ(text.font.ToString(), "1,21,255,0,20,1.500000,2.500000,22,23,24");
  EXPECT_EQ(text.font.color[3], 255);
  EXPECT_EQ(text.text, "t");
  EXPECT_EQ(text.dest.width, 0);                       // not stored for text
  EXPECT_EQ(loaded->GetProcess(12).interpolation, 2);  // command 13 keeps its type
  EXPECT_EQ(loaded->GetProcess(8).interpolation, 1);   // command 9 gets the default back
  EXPECT_TRUE(loaded->GetProcess(14).whole);           // command 15
  EXPECT_EQ(loaded->GetProcess(17).dest.y2, 8);        // command 18
  EXPECT_EQ(loaded->GetProcess(24).color2.a, 18);      // command 25
  EXPECT_EQ(loaded->GetProcess(26).command, -1);       // 27 loads as a default step
  EXPECT_TRUE(loaded->IsExist());                      // loading builds

  // A record cut short leaves the sprite as it was.
  fileimage::CFileImageAnalyser cut(record.GetBytes().data(), record.GetBytes().size() - 20);
  EXPECT_FALSE(loaded->Load(18, cut));
  EXPECT_EQ(loaded->GetProcessCount(), 27);
  // The count claims far more steps than the few bytes behind it could hold, so Load has to fail
  // on the missing data.
  const std::vector<uint8_t> hugeCount = {0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF};
  fileimage::CFileImageAnalyser huge(hugeCount.data(), hugeCount.size());
  EXPECT_FALSE(loaded->Load(18, huge));
}

// Dumps a sprite as definition text, reads it back through the definition reader and expects the
// same steps, area and surface. Dump gives Shift-JIS, so the text is converted to UTF-8 before it
// is compared with the literals here.
TEST_F(ConstructionSprites, DefinitionTextRoundTrips)
{
  auto s = New();
  s->AddCreateSurface(4, 4);
  s->AddLine(0, 0, 3, 3, 255, 0, 0);
  s->SetSurfaceArea(0, 1, 2, 3);
  ASSERT_TRUE(s->Build());
  std::string text;
  ASSERT_TRUE(s->Dump("*\t", text));
  const std::string utf8 = common::ToUtf8(text);
  // The prefix passed to Dump starts every line and each level adds another "*\t"; steps are
  // numbered from 1.
  EXPECT_EQ(utf8.substr(0, utf8.find("コマンド")), "*\t手順リスト\r\n*\t*\t手順1\r\n*\t*\t*\t");
  EXPECT_NE(utf8.find("\r\n*\t*\t手順2\r\n"), std::string::npos);
  EXPECT_NE(utf8.find("\r\n*\tサーフェイスエリア = [0, 1, 2, 3]\r\n"), std::string::npos);

  // Three trees: R holds the dumped sprite, Q an area with a negative element and no steps, Z only
  // an unrelated key.
  const std::string body =
      "R\r\n" + text + common::ToSjis("Q\r\n*\tサーフェイスエリア = [1, -1, 2, 2]\r\nZ\r\n*\tその他 = 1\r\n");
  IEXReader* reader = exfile::CreateEXReaderFromTextMemory(reinterpret_cast<const uint8_t*>(body.data()), body.size());
  ASSERT_NE(reader, nullptr);
  auto loaded = New();
  ASSERT_TRUE(loaded->LoadEX(4, reader->GetTree("R")));
  EXPECT_TRUE(loaded->GetProcessList().Equals(s->GetProcessList()));
  EXPECT_EQ(loaded->GetSurfaceArea(), (parts::sprites::SArea{0, 1, 2, 3}));
  EXPECT_EQ(loaded->GetSurface().PeekSurface(), s->GetSurface().PeekSurface()) << "built from the cache";
  // (2, 2) lies on the diagonal from (0, 0) to (3, 3), so it has the line's red.
  EXPECT_EQ(At(loaded->GetSurface().PeekSurface(), 2, 2), (Pixel{255, 0, 0, 255}));
  ASSERT_TRUE(loaded->LoadEX(4, reader->GetTree("Q")));  // a negative element keeps the area
  // A tree without a step list empties the steps loaded before, even though the area is kept.
  EXPECT_EQ(loaded->GetProcessCount(), 0);
  EXPECT_EQ(loaded->GetSurfaceArea(), (parts::sprites::SArea{0, 1, 2, 3}));
  ASSERT_TRUE(loaded->LoadEX(4, reader->GetTree("Z")));  // no area key: the whole picture
  EXPECT_EQ(loaded->GetSurfaceArea(), (parts::sprites::SArea{}));
  reader->Release();
}

// Takes a step from the add layout into a sprite and out again in the read layout, then checks a
// missing step and arrays that are too short.
TEST_F(ConstructionSprites, StepArraysCarryWholeSteps)
{
  // The add layout: part, state, 22 step ints, font ints, whole flag.
  std::vector<int32_t> add(33, 0);
  add[0] = 5;
  add[1] = 1;
  // A different value in each place makes any swapped or shifted field show up.
  for (int i = 0; i < 22; ++i) add[2 + i] = 100 + i;
  add[24] = 1;
  add[25] = 18;
  add[26] = 300;
  add[27] = -4;
  add[28] = 20;
  add[29] = 7;
  add[30] = 8;
  add[31] = 999;
  add[32] = 1;
  std::vector<float> floats = {1.5f, 0.25f};
  std::vector<std::string> strings = {"text", "cg"};
  CConstructionProcess step;
  ASSERT_TRUE(StepFromArrays(add, floats, strings, step));
  EXPECT_EQ(step.ToString(),
            "100,101,102,103,104,105,106,107,108,109,110,111,112,113,114,115,116,117,118,120,121,"
            "1,18,255,0,20,1.500000,0.250000,7,8,255,text,cg,1");
  // Checked apart because ToString leaves this alpha out: its text goes from 118 straight to 120.
  EXPECT_EQ(step.color2.a, 119);

  auto s = New();
  s->AddProcess(step);
  // The read layout: part, index, state, then everything one place later.
  std::vector<int32_t> read(34, -7);
  std::vector<float> readFloats(2);
  std::vector<std::string> readStrings(2);
  ASSERT_TRUE(StepToArrays(s->GetProcess(0), read, readFloats, readStrings));
  EXPECT_EQ(read[2], -7);  // A[0..2] are the caller's
  std::vector<int32_t> want(add.begin() + 2, add.begin() + 24);
  // The colours come back limited, 255, 0 and 255 for 300, -4 and 999. With the 22 step ints this
  // makes 31 values, filling read[3] to read[33].
  want.insert(want.end(), {1, 18, 255, 0, 20, 7, 8, 255, 1});
  EXPECT_EQ(std::vector<int32_t>(read.begin() + 3, read.end()), want);
  EXPECT_EQ(readFloats, floats);
  EXPECT_EQ(readStrings, strings);

  // An index past the list reads a default step.
  ASSERT_TRUE(StepToArrays(s->GetProcess(1), read, readFloats, readStrings));
  EXPECT_EQ(read[3], -1);
  EXPECT_EQ(read[4], 1);
  EXPECT_EQ(read[26], 16);
  EXPECT_EQ((std::vector<int32_t>{read[27], read[28], read[29], read[33]}), (std::vector<int32_t>{255, 255, 255, 0}));

  // A short array is refused before any element is read or written.
  CConstructionProcess untouched;
  // Each call shortens one of the three arrays by a single element, so every length check is tried
  // alone.
  EXPECT_FALSE(StepFromArrays(std::vector<int32_t>(add.begin(), add.end() - 1), floats, strings, untouched));
  EXPECT_FALSE(StepFromArrays(add, {1.0f}, strings, untouched));
  EXPECT_FALSE(StepFromArrays(add, floats, {"only"}, untouched));
  EXPECT_EQ(untouched.command, -1);
  // 33 ints are enough for the add layout but one too few for the read layout, which has the index
  // as well.
  std::vector<int32_t> shortRead(33, 4);
  EXPECT_FALSE(StepToArrays(step, shortRead, readFloats, readStrings));
  EXPECT_EQ(shortRead, std::vector<int32_t>(33, 4));
}

TEST_F(ConstructionSprites, KindTwentyTwoIsAConstructionSprite)
{
  InstallConstructionSprites();
  // The holder creates the sprite itself, so the maker has to reach it through the services;
  // without one, Build would fail as it does for the orphan above.
  m_services.constructionMaker = m_maker.get();
  auto holder = common::CRef<parts::sprites::CLLParts>::Adopt(new parts::sprites::CLLParts(1, &m_services));
  ASSERT_TRUE(holder->SetSpriteType(kConstructionSpriteKind, 1));
  auto* sprite = dynamic_cast<CConstructionSprite*>(holder->GetSprite(1));
  ASSERT_NE(sprite, nullptr);
  sprite->AddCreateSurface(3, 3);
  EXPECT_TRUE(sprite->Build());
  EXPECT_EQ(holder->GetSprite(1)->GetWidth(), 3);
}

}  // namespace
}  // namespace construction_test
