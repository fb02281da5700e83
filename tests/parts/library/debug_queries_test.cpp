// The parts viewer's debug queries: registered in the viewer's order, answering as the
// library functions they share a body with, and listing a small scene's parts, drawables
// and sprite contents with the out-of-range cases answering 0, false or "".
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "contracts/graphics/surface.h"
#include "devtools/host/debug_plugin.h"
#include "parts/core/tree/controller_stack.h"
#include "parts/core/tree/plain_view_maker.h"
#include "parts/library/debug_queries.h"
#include "parts/library/parts_engine_dispatch.h"
#include "parts/sprites/cg_sprite.h"
#include "parts/sprites/loop_cg_sprite.h"
#include "parts/sprites/parts_view.h"
#include "services/debugqueries/debug_queries.h"
#include "tests/graphics/cgmanager/cg_fixture.h"
#include "testsupport/parts/process_sprite_services.h"
#include "testsupport/parts/scoped_library_engine.h"
#include "testsupport/writers/picture_files.h"

namespace {

using debugqueries::Find;

testsupport::writers::Picture Filled(int w, int h)
{
  testsupport::writers::Picture p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* px = p.At(x, y);
      px[0] = px[1] = px[2] = 40, px[3] = 255;
    }
  return p;
}

// Runs a library function with int, float and bool arguments through the dispatcher.
korv43vm::CHLLNativeValue Library(int number, std::vector<korv43vm::CHLLValue> args)
{
  korv43vm::CHLLNativeValue result;
  PartsEngine_Dispatch(&result, number, &args);
  return result;
}
korv43vm::CHLLValue I(int32_t v)
{
  korv43vm::CHLLValue value;
  value.SetInt(v);
  return value;
}
korv43vm::CHLLValue F(float v)
{
  korv43vm::CHLLValue value;
  value.SetFloat(v);
  return value;
}

class DebugQueries : public graphics_test::CGFolder {
protected:
  void SetUp() override
  {
    CGFolder::SetUp();
    using testsupport::writers::WritePng;
    std::vector<testsupport::archive::SEntryLayout> pictures = {{"bar", WritePng(Filled(20, 4))}};
    for (int i = 1; i <= 3; ++i) pictures.push_back({"f0" + std::to_string(i), WritePng(Filled(4, 4))});
    WriteArchive(pictures);
    ASSERT_TRUE(Init());
    parts::sprites::InstallPlainView();
    engine = std::make_unique<testsupport::parts::ScopedLibraryEngine>();
    engine->sprites = testsupport::parts::ProcessSpriteServices();
    engine->sprites.cgManager = m_manager.Get();
    debugqueries::UnregisterAll();
    ASSERT_TRUE(parts::library::RegisterDebugQueries());
  }
  void TearDown() override
  {
    parts::library::ReleaseDebugSurfaceHandles();
    debugqueries::UnregisterAll();
    engine.reset();
    parts::core::SetPlainViewMaker(nullptr);
    CGFolder::TearDown();
  }

  parts::sprites::CSprite* MakeSlot(int32_t part, int32_t kind, int32_t state)
  {
    engine->Table().GetOrCreateComponent(part);
    parts::core::CGUIView* view = engine->SceneA().GetControllers().GetPartsView(part);
    EXPECT_TRUE(view && view->SetSpriteType(kind, state));
    return dynamic_cast<parts::sprites::CGUIPartsView*>(view)->GetHolder().GetSprite(state);
  }

  std::unique_ptr<testsupport::parts::ScopedLibraryEngine> engine;
};

// The parts' queries are the debug plug-in host's rows 3 to 81, in the same order.
TEST_F(DebugQueries, NamesAreRegisteredInTheViewersOrder)
{
  const std::vector<std::string> expected(korv40::kDebugQueryNames.begin() + 3, korv40::kDebugQueryNames.begin() + 82);
  ASSERT_EQ(expected.size(), 79u);
  EXPECT_EQ(expected.front(), "Parts_UpdatePartsNumberList");
  EXPECT_EQ(expected.back(), "Parts_GetPartsConstructionProcess");
  EXPECT_EQ(debugqueries::RegisteredNames(), expected);
  EXPECT_EQ(parts::library::DebugQueryNames().size(), 79u);
}

