// The drawing plug-in manager and the 3D layer sprite (kind 25) over a 3D library that
// records its calls: plug-ins reach a part's layer only through the manager, a layer's
// plug-in is destroyed before the next is made, and the save record carries the plug-in's
// 3D state.
#include <gtest/gtest.h>

#include "foundation/fileimage/analyser.h"
#include "foundation/fileimage/maker.h"
#include "parts/engine/draw_plugin_manager.h"
#include "parts/sprites/layer_3d_sprite.h"
#include "tests/parts/engine/engine_fixture.h"
#include "tests/parts/engine/fake_3d_library.h"

namespace engine_test {
namespace {

using parts::sprites::C3DLayerSprite;
using Calls = std::vector<std::string>;

// Joins the fake library to the engine's real manager, so a bind asked for by a layer travels from
// the library through the manager back to the layer of that part.
class Layer3DTest : public EngineTest {
protected:
  void SetUp() override
  {
    EngineTest::SetUp();
    IInterface* manager = Engine().GetDrawD3DPluginManager(guids::IDrawD3DPluginManager);
    library.manager = static_cast<parts::engine::CDrawD3DPluginManager*>(manager);
    // The reference that came with the pointer is given back at once. The library just borrows the
    // manager, which the engine's own reference keeps alive.
    manager->Release();
    parts::sprites::Set3DPluginLibrary(&library);
  }
  void TearDown() override
  {
    // The base goes first: layers destroyed during its tear-down must still find the library to
    // destroy their plug-ins.
    EngineTest::TearDown();
    parts::sprites::Set3DPluginLibrary(nullptr);
  }

  parts::sprites::CGUIPartsView& View(int32_t number)
  {
    auto* view =
        dynamic_cast<parts::sprites::CGUIPartsView*>(Engine().GetSceneA().GetOrCreateComponent(number)->GetView());
    EXPECT_NE(view, nullptr);
    return *view;
  }
  // Asking for a layer makes the part and the layer if they are not there yet, so a bare call such
  // as Layer(6, 2) is enough to set up a case.
  C3DLayerSprite& Layer(int32_t number, int32_t state = 1) { return *View(number).Get3DLayerSprite(state); }
  IDrawD3DPluginManager& Manager() { return *library.manager; }

