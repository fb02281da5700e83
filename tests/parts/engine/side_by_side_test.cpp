// Two parts engines in one process, each built from its own services: the parts, the
// input, the clicks, the controllers' update state, the sprites' CG manager and reports
// and the text surfaces' current style of one never reach the other.
#include <gtest/gtest.h>

#include "contracts/mainsystem/guids.h"
#include "datafiles/opkfactory/opkfactory.h"
#include "graphics/cgmanager/cg_manager.h"
#include "graphics/textsurface/text_surfaces.h"
#include "parts/construction/construction_sprite.h"
#include "parts/construction/step_font.h"
#include "parts/controls/control_services.h"
#include "parts/controls/message_window_model.h"
#include "parts/core/tree/part.h"
#include "parts/engine/parts_engine.h"
#include "parts/flat/flat_sprite.h"
#include "parts/sprites/glyph_source.h"
#include "parts/sprites/parts_view.h"
#include "tests/parts/engine/engine_fixture.h"
#include "testsupport/fakes/engine_main_system.h"
#include "testsupport/parts/process_sprite_services.h"

namespace {

using engine_test::EngineTest;
using parts_test::Mouse;

// Runs a second engine, other, beside the fixture's and checks that what is done to one does not
// show in the other. SetUp gives it an archive, CG manager, sprite services, host, text entry and
// input of its own; Frame drives the fixture's engine and OtherFrame the second. Several tests add
// two engines from EngineWithOwnHost, which are handed sprite services but answer through a host
// of their own, and go through the engines in a table of rows. Parts that are compared have equal
// numbers in their engines, so a mix-up would reach a part that exists.
class SideBySide : public EngineTest {
protected:
  void SetUp() override
  {
    EngineTest::SetUp();
    // The other engine's CG manager reads its own archive "otherCG.opk" through its own
    // archive factory: "red" of another size there, the same "hole", a picture only it has
    // and none of "wide".
    ASSERT_TRUE(testsupport::archive::WriteBytes(
        (m_folder / "otherCG.opk").string(),
        testsupport::archive::WriteArchiveV3(
            {{{"red", testsupport::writers::WritePng(sprites_test::SolidPicture(5, 9, 0, 0, 255, 255))},
              {"hole", testsupport::writers::WritePng(sprites_test::HolePicture())},
              {"theirs", testsupport::writers::WritePng(sprites_test::SolidPicture(3, 3, 1, 2, 3, 255))}}})));
    // The main system answers with this code name and with the second archive factory, and the CG
    // manager is set up from it; the name's stem is that of otherCG.opk written above.
    otherMain.codeName = "other.wex";
    otherMain.Answer(guids::IOPKFactory, otherArchives.Get());
    ASSERT_TRUE(otherManager->Init(&otherMain, graphics_test::TestCGServices().Get(), nullptr));
    otherSprites = testsupport::parts::ProcessSpriteServices(&m_scene);
    // Replaces two of the test services: pictures now come from the second manager, and reports
    // land in otherReports, as UTF-8 so they can be compared with the literals here.
    otherSprites.cgManager = otherManager.Get();
    otherSprites.report = [this](const std::string& text) { otherReports.push_back(common::ToUtf8(text)); };
    otherHost.spriteServices = &otherSprites;

    parts::engine::SEngineServices services;
    services.host = &otherHost;
    services.textEntry = &otherEntry;
    services.makeFlatEngine = [] { return std::make_unique<engine_test::FakeFlatEngine>(); };
    services.loadMotions = [](auto&) { return true; };
    services.startActivities = [](parts::core::CActivityEngine&) { return true; };
    services.readInput = [this] { return otherInput; };
    other = std::make_unique<parts::engine::CGUIEngine>(std::move(services));
    // These point into the engine, which exists only now, while the engine needed the host first.
    // The host was given the address of otherSprites and not a copy, so what is filled in here is
    // seen through it.
    otherSprites.constructionMaker = &other->GetConstructionMaker();
    otherSprites.flatEngine = &other->GetFlatEngine();
    otherSprites.controls = &other->GetControlServices();
  }
  void TearDown() override
  {
    // The engine goes first, since it was built with pointers to the host and the text entry and
    // with a hook into this object; its CG manager is cleared next and the fixture's own things
    // last.
    other.reset();
    otherManager->Clear();
    EngineTest::TearDown();
  }
  // An engine that answers its parts through its own host, the sprite services handed in.
  static std::unique_ptr<parts::engine::CGUIEngine> EngineWithOwnHost(
      const parts::sprites::SSpriteServices& sprites, testsupport::parts::ScriptedTextEntry& entry,
      parts::controls::SMessageProgram messageProgram = {})
  {
    // No host is set, which is what makes the engine use one of its own. The sprite services
    // handed in may carry another engine's maker, flat engine and controls, which this engine must
    // not use. The entry is passed by address and must outlive the engine returned. readInput
    // stays unset as well; the tests do not run frames on these engines.
    parts::engine::SEngineServices services;
    services.textEntry = &entry;
    services.messageProgram = std::move(messageProgram);
    services.makeFlatEngine = [] { return std::make_unique<engine_test::FakeFlatEngine>(); };
    services.loadMotions = [](auto&) { return true; };
    services.startActivities = [](parts::core::CActivityEngine&) { return true; };
    services.sprites = sprites;
    return std::make_unique<parts::engine::CGUIEngine>(std::move(services));
  }
  // One frame of the other engine, its input read through its services.
  void OtherFrame(const parts::core::SInputFrame& input)
  {
    otherInput = input;
    other->UpdatePartsEngine(16, false, false, 1.0f, 1.0f);
  }