TEST_F(DebugQueries, LibraryQueriesAnswerAsTheirFunctions)
{
  Library(79, {I(1), F(10.5f), F(-3.0f)});
  Library(80, {I(1), I(7)});
  Library(108, {I(1), I(128)});
  Library(120, {I(1), F(2.5f)});
  EXPECT_EQ(Find<float(int)>("Parts_GetComponentPosX")(1), 10.5f);
  EXPECT_EQ(Find<float(int)>("Parts_GetComponentPosY")(1), -3.0f);
  EXPECT_EQ(Find<int(int)>("Parts_GetComponentPosZ")(1), 7);
  EXPECT_EQ(Find<int(int)>("Parts_GetComponentAlpha")(1), 128);
  EXPECT_EQ(Find<float(int)>("Parts_GetComponentMagX")(1), 2.5f);
  EXPECT_EQ(Find<float(int)>("Parts_GetComponentMagX")(1), Library(122, {I(1)}).GetFloat());
  // Defaults for a number of 0, with nothing made; the existence test makes nothing either.
  EXPECT_EQ(Find<int(int)>("Parts_GetComponentAlphaClipper")(0), -1);
  EXPECT_EQ(Find<int(int)>("Parts_GetComponentOriginPosMode")(0), 1);
  EXPECT_FALSE(Find<bool(int)>("Parts_IsExist")(9));
  EXPECT_EQ(engine->Table().FindComponent(9), nullptr);
  EXPECT_TRUE(Find<bool(int)>("Parts_IsExist")(1));
  // A state outside 0-3 answers the row's default.
  EXPECT_EQ(Find<int(int, int)>("Parts_GetComponentType")(1, 4), -1);
  // A text answer from a shared body.
  auto* cg = dynamic_cast<parts::sprites::CCGSprite*>(MakeSlot(2, 15, 1));
  ASSERT_TRUE(cg && cg->SetCG("bar", 0));
  EXPECT_STREQ(Find<const char*(int, int)>("Parts_GetPartsCGName")(2, 1), "bar");
}

TEST_F(DebugQueries, PartsNumbersAndDrawables)
{
  // No snapshot yet.
  EXPECT_EQ(Find<int(int)>("Parts_GetPartsNumber")(0), 0);
  EXPECT_EQ(Find<int()>("Parts_GetNumofParts")(), 0);
  auto* cg = dynamic_cast<parts::sprites::CCGSprite*>(MakeSlot(5, 15, 1));
  ASSERT_TRUE(cg && cg->SetCG("bar", 0));
  engine->Table().GetOrCreateComponent(3);
  Find<void()>("Parts_UpdatePartsNumberList")();
  const int count = Find<int()>("Parts_GetNumofParts")();
  Find<void()>("Parts_UpdatePartsNumberList")();  // a new snapshot, not appended
  // The engine's own parts (numbered from 1,000,000,000 up) come after the program's.
  ASSERT_EQ(Find<int()>("Parts_GetNumofParts")(), count);
  ASSERT_GE(count, 2);
  EXPECT_EQ(Find<int(int)>("Parts_GetPartsNumber")(0), 3);
  EXPECT_EQ(Find<int(int)>("Parts_GetPartsNumber")(1), 5);
  EXPECT_EQ(Find<int(int)>("Parts_GetPartsNumber")(count), 0);
  EXPECT_EQ(Find<int(int)>("Parts_GetPartsNumber")(-1), 0);

  EXPECT_EQ(Find<int(int, int)>("Parts_GetNumofSprite")(5, 1), 1);
  // An empty slot's CG sprite is an empty entry: counted, but no drawable to read.
  EXPECT_EQ(Find<int(int, int)>("Parts_GetNumofSprite")(5, 2), 1);
  EXPECT_EQ(Find<int(int, int, int)>("Parts_GetSpriteNumber")(5, 0, 2), 0);
  EXPECT_EQ(Find<int(int, int)>("Parts_GetNumofSprite")(5, 7), 0);
  EXPECT_EQ(Find<int(int, int)>("Parts_GetNumofSprite")(0, 1), 0);
  EXPECT_EQ(Find<int(int, int, int)>("Parts_GetSpriteWidth")(5, 0, 1), 20);
  EXPECT_EQ(Find<int(int, int, int)>("Parts_GetSpriteHeight")(5, 0, 1), 4);
  EXPECT_EQ(Find<int(int, int, int)>("Parts_GetSpriteNumber")(5, 0, 1), 1);
  EXPECT_TRUE(Find<bool(int, int, int)>("Parts_IsSpriteShow")(5, 0, 1));
  // n equal to the count, or below 0: none.
  EXPECT_EQ(Find<int(int, int, int)>("Parts_GetSpriteX")(5, 1, 1), 0);
  EXPECT_EQ(Find<int(int, int, int)>("Parts_GetSpriteWidth")(5, -1, 1), 0);
  EXPECT_FALSE(Find<bool(int, int, int)>("Parts_IsSpriteShow")(5, 1, 1));

  // The surface comes as a handle that names the drawable's picture, the same each time.
  const int handle = Find<int(int, int, int)>("Parts_GetSpriteSurface")(5, 0, 1);
  ASSERT_GT(handle, 0);
  EXPECT_EQ(Find<int(int, int, int)>("Parts_GetSpriteSurface")(5, 0, 1), handle);
  ISurface* surface = parts::library::FindDebugSurface(handle);
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surface->GetWidth(), 20);
  EXPECT_EQ(parts::library::FindDebugSurface(handle + 1), nullptr);
  EXPECT_EQ(parts::library::FindDebugSurface(0), nullptr);
  // The handle keeps its picture while the part lets go of it, until the next snapshot.
  ASSERT_TRUE(cg->SetCG("", 0));
  EXPECT_EQ(parts::library::FindDebugSurface(handle)->GetHeight(), 4);
  Find<void()>("Parts_UpdatePartsNumberList")();
  EXPECT_EQ(parts::library::FindDebugSurface(handle), nullptr);
}