  Fake3DLibrary library;
};

TEST_F(Layer3DTest, TheManagerBindsOnlyToPartsThatShowALayerInState1)
{
  // Both plug-ins start with a count of 1, the test's own. A count of 2 later on means that a
  // layer holds one.
  FakePlugin p, q;
  EXPECT_FALSE(Manager().AttachPlugin(7, &p)) << "never used";
  EXPECT_FALSE(Manager().DetachPlugin(7));
  EXPECT_FALSE(Manager().AttachPlugin(0, &p));
  EXPECT_EQ(Engine().GetSceneA().FindComponent(7), nullptr) << "nothing made";

  CGPart(Engine().GetSceneA(), 4, "red", 0, 0);
  EXPECT_TRUE(Manager().AttachPlugin(4, &p)) << "no layer: true, nothing done";
  EXPECT_TRUE(Manager().DetachPlugin(4));
  EXPECT_EQ(p.RefCount(), 1);
  Layer(6, 2);
  EXPECT_TRUE(Manager().AttachPlugin(6, &p)) << "a layer in state 2 only";
  EXPECT_EQ(p.RefCount(), 1);

  // A layer without its drawable cannot show a plug-in.
  C3DLayerSprite& bare = Layer(5);
  EXPECT_FALSE(Manager().AttachPlugin(5, &p));
  // Create asks the library for a plug-in and has it bound, and the library then attaches it
  // through the manager. The same attach failed one step earlier, before the layer had its
  // drawable.
  ASSERT_TRUE(bare.Create());
  const int32_t own = bare.GetPluginIndex();
  EXPECT_EQ(bare.GetShownPlugin(), library.Plugin(own)) << "bound through the manager";

  // Attaching over a shown plug-in replaces it: the layer's own one is let go for P, then P for Q,
  // so P goes from 1 to 2 and back to 1.
  ASSERT_TRUE(Manager().AttachPlugin(5, &p));
  ASSERT_TRUE(Manager().AttachPlugin(5, &q));
  EXPECT_EQ(bare.GetShownPlugin(), &q);
  EXPECT_EQ(p.RefCount(), 1) << "P released once";
  EXPECT_EQ(q.RefCount(), 2);
  EXPECT_EQ(library.Plugin(own)->RefCount(), 1);
  EXPECT_TRUE(Manager().DetachPlugin(5));
  EXPECT_EQ(bare.GetShownPlugin(), nullptr);
  EXPECT_EQ(q.RefCount(), 1);
}

TEST_F(Layer3DTest, DetachFromAllFindsTheLayerThatShowsThePlugin)
{
  FakePlugin p, q;
  ASSERT_TRUE(Layer(3).Create());
  ASSERT_TRUE(Layer(9).Create());
  // Replaces the plug-in that part 3 made for itself, so part 3 shows Q when the search for P
  // passes it.
  ASSERT_TRUE(Manager().AttachPlugin(3, &q));
  ASSERT_TRUE(Manager().AttachPlugin(9, &p));
  // Part 3 comes first and shows another plug-in: the walk goes on to part 9.
  EXPECT_TRUE(Manager().DetachPluginFromAll(&p));
  EXPECT_EQ(p.RefCount(), 1);
  EXPECT_EQ(Layer(3).GetShownPlugin(), &q);
  EXPECT_FALSE(Manager().DetachPluginFromAll(&p)) << "shown nowhere";
  // The count starts at 1, the engine's reference, so the calls give 2, 1, 0 and then 0 again. The
  // manager still answers the detach that follows.
  EXPECT_EQ(Manager().AddRef(), 2);
  EXPECT_EQ(Manager().Release(), 1);
  EXPECT_EQ(Manager().Release(), 0);
  EXPECT_EQ(Manager().Release(), 0) << "never below 0, never destroyed";
  EXPECT_TRUE(Manager().DetachPlugin(3));
}

// The order matters to the 3D side: the old plug-in must be gone before a new one is asked for,
// and the recorded calls are compared as a whole to prove it.
TEST_F(Layer3DTest, CreateDestroysTheFirstPluginBeforeMakingTheNext)
{
  C3DLayerSprite& layer = Layer(5);
  EXPECT_EQ(layer.GetPluginIndex(), -1);
  ASSERT_TRUE(layer.Create());
  EXPECT_EQ(layer.GetPluginIndex(), 0);
  ASSERT_TRUE(layer.Create());
  // The index is 1 and not 0 again because the fake library does not reuse indexes, which makes
  // the two plug-ins easy to tell apart.
  EXPECT_EQ(layer.GetPluginIndex(), 1);
  EXPECT_EQ(library.calls, (Calls{"create", "bind 0 5", "destroy 0", "create", "bind 1 5"}));
  EXPECT_EQ(layer.GetShownPlugin(), library.Plugin(1));
  EXPECT_EQ(library.Plugin(0)->RefCount(), 1) << "the layer let go of the first";
  EXPECT_TRUE(layer.IsExist());
  EXPECT_EQ(layer.GetWidth(), 0);
  // A layer has no size of its own and takes no hits, whether or not the pixel test is on.
  for (bool pixel : {false, true}) EXPECT_FALSE(layer.HitTest(0, 0, StateAt(0, 0), pixel));

  ASSERT_TRUE(layer.Destroy());
  EXPECT_EQ(layer.GetPluginIndex(), -1);
  EXPECT_FALSE(layer.IsExist());
  EXPECT_EQ(library.Plugin(1)->RefCount(), 1);
  library.calls.clear();
  EXPECT_TRUE(layer.Destroy()) << "nothing held";
  EXPECT_TRUE(library.calls.empty());
}

// Breaks one step after another on the same layer. The reports pile up over the whole test and are
// compared once, in the order in which the failures happened.
TEST_F(Layer3DTest, EachFailingStepIsReportedAndLeavesNoPlugin)
{
  C3DLayerSprite& layer = Layer(5);
  library.failCreate = true;
  EXPECT_FALSE(layer.Create());
  library.failCreate = false;
  library.failBind = true;
  EXPECT_FALSE(layer.Create());
  EXPECT_EQ(layer.GetPluginIndex(), -1);
  // The first attempt ended at "create" and used up no index. The second got plug-in 0, failed to
  // bind it and destroyed it again.
  EXPECT_EQ(library.calls, (Calls{"create", "create", "bind 0 5", "destroy 0"})) << "the unbound plug-in is destroyed";
  EXPECT_FALSE(library.IsPlugin(0));
  library.failBind = false;

  ASSERT_TRUE(layer.Create());
  library.failDestroy = true;
  EXPECT_FALSE(layer.Destroy());
  EXPECT_EQ(layer.GetPluginIndex(), 1) << "kept for another try";
  library.failDestroy = false;
  // Here the library itself would accept the destroy call, but the layer finds that its index is
  // no longer live. That gives the last of the four texts, not the one for a refused destroy.
  library.live[1] = false;  // the 3D engine dropped it on its own
  EXPECT_FALSE(layer.Destroy());
  EXPECT_EQ(layer.GetPluginIndex(), 1);
  EXPECT_EQ(m_sprite_reports,
            (std::vector<std::string>{"【３Ｄレイヤパーツ】プラグインの作成に失敗しました。",
                                      "【３Ｄレイヤパーツ】プラグインのバインドに失敗しました。",
                                      "【３Ｄレイヤパーツ】プラグインの解放に失敗しました\n",
                                      "【３Ｄレイヤパーツ】プラグインのアンバインドに失敗しました\n"}));
  fileimage::CFileImageMaker out;
  EXPECT_FALSE(layer.Save(out)) << "the index names no live plug-in";
  // Makes the plug-in live again, so that the tear-down can destroy the layer's plug-in in the
  // normal way.
  library.live[1] = true;
}

TEST_F(Layer3DTest, TheSaveRecordCarriesThePluginsState)
{
  fileimage::CFileImageMaker empty;
  ASSERT_TRUE(Layer(5).Save(empty));
  // A layer without a plug-in saves the single byte 0.
  EXPECT_EQ(empty.GetBytes(), (std::vector<uint8_t>{0}));

  ASSERT_TRUE(Layer(5).Create());
  library.Plugin(0)->state = 0x1234;
  fileimage::CFileImageMaker full;
  ASSERT_TRUE(Layer(5).Save(full));
  // The byte 1 says that a plug-in follows, then comes its state as four bytes, lowest first:
  // 0x1234 becomes 34 12 00 00.
  EXPECT_EQ(full.GetBytes(), (std::vector<uint8_t>{1, 0x34, 0x12, 0, 0}));

  fileimage::CFileImageAnalyser in(full.GetBytes().data(), full.GetBytes().size());
  ASSERT_TRUE(Layer(8).Load(18, in));
  // Loading does not take over the saved layer's plug-in 0. It makes one of its own, with index 1,
  // binds it to part 8 and then fills in the state.
  EXPECT_EQ(Layer(8).GetPluginIndex(), 1);
  EXPECT_EQ(library.Plugin(1)->state, 0x1234);
  EXPECT_EQ(library.Plugin(1)->part, 8);

  // The byte 0 destroys what the slot had; short data fails.
  fileimage::CFileImageAnalyser zero(empty.GetBytes().data(), empty.GetBytes().size());
  ASSERT_TRUE(Layer(8).Load(18, zero));
  EXPECT_EQ(Layer(8).GetPluginIndex(), -1);
  EXPECT_FALSE(library.IsPlugin(1));
  // Three bytes are the 1 and half of the state, so the plug-in's state cannot be read and the
  // load fails.
  fileimage::CFileImageAnalyser shortState(full.GetBytes().data(), 3);
  EXPECT_FALSE(Layer(8).Load(18, shortState));
  fileimage::CFileImageAnalyser nothing(full.GetBytes().data(), 0);
  EXPECT_FALSE(Layer(8).Load(18, nothing));
}

TEST_F(Layer3DTest, ReplacingTheSlotsKindDestroysThePlugin)
{
  ASSERT_TRUE(Layer(5).Create());
  // Setting a picture puts a sprite of another kind in the slot for state 1, and the layer that
  // goes must take its plug-in with it.
  ASSERT_TRUE(View(5).SetCG("red", 0, 1));
  EXPECT_FALSE(library.IsPlugin(0));
  EXPECT_EQ(library.Plugin(0)->RefCount(), 1);
  ASSERT_TRUE(Layer(6).Create());
  // Deleting the whole part is the other way a layer ends, and its plug-in, index 1, must be
  // destroyed as well.
  ASSERT_TRUE(Engine().GetSceneA().GetTable().DeleteComponent(6));
  EXPECT_FALSE(library.IsPlugin(1));
}

}  // namespace
}  // namespace engine_test