  testsupport::fakes::EngineMainSystem otherMain;
  common::CRef<opkfactory::COPKFactory> otherArchives =
      common::CRef<opkfactory::COPKFactory>::Adopt(new opkfactory::COPKFactory());
  common::CRef<cgmanager::CCGManager> otherManager =
      common::CRef<cgmanager::CCGManager>::Adopt(new cgmanager::CCGManager());
  parts::sprites::SSpriteServices otherSprites;
  std::vector<std::string> otherReports;
  parts_test::FakeHost otherHost;
  testsupport::parts::ScriptedTextEntry otherEntry;
  parts::core::SInputFrame otherInput;
  // Declared last so that it is destroyed first, before the services above that it points to, even
  // if TearDown has not reset it.
  std::unique_ptr<parts::engine::CGUIEngine> other;
};

TEST_F(SideBySide, PartsAndClicksOfOneEngineStayInIt)
{
  parts::core::CGUIScene& mine = Engine().GetSceneA();
  parts::core::CGUIScene& theirs = other->GetSceneA();
  for (parts::core::CGUIScene* scene : {&mine, &theirs}) {
    scene->GetControllers().EnableInput();
    // The same number, picture and place in both scenes, both clickable: a cursor that leaked
    // across would hit the other part 7 too.
    CGPart(*scene, 7, "hole", 100, 100).GetModel().Set(&parts::core::SModelData::click, true);
  }
  mine.GetOrCreateComponent(9);
  EXPECT_EQ(theirs.FindComponent(9), nullptr) << "a part made in one engine only";
  EXPECT_EQ(&other->GetHost(), &otherHost);
  EXPECT_EQ(&Engine().GetHost(), &host);

  // The cursor goes over part 7 and clicks it in the first engine only; the other sees
  // its own cursor far away, each frame in between.
  for (const parts::core::SInputFrame& input :
       {Mouse(1000, 700), Mouse(110, 140), Mouse(110, 140, {1}), Mouse(110, 140)}) {
    // Away, over the part, pressed, released: the click counts with the last frame. The other
    // engine gets its frame after each of these, so a state shared between them would be
    // overwritten or picked up at once.
    Frame(input);
    OtherFrame(Mouse(1000, 700));
  }
  EXPECT_EQ(Engine().GetClickedPartNumber(), 7);
  EXPECT_TRUE(mine.GetOrCreateComponent(7)->GetView()->IsOnCursor());
  EXPECT_EQ(other->GetClickedPartNumber(), 0);
  EXPECT_FALSE(theirs.GetOrCreateComponent(7)->GetView()->IsOnCursor());
  Drain(mine);
  // The other scene's messages are of its own cursor only.
  for (const std::string& message : Drain(theirs)) {
    // No message may come from part 7, whose number would start the text, and each must carry the
    // position 1000 700 that the other engine was given.
    EXPECT_NE(message.rfind("7 ", 0), 0u) << message;
    EXPECT_NE(message.find(" 1000 700"), std::string::npos) << message;
  }

  // Then the other engine's turn: its click reaches only its own part.
  for (const parts::core::SInputFrame& input : {Mouse(110, 140), Mouse(110, 140, {1}), Mouse(110, 140)}) {
    Frame(Mouse(1000, 700));
    OtherFrame(input);
  }
  EXPECT_EQ(other->GetClickedPartNumber(), 7);
  EXPECT_FALSE(mine.GetOrCreateComponent(7)->GetView()->IsOnCursor());
}

TEST_F(SideBySide, TheUpdatingInputIsThatOfTheStackBeingUpdated)
{
  parts::core::CGUIScene& mine = Engine().GetSceneA();
  parts::core::CGUIScene& theirs = other->GetSceneA();
  CGPart(mine, 7, "red", 10, 10);
  CGPart(theirs, 7, "red", 10, 10);
  struct Seen {
    const parts::core::SInputFrame* own = nullptr;
    bool otherUpdating = true;
  };
  std::vector<Seen> seen;
  // Runs one controller update straight on a scene and notes, from inside the callback for a part,
  // what the tables answer at that moment; once UpdateAll has returned, the updating state is
  // gone. The x given, 33 or 44, marks which scene's input was seen.
  const auto update = [&](parts::core::CGUIScene& scene, parts::core::CGUIScene& elsewhere, int32_t x) {
    seen.clear();
    scene.GetControllers().UpdateAll({}, Mouse(x, 5), [&](parts::core::CGUIComponent& part) {
      seen.push_back({part.GetTable()->GetUpdatingInput(), elsewhere.GetTable().IsUpdatingControllers()});
    });
  };
  update(mine, theirs, 33);
  // Without this an update that reached no part would pass, as the loop would check nothing.
  ASSERT_FALSE(seen.empty());
  for (const Seen& s : seen) {
    ASSERT_NE(s.own, nullptr);
    EXPECT_EQ(s.own->x, 33);
    EXPECT_FALSE(s.otherUpdating);
  }
  update(theirs, mine, 44);
  ASSERT_FALSE(seen.empty());
  for (const Seen& s : seen) {
    ASSERT_NE(s.own, nullptr);
    EXPECT_EQ(s.own->x, 44);
    EXPECT_FALSE(s.otherUpdating);
  }
  EXPECT_FALSE(mine.GetTable().IsUpdatingControllers());
  EXPECT_FALSE(theirs.GetTable().IsUpdatingControllers());
}

TEST_F(SideBySide, EachEnginesSpritesLoadThroughItsOwnCGManager)
{
  testsupport::parts::ScriptedTextEntry entryA, entryB;
  // Engines answering through outside hosts (the fixture's), and engines that keep the
  // sprite services handed in and answer them through their own hosts.
  std::unique_ptr<parts::engine::CGUIEngine> ownA = EngineWithOwnHost(m_services, entryA);
  std::unique_ptr<parts::engine::CGUIEngine> ownB = EngineWithOwnHost(otherSprites, entryB);
  struct Row {
    const char* name;
    parts::engine::CGUIEngine* engine;
    int32_t redWidth, redHeight;
    bool hasTheirs;
    std::vector<std::string>* reports;
  };
  // Rows one and three use the first archive, two and four the second: red is 8 x 4 in one and 5 x
  // 9 in the other, so the size tells which manager loaded it. Each archive also lacks one picture
  // the other has.
  const Row rows[] = {{"outside host, first", partsEngine.get(), 8, 4, false, &m_sprite_reports},
                      {"outside host, second", other.get(), 5, 9, true, &otherReports},
                      {"own host, first", ownA.get(), 8, 4, false, &m_sprite_reports},
                      {"own host, second", ownB.get(), 5, 9, true, &otherReports}};
  for (const Row& row : rows) {
    m_sprite_reports.clear();
    otherReports.clear();
    auto* view =
        dynamic_cast<parts::sprites::CGUIPartsView*>(row.engine->GetSceneA().GetOrCreateComponent(3)->GetView());
    ASSERT_NE(view, nullptr) << row.name;
    ASSERT_TRUE(view->SetCG("red", 0, 1)) << row.name;
    EXPECT_EQ(view->GetWidth(1), row.redWidth) << row.name;
    EXPECT_EQ(view->GetHeight(1), row.redHeight) << row.name;
    EXPECT_EQ(view->SetCG("theirs", 0, 2), row.hasTheirs) << row.name;
    EXPECT_EQ(view->SetCG("wide", 0, 3), !row.hasTheirs) << row.name;
    // The one missing picture is reported through the engine's own services only.
    const std::string missing = row.hasTheirs ? "wide" : "theirs";
    // Of the three pictures asked for one is missing, so exactly one report is expected: wide for
    // the engines of the second archive, theirs for those of the first.
    EXPECT_EQ(*row.reports, std::vector<std::string>{"ＣＧファイルが存在しませんでした。\n【" + missing + "】\n\n"})
        << row.name;
    const std::vector<std::string>& elsewhere = row.reports == &otherReports ? m_sprite_reports : otherReports;
    EXPECT_TRUE(elsewhere.empty()) << row.name;
  }
  ownA.reset();
  ownB.reset();
}

TEST_F(SideBySide, EachEnginesControlsAskItsOwnTextEntryAndFlatEngine)
{
  testsupport::parts::ScriptedTextEntry entryA, entryB;
  std::unique_ptr<parts::engine::CGUIEngine> ownA = EngineWithOwnHost(m_services, entryA);
  std::unique_ptr<parts::engine::CGUIEngine> ownB = EngineWithOwnHost(otherSprites, entryB);
  const struct Row {
    const char* name;
    parts::engine::CGUIEngine* engine;
    parts::controls::ITextEntry* entry;
  } rows[] = {{"outside host, first", partsEngine.get(), &textEntry},
              {"outside host, second", other.get(), &otherEntry},
              {"own host, first", ownA.get(), &entryA},
              {"own host, second", ownB.get(), &entryB}};
  for (const Row& row : rows) {
    // Emptied in all four engines for each row, so a lookup counted below belongs to this row.
    for (const Row& r : rows) static_cast<engine_test::FakeFlatEngine&>(r.engine->GetFlatEngine()).asked.clear();
    // What the controls of a part of the engine are made with.
    const parts::sprites::SSpriteServices* services =
        row.engine->GetSceneA().GetOrCreateComponent(6)->GetHost().GetSpriteServices();
    ASSERT_NE(services, nullptr) << row.name;
    // The sprite services handed to an engine with its own host were set up for an engine with
    // another text entry; the answer still has to be the entry this engine was built with.
    EXPECT_EQ(parts::controls::GetTextEntry(services), row.entry) << row.name;
    int32_t width = 0, height = 0;
    // The fake flat engine has no such flat, so the lookup fails but is noted in asked; the size 1
    // for this row and 0 for the three others shows which engine was questioned.
    EXPECT_FALSE(parts::controls::FindFlat(services, "anim", width, height)) << row.name;
    for (const Row& r : rows) {
      const auto& asked = static_cast<engine_test::FakeFlatEngine&>(r.engine->GetFlatEngine()).asked;
      EXPECT_EQ(asked.size(), &r == &row ? 1u : 0u) << row.name << " looked up in " << r.name;
    }
  }
  ownA.reset();
  ownB.reset();
}

TEST_F(SideBySide, EachEnginesMessageWindowsAskItsOwnProgram)
{
  const auto program = [](float rate, int32_t readMessage) {
    parts::controls::SMessageProgram p;
    p.speedRate = [rate] { return rate; };
    p.isMessageRead = [readMessage](int32_t message) { return message == readMessage; };
    return p;
  };
  testsupport::parts::ScriptedTextEntry entryA, entryB;
  std::unique_ptr<parts::engine::CGUIEngine> ownA = EngineWithOwnHost(m_services, entryA, program(2.0f, 5));
  std::unique_ptr<parts::engine::CGUIEngine> ownB = EngineWithOwnHost(otherSprites, entryB, program(0.5f, 6));
  const struct Row {
    const char* name;
    parts::engine::CGUIEngine* engine;
    float rate;
    // The numbers cross over: message 5 is read for the first program and unread for the second, 6
    // the other way round, so an answer from the wrong program fails the checks.
    int32_t readMessage, othersMessage;
  } rows[] = {{"first", ownA.get(), 2.0f, 5, 6}, {"second", ownB.get(), 0.5f, 6, 5}};
  for (const Row& row : rows) {
    const parts::sprites::SSpriteServices* services =
        row.engine->GetSceneA().GetOrCreateComponent(6)->GetHost().GetSpriteServices();
    ASSERT_NE(services, nullptr) << row.name;
    EXPECT_EQ(parts::controls::GetMessageSpeedRate(services), row.rate) << row.name;
    // The window belongs to no engine; the services passed to SetText are all that ties it to a
    // program.
    parts::controls::CGUIMessageWindowModel window;
    window.SetText("seen", row.readMessage, "", 0, 0, services);
    EXPECT_TRUE(window.IsRead()) << row.name;
    window.SetText("not seen here", row.othersMessage, "", 0, 0, services);
    EXPECT_FALSE(window.IsRead()) << row.name;
  }
  // An engine given no program reveals at the plain speed.
  EXPECT_EQ(parts::controls::GetMessageSpeedRate(
                partsEngine->GetSceneA().GetOrCreateComponent(6)->GetHost().GetSpriteServices()),
            1.0f);
  ownA.reset();
  ownB.reset();
}

TEST_F(SideBySide, EachEnginesConstructionAndFlatSpritesUseItsOwnMakerAndFlatEngine)
{
  testsupport::parts::ScriptedTextEntry entryA, entryB;
  std::unique_ptr<parts::engine::CGUIEngine> ownA = EngineWithOwnHost(m_services, entryA);
  std::unique_ptr<parts::engine::CGUIEngine> ownB = EngineWithOwnHost(otherSprites, entryB);
  const struct Row {
    const char* name;
    parts::engine::CGUIEngine* engine;
  } rows[] = {{"outside host, first", partsEngine.get()},
              {"outside host, second", other.get()},
              {"own host, first", ownA.get()},
              {"own host, second", ownB.get()}};
  const auto flats = [](const Row& row) {
    return &static_cast<engine_test::FakeFlatEngine&>(row.engine->GetFlatEngine()).asked;
  };
  const std::vector<std::string> none;
  for (const Row& row : rows) {
    std::vector<size_t> cached;
    for (const Row& r : rows) {
      // The counts before the build, since a maker's cache need not be empty; below, the row's own
      // maker must stand one higher and the other three unchanged.
      cached.push_back(r.engine->GetConstructionMaker().CacheCount());
      flats(r)->clear();
    }
    parts::core::CGUIComponent& part = *row.engine->GetSceneA().GetOrCreateComponent(4);
    auto* view = dynamic_cast<parts::sprites::CGUIPartsView*>(part.GetView());
    ASSERT_NE(view, nullptr) << row.name;
    ASSERT_TRUE(view->SetSpriteType(parts::construction::kConstructionSpriteKind, 1)) << row.name;
    auto* built = dynamic_cast<parts::construction::CConstructionSprite*>(view->GetHolder().GetSprite(1));
    ASSERT_NE(built, nullptr) << row.name;
    // Each row builds the same picture, so the rows differ in nothing but the engine. Were a maker
    // shared, its count would change under another row's name in the comparison below.
    EXPECT_TRUE(built->AddCreateSurface(6, 2) && built->AddFill(6, 2, 1, 2, 3) && built->Build()) << row.name;
    ASSERT_TRUE(view->SetSpriteType(parts::flat::kFlatSpriteKind, 2)) << row.name;
    auto* flat = dynamic_cast<parts::flat::CFlatSprite*>(view->GetHolder().GetSprite(2));
    ASSERT_NE(flat, nullptr) << row.name;
    EXPECT_FALSE(flat->SetFlat("walk")) << row.name;
    // Only the engine the part is of built the picture and looked the flat up.
    for (size_t i = 0; i < std::size(rows); ++i) {
      const bool mine = rows[i].engine == row.engine;
      EXPECT_EQ(rows[i].engine->GetConstructionMaker().CacheCount(), cached[i] + (mine ? 1 : 0))
          << row.name << " / " << rows[i].name;
      EXPECT_EQ(*flats(rows[i]), mine ? std::vector<std::string>{"walk"} : none) << row.name << " / " << rows[i].name;
    }
  }
  ownA.reset();
  ownB.reset();
}

TEST_F(SideBySide, EachEnginesTextStepsSetTheStyleOfItsOwnTextSurfaces)
{
  textsurface::CTextSurfaces mineText, otherText;
  parts::sprites::CTextSurfaceGlyphs mineGlyphs(mineText), otherGlyphs(otherText);
  for (auto* text : {&mineText, &otherText})
    text->Manager().Configure(testsupport::parts::TestSurfaceFactory(), testsupport::parts::TestGraph(), "");
  m_services.textSurfaces = &mineText;
  m_services.glyphs = &mineGlyphs;
  otherSprites.textSurfaces = &otherText;
  otherSprites.glyphs = &otherGlyphs;
  const struct Row {
    parts::engine::CGUIEngine* engine;
    textsurface::CTextSurfaces* text;
    int32_t size, red;
  } rows[] = {{partsEngine.get(), &mineText, 20, 40}, {other.get(), &otherText, 12, 90}};
  for (const Row& row : rows) {
    parts::core::CGUIComponent& part = *row.engine->GetSceneA().GetOrCreateComponent(4);
    auto* view = dynamic_cast<parts::sprites::CGUIPartsView*>(part.GetView());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->SetSpriteType(parts::construction::kConstructionSpriteKind, 1));
    auto* built = dynamic_cast<parts::construction::CConstructionSprite*>(view->GetHolder().GetSprite(1));
    ASSERT_NE(built, nullptr);
    ASSERT_TRUE(built->AddCreateSurface(64, 32));
    parts::construction::CConstructionProcess step;
    // Size and red differ per row, 20 and 40 against 12 and 90; the last three values, 3, 4, 5,
    // are the edge colour, read back below as m_edgeColor[2] = 5.
    step.SetText(0, 0, "A", parts::construction::MakeStepFont(0, row.size, row.red, 1, 2, 0.0f, 0.0f, 3, 4, 5), 0, 0);
    step.command = parts::construction::kTextBlend;
    built->AddProcess(step);
    EXPECT_TRUE(built->Build()) << row.size;
  }
  // Each step's font became the current style of its own engine's text surfaces only.
  for (const Row& row : rows) {
    // Checked in a second loop, after both builds: with one shared style the first row would now
    // hold the second's 12 and 90.
    EXPECT_EQ(row.text->Style().m_fontSize, row.size);
    EXPECT_EQ(row.text->Style().m_textColor[0], row.red);
    EXPECT_EQ(row.text->Style().m_edgeColor[2], 5);
  }
  // Each engine's glyphs measure through its own text surfaces, which keep their style.
  int width = 0;
  // Asks for size 30 while the current style has 12: the width 15 is half of 30, and the style
  // must still be 12 afterwards.
  ASSERT_TRUE(
      otherSprites.glyphs->GetWidth(parts::sprites::CCharSpriteProperty(0, 30, 1, 1, 1, 0, 0, 0, 0, 0), "A", width));
  EXPECT_EQ(width, 15);
  EXPECT_EQ(otherText.Style().m_fontSize, 12);
  // The surfaces and glyphs are locals of this test, while the services live on into TearDown, so
  // the pointers must not stay behind.
  m_services.textSurfaces = nullptr;
  m_services.glyphs = nullptr;
  otherSprites.textSurfaces = nullptr;
  otherSprites.glyphs = nullptr;
}

}  // namespace