TEST_F(DebugQueries, ADrawnSpritesScreenPosition)
{
  auto* cg = dynamic_cast<parts::sprites::CCGSprite*>(MakeSlot(5, 15, 1));
  ASSERT_TRUE(cg && cg->SetCG("bar", 0));
  Library(79, {I(5), F(10.75f), F(20.5f)});
  Library(80, {I(5), I(4)});
  EXPECT_EQ(Find<int(int, int, int)>("Parts_GetSpriteX")(5, 0, 1), 0);  // not drawn yet
  engine->Engine().UpdatePartsEngine(parts::core::SControllerFrame{}, parts::core::SInputFrame{});
  EXPECT_EQ(Find<int(int, int, int)>("Parts_GetSpriteX")(5, 0, 1), 10);
  EXPECT_EQ(Find<int(int, int, int)>("Parts_GetSpriteY")(5, 0, 1), 20);
  // The parts draw in sorted order and leave the drawable's own Z at 0.
  EXPECT_EQ(Find<int(int, int, int)>("Parts_GetSpriteZ")(5, 0, 1), 0);
}

TEST_F(DebugQueries, AControlListsTheSpritesOfItsPartsWhateverTheState)
{
  Library(196, {I(10), I(40), I(20)});  // a button
  const auto count = Find<int(int, int)>("Parts_GetNumofSprite");
  const int n = count(10, 1);
  EXPECT_GT(n, 0);
  for (int state : {0, 2, 3, 9, -1}) EXPECT_EQ(count(10, state), n) << state;
}

TEST_F(DebugQueries, LoopCGNamesAndTheSharedText)
{
  auto* loop = dynamic_cast<parts::sprites::CLoopCGSprite*>(MakeSlot(4, 16, 1));
  ASSERT_TRUE(loop && loop->SetLoopCG("f%02d", 1, 3, 100));
  EXPECT_EQ(Find<int(int, int)>("Parts_NumofLoopCGCGList")(4, 1), 3);
  const auto name = Find<const char*(int, int, int)>("Parts_GetLoopCGCGName");
  const char* first = name(4, 0, 1);
  EXPECT_STREQ(first, "f01");
  // One buffer for every text answer: the next one replaces the first.
  EXPECT_STREQ(name(4, 2, 1), "f03");
  EXPECT_STREQ(first, "f03");
  EXPECT_STREQ(name(4, 3, 1), "");
  EXPECT_STREQ(name(4, -1, 1), "");
  EXPECT_STREQ(name(0, 0, 1), "");
  // The query makes the slot a loop CG sprite, as the library's loop CG functions do.
  EXPECT_EQ(Find<int(int, int)>("Parts_NumofLoopCGCGList")(6, 2), 0);
  EXPECT_NE(dynamic_cast<parts::sprites::CLoopCGSprite*>(MakeSlot(6, 16, 2)), nullptr);
  // Numeral widths out of range, and a construction part's default step text.
  EXPECT_EQ(Find<int(int, int, int)>("Parts_GetNumeralCGNumberWidth")(7, -1, 1), 0);
  EXPECT_EQ(Find<int(int, int, int)>("Parts_GetNumeralCGNumberWidth")(7, 12, 1), 0);
  EXPECT_STREQ(Find<const char*(int, int, int)>("Parts_GetPartsConstructionProcess")(0, 0, 1), "");
  EXPECT_STRNE(Find<const char*(int, int, int)>("Parts_GetPartsConstructionProcess")(8, 0, 1), "");
}

}  // namespace
