// Functions 612-643 run from a program over real plain parts whose flat sprites get their
// flats from a flat engine of the test: playback flags, frames, names, pairs, play rate.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "graphics/surfacefactory/surface_factory.h"
#include "parts/controls/control_services.h"
#include "parts/controls/message_window_view.h"
#include "parts/core/tree/plain_view_maker.h"
#include "parts/flat/flat_sprite.h"
#include "parts/sprites/parts_view.h"
#include "tests/graphics/decodecg/test_decoder.h"
#include "tests/parts/library/library_program.h"
#include "testsupport/flat/flat_writer.h"
#include "testsupport/writers/picture.h"
#include "testsupport/writers/picture_files.h"

namespace {

using namespace partsapitest;
using testsupport::fakes::MachineRunner;
using testsupport::parts::ScopedLibraryEngine;
namespace tf = testsupport::flat;

// Flats read from the writer's bytes by name.
class TestFlats final : public parts::flat::IFlatEngine {
public:
  bool Init(IMainSystem*) override { return true; }
  void Close() override {}
  // Reads a new flat from the stored bytes on each call and hands the caller its reference. An
  // unknown name and bytes that fail to read both answer null; in the second case the new object's
  // reference is given up first, so nothing is left behind.
  parts::flat::CFlatData* GetFlatData(std::string_view name) override
  {
    const auto it = files.find(std::string(name));
    if (it == files.end()) return nullptr;
    auto* flat = new parts::flat::CFlatData;
    if (flat->Read(it->second, decoder)) return flat;
    flat->Release();
    return nullptr;
  }
  // Looks only at the name, so it can answer true for bytes that GetFlatData then fails to read.
  bool Exists(std::string_view name) override { return files.count(std::string(name)) != 0; }
  void PurgeCache() override {}

  std::map<std::string, std::vector<uint8_t>> files;
  // Must be set before the first GetFlatData; the fixture's m_decoder keeps the reference.
  IDecodeCG* decoder = nullptr;  // not held
};

// Frames 0..9: pictures "a.png" and "b.png", sounds "s1" and "s2", label "mid" at frame 6.
std::vector<uint8_t> AnimFlat()
{
  testsupport::writers::Picture picture(4, 4);
  const tf::Bytes png = testsupport::writers::WritePng(picture);
  tf::Timeline main;
  // The ten graphic keys give frames 0 to 9, which is why 623 later answers 9 and not 10.
  main.layers.push_back({"g", "a.png", 3, 0, {}, std::vector<tf::GraphicKey>(10), {}, {}, {}});
  // The key at frame 6 carries the label that 624 seeks by name.
  main.layers.push_back({"s", "", 5, 0, 10, {}, {}, {{6, {}, false, std::string("mid"), {}}}, {}});
  tf::FlatWriter w;
  w.Head({});
  // b.png is put before a.png on purpose: 628 answers a.png for index 0 and b.png for index 1, so
  // the test shows that the names do not come in library order.
  w.Library({tf::ImageEntry("b.png", png, 12), tf::ImageEntry("a.png", png, 12), tf::SoundEntry("s1", {1, 2, 3}),
             tf::SoundEntry("s2", {4, 5, 6})},
            true);
  w.Main(main, 12);
  return w.Take();
}

// Joins real plain parts to the test's flat engine. The sprites hold a bare pointer to flats, so
// flats is declared before engine: members are destroyed in reverse order, and the engine goes
// first.
class FlatFunctions : public ::testing::Test {
protected:
  FlatFunctions()
  {
    parts::sprites::InstallPlainView();
    m_decoder = graphics_test::NewDecoder();
    flats.decoder = m_decoder.Get();
    flats.files["anim"] = AnimFlat();
    parts::flat::InstallFlatSprites();
    engine.sprites.flatEngine = &flats;
  }
  ~FlatFunctions() override
  {
    // The maker is shared by the whole process, so it is taken out again or later tests would
    // start with it.
    parts::core::SetPlainViewMaker(nullptr);
    m_decoder.Reset();
  }

