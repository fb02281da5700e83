// Functions 520-531, 608-611 and 567-602 run from a program over the real plain view, with
// generated CGs in the game's CG archive: the CG, loop CG, CG hit area, gauge and numeral
// sprites of a state slot, set, read back, and made on demand in place of other kinds.
#include <gtest/gtest.h>

#include <memory>

#include "parts/core/tree/plain_view_maker.h"
#include "parts/sprites/gauge_sprite.h"
#include "parts/sprites/loop_cg_sprite.h"
#include "parts/sprites/numeral_sprite.h"
#include "parts/sprites/parts_view.h"
#include "tests/graphics/cgmanager/cg_fixture.h"
#include "tests/parts/library/library_program.h"
#include "testsupport/parts/process_sprite_services.h"
#include "testsupport/writers/picture_files.h"

namespace {

using namespace partsapitest;
using testsupport::fakes::MachineRunner;
using testsupport::parts::ScopedLibraryEngine;

// Each pixel gets one value in its three colour bytes and 255 in the fourth, so the picture is an
// opaque, even grey.
testsupport::writers::Picture Solid(int w, int h, uint8_t value)
{
  testsupport::writers::Picture p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* px = p.At(x, y);
      px[0] = px[1] = px[2] = value, px[3] = 255;
    }
  return p;
}

class HudFunctions : public graphics_test::CGFolder {
protected:
  // The order matters: the archive must be written before Init opens the manager on it, and the
  // engine is made last because its sprite services point to that manager.
  void SetUp() override
  {
    CGFolder::SetUp();
    using testsupport::writers::WritePng;
    std::vector<testsupport::archive::SEntryLayout> pictures = {{"bar", WritePng(Solid(20, 4, 9))},
                                                                {"strip", WritePng(Solid(90, 8, 7))}};
    // Frames f01 to f03 exist and f04 does not. The loop CG test relies on that gap.
    for (int i = 1; i <= 3; ++i) pictures.push_back({"f0" + std::to_string(i), WritePng(Solid(4, 4, uint8_t(i)))});
    WriteArchive(pictures);
    ASSERT_TRUE(Init());
    parts::sprites::InstallPlainView();
    engine = std::make_unique<ScopedLibraryEngine>();
    engine->sprites = testsupport::parts::ProcessSpriteServices();
    // Set after the line above, which replaces the whole set of services and would overwrite this
    // pointer.
    engine->sprites.cgManager = m_manager.Get();
  }
  void TearDown() override
  {
    // The engine goes first, while the CG manager its services point to is still there. The base
    // class cleans up last.
    engine.reset();
    parts::core::SetPlainViewMaker(nullptr);
    CGFolder::TearDown();
  }

  // For use after the run only. The part must exist and have the real parts view, since neither
  // the lookup nor the cast is tested for null.
  parts::sprites::CSprite* SlotOf(int32_t part, int32_t state)
  {
    auto* view = dynamic_cast<parts::sprites::CGUIPartsView*>(engine->Table().FindComponent(part)->GetView());
    return view->GetHolder().GetSprite(state);
  }
  // `count` int references appended to the arguments; the index of the first global.
  int32_t Refs(std::vector<std::string>& args, int32_t count, const char* type = "int")
  {
    // Taken before the loop, because the first Ref gets the next free global. The others follow
    // without a gap, which is what lets IntsFrom read them as a run.
    const int32_t first = p.LastGlobal() + 1;
    for (int32_t i = 0; i < count; ++i) args.push_back(p.Ref(type));
    return first;
  }
  // A getter of four area references: the index of the first.
  int32_t AreaOf(int32_t function, int32_t part, int32_t state)
  {
    // The area getters take the part, then the four references, then the state, so the state can
    // be added only after Refs.
    std::vector<std::string> args = {Int(part)};
    const int32_t first = Refs(args, 4);
    args.push_back(Int(state));
    p.Call(function, args);
    return first;
  }
  // Reads globals, so it gives the program's results only after p.Run.
  std::vector<int32_t> IntsFrom(int32_t first, int32_t count) const
  {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < count; ++i) out.push_back(p.IntAt(first + i));
    return out;
  }

  // Held by pointer so that it can be made after the archive and the plain view are ready, and
  // destroyed before the base class tears the manager down.
  std::unique_ptr<ScopedLibraryEngine> engine;
  LibraryProgram p;
  MachineRunner run;
};

TEST_F(HudFunctions, CGLoopCGAndHitAreaFunctions)
{
  p.Call(532, {Int(1), Text("abc"), Int(1)});
  // Asking a text state for its CG deform turns the state into a CG: the answer is 0 and function
  // 76 then gives kind 15.
  const int32_t deformOfText = p.Call(522, {Int(1), Int(1)});
  const int32_t kindAfter = p.Call(76, {Int(1), Int(1)});
  const int32_t set = p.Call(520, {Int(2), Text("f01"), Int(1), Int(2)});
  const int32_t same = p.Call(520, {Int(2), Text("f01"), Int(1), Int(2)});
  // The failed call passes deform 0, yet the name and deform read below are still f01 and 1, so a
  // missing CG leaves the earlier setting alone.
  const int32_t missing = p.Call(520, {Int(2), Text("none"), Int(0), Int(2)});
  const int32_t name = p.Call(521, {Int(2), Int(2)});
  const int32_t deform = p.Call(522, {Int(2), Int(2)});
  const int32_t area = p.Call(523, {Int(2), Int(1), Int(2), Int(3), Int(4), Int(2)});
  // A negative width is accepted but changes nothing, so the area read next is still 1, 2, 3, 4.
  const int32_t negative = p.Call(523, {Int(2), Int(5), Int(5), Int(-1), Int(5), Int(2)});
  const int32_t cgArea = AreaOf(524, 2, 2);

  const int32_t loop = p.Call(525, {Int(3), Text("f%02d"), Int(1), Int(3), Int(100), Int(1)});
  // Start 2 with three frames asks for f02, f03 and f04. The call fails at f04, but start, count
  // and time still read 1, 3 and 100 from the first call, while the sprite now holds the two
  // frames loaded before the failure.
  const int32_t loopMissing = p.Call(525, {Int(3), Text("f%02d"), Int(2), Int(3), Int(100), Int(1)});
  const int32_t loopName = p.Call(528, {Int(3), Int(1)});
  const int32_t loopStart = p.Call(529, {Int(3), Int(1)});
  const int32_t loopCount = p.Call(530, {Int(3), Int(1)});
  const int32_t loopMs = p.Call(531, {Int(3), Int(1)});
  // With a count of 0 there is no frame to look up, so the call succeeds although no CG fits the
  // pattern.
  const int32_t loopEmpty = p.Call(525, {Int(4), Text("none%d"), Int(0), Int(0), Int(0), Int(1)});
  // Unlike the plain CG area of 523, a negative width is stored here and reads back as -3.
  const int32_t loopArea = p.Call(526, {Int(3), Int(-1), Int(2), Int(-3), Int(4), Int(1)});
  const int32_t loopAreaRefs = AreaOf(527, 3, 1);

  const int32_t detection = p.Call(608, {Int(5), Text("f02"), Int(3)});
  // As with the plain CG, a missing name is refused and f02 stays.
  const int32_t detectionMissing = p.Call(608, {Int(5), Text("none"), Int(3)});
  const int32_t detectionName = p.Call(609, {Int(5), Int(3)});
  const int32_t detectionArea = p.Call(610, {Int(5), Int(-2), Int(0), Int(7), Int(0), Int(3)});
  const int32_t detectionAreaRefs = AreaOf(611, 5, 3);

  // Part 0 and a state outside the slots answer the defaults and make nothing.
  const int32_t loop0 = p.Call(525, {Int(0), Text("f%02d"), Int(1), Int(1), Int(0), Int(1)});
  const int32_t name0 = p.Call(528, {Int(0), Int(1)});
  // State 4 lies outside the slots, so the call is refused although f01 exists.
  const int32_t state4 = p.Call(608, {Int(6), Text("f01"), Int(4)});
  ASSERT_TRUE(p.Run(run));

  EXPECT_EQ(p.IntAt(deformOfText), 0);
  EXPECT_EQ(p.IntAt(kindAfter), 15) << "the getter left an empty CG sprite";
  EXPECT_TRUE(p.BoolAt(set));
  EXPECT_TRUE(p.BoolAt(same));
  EXPECT_FALSE(p.BoolAt(missing));
  EXPECT_EQ(p.TextAt(name), "f01");
  EXPECT_EQ(p.IntAt(deform), 1);
  EXPECT_TRUE(p.BoolAt(area));
  EXPECT_TRUE(p.BoolAt(negative));
  EXPECT_EQ(IntsFrom(cgArea, 4), (std::vector<int32_t>{1, 2, 3, 4})) << "w = -1 keeps the area";

  EXPECT_TRUE(p.BoolAt(loop));
  EXPECT_FALSE(p.BoolAt(loopMissing)) << "f04 is not there";
  EXPECT_EQ(p.TextAt(loopName), "f%02d") << "the pattern, not a frame's name";
  EXPECT_EQ(p.IntAt(loopStart), 1);
  EXPECT_EQ(p.IntAt(loopCount), 3);
  EXPECT_EQ(p.IntAt(loopMs), 100);
  EXPECT_TRUE(p.BoolAt(loopEmpty));
  EXPECT_TRUE(p.BoolAt(loopArea));
  EXPECT_EQ(IntsFrom(loopAreaRefs, 4), (std::vector<int32_t>{-1, 2, -3, 4})) << "stored as given";
  auto* loopSprite = dynamic_cast<parts::sprites::CLoopCGSprite*>(SlotOf(3, 1));
  ASSERT_NE(loopSprite, nullptr);
  EXPECT_EQ(loopSprite->GetFrameCount(), 2) << "f02 and f03 loaded before f04 failed";

  EXPECT_TRUE(p.BoolAt(detection));
  EXPECT_FALSE(p.BoolAt(detectionMissing));
  EXPECT_EQ(p.TextAt(detectionName), "f02");
  EXPECT_TRUE(p.BoolAt(detectionArea));
  EXPECT_EQ(IntsFrom(detectionAreaRefs, 4), (std::vector<int32_t>{-2, 0, 7, 0}));

  EXPECT_FALSE(p.BoolAt(loop0));
  EXPECT_EQ(p.TextAt(name0), "");
  EXPECT_FALSE(p.BoolAt(state4));
  // The calls on part 0 must not have made a component under that number.
  EXPECT_EQ(engine->Table().FindComponent(0), nullptr);
}