  common::CRef<IDecodeCG2> m_decoder;
  TestFlats flats;
  parts::controls::SControlServices windowControls;
  ScopedLibraryEngine engine;
  LibraryProgram p;
  MachineRunner run;
};

// One part goes through a single chain of calls, each answer stored beside the value it must have.
// The calls share the part's state, so moving or dropping one changes what the later ones should
// answer.
TEST_F(FlatFunctions, PlaybackFlagsAndFramesOfAFlatPart)
{
  const int32_t part = 5, state = 1;
  // Puts the part number first and the state last, with the function's own arguments between them.
  // 643 takes neither, so it is called directly.
  const auto call = [&](int32_t number, std::vector<std::string> middle = {}) {
    std::vector<std::string> pushes{Int(part)};
    pushes.insert(pushes.end(), middle.begin(), middle.end());
    pushes.push_back(Int(state));
    return p.Call(number, pushes);
  };
  // Each answer with what it must be; bools and ints as ints.
  std::vector<std::pair<int32_t, int32_t>> ints;
  std::vector<std::pair<int32_t, std::string>> texts;
  ints.emplace_back(call(617), 1);  // no flat: at the end
  ints.emplace_back(call(619), 0);
  ints.emplace_back(call(623), -1);
  ints.emplace_back(call(621), 0);  // nothing to seek
  ints.emplace_back(call(622, {Int(3)}), 0);
  ints.emplace_back(call(612, {Text("missing")}), 0);
  ints.emplace_back(call(615), 1);
  ints.emplace_back(call(613, {Text("missing")}), 0);  // fails: the paused flag stays
  ints.emplace_back(call(618), 1);
  ints.emplace_back(call(616), 1);
  ints.emplace_back(call(613, {Text("anim")}), 1);
  ints.emplace_back(call(618), 1);
  ints.emplace_back(call(612, {Text("anim")}), 1);  // the same name changes nothing
  // Still 1 after 612 was given the bound name again, so the repeat does not start playback
  // afresh.
  ints.emplace_back(call(618), 1);
  texts.emplace_back(call(614), "anim");
  ints.emplace_back(call(641), 30);
  ints.emplace_back(call(623), 9);
  // Frame 0 of 9 is not the end, while the same question without a flat answered 1 above.
  ints.emplace_back(call(617), 0);
  ints.emplace_back(call(622, {Int(4)}), 1);
  // No frame update is recorded in between, yet 619 already answers 4.
  ints.emplace_back(call(619), 4);                        // pending steps count at once
  p.Call(624, {Int(part), Text("nowhere"), Int(state)});  // unknown label: nothing
  ints.emplace_back(call(619), 4);
  // Moves from frame 4 to the label's frame, 6.
  p.Call(624, {Int(part), Text("mid"), Int(state)});
  ints.emplace_back(call(619), 6);
  // Goes to the last frame, so 619 answers 9 and 617 turns to 1; 620 then returns to frame 0.
  ints.emplace_back(call(621), 1);
  ints.emplace_back(call(619), 9);
  ints.emplace_back(call(617), 1);
  ints.emplace_back(call(620), 1);
  ints.emplace_back(call(619), 0);
  ints.emplace_back(call(612, {Text("")}), 1);  // unbinds
  // With the flat unbound, the answers are those of a part that never had one: -1 and empty texts.
  ints.emplace_back(call(623), -1);
  texts.emplace_back(call(614), "");
  texts.emplace_back(call(642), "");
  ints.emplace_back(p.Call(643, {Text("anim")}), 0);  // the engine's own flat engine has none
  ASSERT_TRUE(p.Run(run));
  // The index counts only the entries of this list, from 0, so "answer 8" is the first call of
  // 618.
  for (size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(p.IntAt(ints[i].first), ints[i].second) << "answer " << i;
  for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(p.TextAt(texts[i].first), texts[i].second) << "text " << i;
}

TEST_F(FlatFunctions, NamesPairsRateAndArea)
{
  const int32_t part = 8, state = 0;
  p.Call(612, {Int(part), Text("anim"), Int(state)});
  const int32_t cgCount = p.Call(627, {Int(part), Int(state)});
  // Indexes -1 and 2 lie just outside the two names and must answer an empty text.
  const int32_t cgNames[] = {p.Call(628, {Int(part), Int(-1), Int(state)}),
                             p.Call(628, {Int(part), Int(0), Int(state)}), p.Call(628, {Int(part), Int(1), Int(state)}),
                             p.Call(628, {Int(part), Int(2), Int(state)})};
  const int32_t soundCount = p.Call(633, {Int(part), Int(state)});
  const int32_t soundName = p.Call(634, {Int(part), Int(1), Int(state)});
  p.Call(629, {Int(part), Text("a.png"), Text("other"), Int(state)});
  p.Call(629, {Int(part), Text("b.png"), Text("more"), Int(state)});
  // Removes one pair only: b.png loses "more" while a.png keeps "other".
  p.Call(631, {Int(part), Text("b.png"), Int(state)});
  const int32_t cgPairs[] = {p.Call(630, {Int(part), Text("a.png"), Int(state)}),
                             p.Call(630, {Int(part), Text("b.png"), Int(state)})};
  p.Call(635, {Int(part), Text("s1"), Text("voice"), Int(state)});
  const int32_t soundPair = p.Call(636, {Int(part), Text("s1"), Int(state)});
  // 632 drops the picture pairs and 638 the sound pairs, so both reads below come back empty.
  p.Call(632, {Int(part), Int(state)});
  p.Call(638, {Int(part), Int(state)});
  const int32_t cleared[] = {p.Call(630, {Int(part), Text("a.png"), Int(state)}),
                             p.Call(636, {Int(part), Text("s1"), Int(state)})};
  const int32_t rates[] = {p.Call(640, {Int(0), Int(state)}), p.Call(640, {Int(part), Int(state)})};
  p.Call(639, {Int(part), Float(0.5f), Int(state)});
  const int32_t rate = p.Call(640, {Int(part), Int(state)});
  const int32_t setArea = p.Call(625, {Int(part), Int(1), Int(2), Int(3), Int(4), Int(state)});
  // One negative value refuses the whole call, so 626 still reads 1, 2, 3, 4 and none of the 9s.
  p.Call(625, {Int(part), Int(9), Int(-1), Int(9), Int(9), Int(state)});
  std::vector<std::string> pushes{Int(part)};
  std::vector<int32_t> area;
  for (int i = 0; i < 4; ++i) {
    // The global must be noted straight after its Ref, since the next Ref makes a newer one.
    pushes.push_back(p.Ref("int"));
    area.push_back(p.LastGlobal());
  }
  pushes.push_back(Int(state));
  p.Call(626, pushes);
  // Only checked to be non-empty, as its wording is not fixed here; without a flat it is empty.
  const int32_t debugText = p.Call(642, {Int(part), Int(state)});
  ASSERT_TRUE(p.Run(run));

  EXPECT_EQ(p.IntAt(cgCount), 2);
  EXPECT_EQ(p.TextAt(cgNames[0]), "");
  EXPECT_EQ(p.TextAt(cgNames[1]), "a.png");
  EXPECT_EQ(p.TextAt(cgNames[2]), "b.png");
  EXPECT_EQ(p.TextAt(cgNames[3]), "");
  EXPECT_EQ(p.IntAt(soundCount), 2);
  EXPECT_EQ(p.TextAt(soundName), "s2");
  EXPECT_EQ(p.TextAt(cgPairs[0]), "other");
  EXPECT_EQ(p.TextAt(cgPairs[1]), "");
  EXPECT_EQ(p.TextAt(soundPair), "voice");
  EXPECT_EQ(p.TextAt(cleared[0]), "");
  EXPECT_EQ(p.TextAt(cleared[1]), "");
  EXPECT_FLOAT_EQ(p.FloatAt(rates[0]), 1.0f) << "part 0: the default";
  EXPECT_FLOAT_EQ(p.FloatAt(rates[1]), 1.0f);
  EXPECT_FLOAT_EQ(p.FloatAt(rate), 0.5f);
  EXPECT_TRUE(p.BoolAt(setArea));
  EXPECT_EQ(p.IntsAt(area), (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_NE(p.TextAt(debugText), "");
}

// The message window's picture from a flat of the test's engine, and functions 430-432 on
// it: the wait frame against the flat's frame, the seek to its end and the restart. A window
// without a flat gets an empty flat sprite in place of its picture.
TEST_F(FlatFunctions, MessageWindowFlat)
{
  // The message window's services of this test (they outlive the engine).
  parts::controls::SControlServices& services = windowControls;
  // Answers the size from the flat's header. Adopt takes over the reference GetFlatData hands out,
  // so the flat is released when the lambda returns. An unknown name leaves width and height
  // untouched.
  services.findFlat = [this](const std::string& name, int32_t& width, int32_t& height) {
    auto flat = common::CRef<parts::flat::CFlatData>::Adopt(flats.GetFlatData(name));
    if (!flat) return false;
    width = flat->GetHeader().partWidth;
    height = flat->GetHeader().partHeight;
    return true;
  };
  // Answers false for a sprite of another kind, as the cast then gives null.
  services.setFlat = [](parts::sprites::CSprite& sprite, const std::string& name) {
    auto* flat = dynamic_cast<parts::flat::CFlatSprite*>(&sprite);
    return flat && flat->SetFlat(name);
  };
  // Must be in place before p.Run, because the recorded calls reach the services only then.
  engine.sprites.controls = &services;
  const auto frame = [&] { p.Call(13, {Int(16), Bool(false), Bool(false), Float(1.0f), Float(1.0f)}); };
  p.Call(426, {Int(5), Text("anim")});
  // Sets wait frame 3. 430 answers whether the flat's frame has reached it: 0 against 3 gives 0, 9
  // against 3 after the seek by 432 gives 1, and the restart by 431 brings back 0.
  p.Call(428, {Int(5), Int(3)});
  frame();
  std::vector<std::pair<int32_t, int32_t>> ints;
  ints.emplace_back(p.Call(430, {Int(5)}), 0);  // frame 0 of 9
  ints.emplace_back(p.Call(432, {Int(5)}), 1);
  ints.emplace_back(p.Call(430, {Int(5)}), 1);
  ints.emplace_back(p.Call(431, {Int(5)}), 1);
  ints.emplace_back(p.Call(430, {Int(5)}), 0);
  ints.emplace_back(p.Call(430, {Int(6)}), 1);  // no flat: frame 0 against wait frame 0
  // There is no flat whose end could be sought, so the call fails.
  ints.emplace_back(p.Call(432, {Int(6)}), 0);
  ASSERT_TRUE(p.Run(run));
  for (size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(p.IntAt(ints[i].first), ints[i].second) << "answer " << i;
  // Goes from the window to its background part and takes that part's sprite for state 1. The
  // answer is null when the sprite is not a flat one, which the assertions below check before
  // using it.
  const auto background = [&](int32_t number) {
    auto* window =
        dynamic_cast<parts::controls::CGUIMessageWindowView*>(engine.Table().FindComponent(number)->GetView());
    auto* view = dynamic_cast<parts::sprites::CGUIPartsView*>(window->GetBackgroundPart().GetView());
    return dynamic_cast<parts::flat::CFlatSprite*>(view->GetHolder().GetSprite(1));
  };
  ASSERT_NE(background(5), nullptr);
  EXPECT_EQ(background(5)->GetFlatName(), "anim");
  ASSERT_NE(background(6), nullptr);
  EXPECT_EQ(background(6)->GetFlatName(), "");
  // Puts the engine's own services back before the fixture is torn down.
  engine.sprites.controls = &engine.Engine().GetControlServices();
}

}  // namespace