TEST_F(HudFunctions, GaugeFunctions)
{
  const int32_t set = p.Call(567, {Int(1), Text("bar"), Int(1)});
  // The name read next is still "bar", so a failed set keeps the earlier CG.
  const int32_t missing = p.Call(567, {Int(1), Text("none"), Int(1)});
  const int32_t name = p.Call(568, {Int(1), Int(1)});
  // Numerator and denominator are kept as given and not reduced to a ratio: 25 of 50 reads back as
  // 25 and 50.
  const int32_t rate = p.Call(569, {Int(1), Float(25), Float(50), Int(1)});
  const int32_t numerator = p.Call(570, {Int(1), Int(1)});
  const int32_t denominator = p.Call(571, {Int(1), Int(1)});
  const int32_t area = p.Call(572, {Int(1), Int(1), Int(-2), Int(3), Int(4), Int(1)});
  const int32_t areaRefs = AreaOf(573, 1, 1);

  const int32_t vertical = p.Call(574, {Int(2), Text("bar"), Int(2)});
  p.Call(576, {Int(2), Float(1), Float(3), Int(2)});
  const int32_t vNumerator = p.Call(577, {Int(2), Int(2)});
  const int32_t vDenominator = p.Call(578, {Int(2), Int(2)});
  // The area is only 2 high while the "bar" picture is 4 high. The sprite's height, checked at the
  // end, must follow the area.
  const int32_t vArea = p.Call(579, {Int(2), Int(0), Int(0), Int(10), Int(2), Int(2)});
  const int32_t vAreaRefs = AreaOf(580, 2, 2);
  const int32_t vName = p.Call(575, {Int(2), Int(2)});
  // A horizontal getter on the vertical gauge's state makes a new horizontal gauge there.
  const int32_t replaced = p.Call(570, {Int(3), Int(1)});
  p.Call(574, {Int(3), Text("bar"), Int(1)});
  // Function 574 had put a vertical gauge here (kind 19). This horizontal getter replaces it, so
  // the answer is the 100 of a new gauge and the kind becomes 18.
  const int32_t replacedNumerator = p.Call(570, {Int(3), Int(1)});
  const int32_t replacedKind = p.Call(76, {Int(3), Int(1)});
  // Part 0 has no gauge to ask, so it answers 0 and not the 100 of a new one.
  const int32_t numerator0 = p.Call(570, {Int(0), Int(1)});
  ASSERT_TRUE(p.Run(run));

  EXPECT_TRUE(p.BoolAt(set));
  EXPECT_FALSE(p.BoolAt(missing));
  EXPECT_EQ(p.TextAt(name), "bar");
  EXPECT_TRUE(p.BoolAt(rate));
  EXPECT_EQ(p.FloatAt(numerator), 25.0f);
  EXPECT_EQ(p.FloatAt(denominator), 50.0f);
  EXPECT_TRUE(p.BoolAt(area));
  EXPECT_EQ(IntsFrom(areaRefs, 4), (std::vector<int32_t>{1, -2, 3, 4}));
  EXPECT_TRUE(p.BoolAt(vertical));
  EXPECT_EQ(p.FloatAt(vNumerator), 1.0f);
  EXPECT_EQ(p.FloatAt(vDenominator), 3.0f);
  EXPECT_TRUE(p.BoolAt(vArea));
  EXPECT_EQ(IntsFrom(vAreaRefs, 4), (std::vector<int32_t>{0, 0, 10, 2}));
  EXPECT_EQ(p.TextAt(vName), "bar");
  EXPECT_EQ(p.FloatAt(replaced), 100.0f) << "a new gauge is full";
  EXPECT_EQ(p.FloatAt(replacedNumerator), 100.0f);
  EXPECT_EQ(p.IntAt(replacedKind), 18);
  EXPECT_EQ(p.FloatAt(numerator0), 0.0f);
  EXPECT_EQ(SlotOf(1, 1)->GetType(), 18);
  EXPECT_EQ(SlotOf(2, 2)->GetType(), 19);
  EXPECT_EQ(SlotOf(2, 2)->GetHeight(), 2);
}

TEST_F(HudFunctions, NumeralFunctions)
{
  // The archive has no picture that fits this pattern, yet the call succeeds and the name reads
  // back, so success here does not mean that digits were found.
  const int32_t setName = p.Call(581, {Int(1), Text("digit%02d"), Int(1)});
  const int32_t name = p.Call(582, {Int(1), Int(1)});
  const int32_t number = p.Call(589, {Int(1), Int(-42), Int(1)});
  const int32_t numberBack = p.Call(590, {Int(1), Int(1)});
  const int32_t comma = p.Call(591, {Int(1), Bool(true), Int(1)});
  const int32_t commaBack = p.Call(592, {Int(1), Int(1)});
  const int32_t space = p.Call(593, {Int(1), Int(3), Int(1)});
  const int32_t spaceBack = p.Call(594, {Int(1), Int(1)});
  const int32_t digits = p.Call(595, {Int(1), Int(5), Int(1)});
  // A negative digit count is accepted and reads back as 0.
  const int32_t digitsNegative = p.Call(595, {Int(2), Int(-3), Int(1)});
  const int32_t digitsBack = p.Call(596, {Int(2), Int(1)});
  // A height of -1 is stored as given, as in the loop CG area.
  const int32_t area = p.Call(597, {Int(1), Int(0), Int(0), Int(25), Int(-1), Int(1)});
  const int32_t areaRefs = AreaOf(598, 1, 1);
  p.Call(601, {Int(1), Bool(false), Int(1)});
  const int32_t padding = p.Call(602, {Int(1), Int(1)});
  // Part 3 was not touched before, so this reads the default, which is true, against the false
  // just set on part 1.
  const int32_t newPadding = p.Call(602, {Int(3), Int(1)});
  p.Call(599, {Int(1), Int(3), Int(1)});
  const int32_t typeAfter3 = p.Call(600, {Int(1), Int(1)});

  // Function 583 takes the part, the CG name, twelve widths and then the state. Widths 1 to 12 add
  // up to 78, which fits in the 90 pixels of "strip", and as all differ, a swapped pair would
  // show.
  std::vector<std::string> strip = {Int(4), Text("strip")};
  for (int32_t w = 1; w <= 12; ++w) strip.push_back(Int(w));
  strip.push_back(Int(2));
  const int32_t setStrip = p.Call(583, strip);
  std::vector<std::string> widthArgs = {Int(4)};
  const int32_t widths = Refs(widthArgs, 12);
  widthArgs.push_back(Int(2));
  p.Call(584, widthArgs);
  // Setting the strip also switches the numeral to type 1, with no call to 599.
  const int32_t stripType = p.Call(600, {Int(4), Int(2)});
  // Part 5 never had a strip, so its twelve widths must all read 0.
  std::vector<std::string> newWidthArgs = {Int(5)};
  const int32_t newWidths = Refs(newWidthArgs, 12);
  newWidthArgs.push_back(Int(2));
  p.Call(584, newWidthArgs);

  // Ten font values stand between the part and the state. 300 and 256 are above the colour range
  // and -4 below it, so they read back as 255, 255 and 0, while 128 stays.
  p.Call(585, {Int(6), Int(2), Int(24), Int(300), Int(-4), Int(128), Float(1.5f), Int(1), Int(256), Int(3),
               Float(2.25f), Int(3)});
  std::vector<std::string> fontArgs = {Int(6)};
  p.Call(587, {Int(6), Bool(true), Int(3)});
  // Read after the call to 587 and just before the references are made, so that no other global
  // can come between this index and the first of them.
  const int32_t fontRefs = p.LastGlobal() + 1;
  // References 5 and 9 are floats because those places hold 1.5 and 2.25. The type of each
  // reference must match its place in the argument list.
  for (int32_t i = 0; i < 10; ++i) fontArgs.push_back(p.Ref(i == 5 || i == 9 ? "float" : "int"));
  fontArgs.push_back(Int(3));
  p.Call(586, fontArgs);
  const int32_t fullWidth = p.Call(588, {Int(6), Int(3)});
  const int32_t fontType = p.Call(600, {Int(6), Int(3)});
  // Type 0 is accepted and replaces the font type 2, whereas type 3 on part 1 was ignored.
  p.Call(599, {Int(6), Int(0), Int(3)});
  const int32_t typeSwitched = p.Call(600, {Int(6), Int(3)});
  const int32_t number0 = p.Call(590, {Int(0), Int(1)});
  ASSERT_TRUE(p.Run(run));

  EXPECT_TRUE(p.BoolAt(setName));
  EXPECT_EQ(p.TextAt(name), "digit%02d");
  EXPECT_TRUE(p.BoolAt(number));
  EXPECT_EQ(p.IntAt(numberBack), -42);
  EXPECT_TRUE(p.BoolAt(comma));
  EXPECT_TRUE(p.BoolAt(commaBack));
  EXPECT_TRUE(p.BoolAt(space));
  EXPECT_EQ(p.IntAt(spaceBack), 3);
  EXPECT_TRUE(p.BoolAt(digits));
  EXPECT_TRUE(p.BoolAt(digitsNegative));
  EXPECT_EQ(p.IntAt(digitsBack), 0);
  EXPECT_TRUE(p.BoolAt(area));
  EXPECT_EQ(IntsFrom(areaRefs, 4), (std::vector<int32_t>{0, 0, 25, -1}));
  EXPECT_FALSE(p.BoolAt(padding));
  EXPECT_TRUE(p.BoolAt(newPadding)) << "a new numeral shows its zeros";
  EXPECT_EQ(p.IntAt(typeAfter3), 0) << "type 3 is ignored";
  auto* numeral = dynamic_cast<parts::sprites::CNumeralSprite*>(SlotOf(1, 1));
  ASSERT_NE(numeral, nullptr);
  // -42 with five digits and commas: - 0 0 , 0 4 2.
  EXPECT_EQ(numeral->GetGlyphCount(), 7);
  // Glyphs count from 0, so index 3 is the comma after the minus and two zeros. The seven are one
  // minus, five digits and one comma; the leading zeros count although 601 was given false.
  EXPECT_EQ(numeral->GetGlyphIndex(3), parts::sprites::kCommaGlyph);

  EXPECT_TRUE(p.BoolAt(setStrip));
  EXPECT_EQ(IntsFrom(widths, 12), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  EXPECT_EQ(p.IntAt(stripType), 1);
  EXPECT_EQ(IntsFrom(newWidths, 12), std::vector<int32_t>(12, 0));

  EXPECT_EQ(p.IntAt(fontRefs), 2);
  EXPECT_EQ(p.IntAt(fontRefs + 1), 24);
  EXPECT_EQ(IntsFrom(fontRefs + 2, 3), (std::vector<int32_t>{255, 0, 128})) << "clamped";
  EXPECT_EQ(p.FloatAt(fontRefs + 5), 1.5f);
  EXPECT_EQ(IntsFrom(fontRefs + 6, 3), (std::vector<int32_t>{1, 255, 3}));
  EXPECT_EQ(p.FloatAt(fontRefs + 9), 2.25f);
  EXPECT_TRUE(p.BoolAt(fullWidth));
  EXPECT_EQ(p.IntAt(fontType), 2);
  EXPECT_EQ(p.IntAt(typeSwitched), 0);
  EXPECT_EQ(p.IntAt(number0), 0);
}

}  // namespace
