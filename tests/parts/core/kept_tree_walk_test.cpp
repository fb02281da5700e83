// A controller walks its tree again only when the tree may have changed: after every kind of
// change its drawing order and focused part are what a fresh walk of the tree gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "input_fixture.h"
#include "parts/core/save_data.h"

namespace {

using namespace parts_test;

constexpr int32_t kRoot = 10, kOtherRoot = 20;

// Parts 1 (holding 2, holding 3), 4, 5 and 6 under the active controller, all at one place
// and z, so their drawing order is their tree order; 3 and 5 are focused.
struct World {
  World()
  {
    s.stack->PushController(11, kRoot, -1);
    for (int32_t n = 1; n <= 6; ++n) s.Plain(n, 0, 0, 10, 10);
    Attach(1, 2);
    Attach(2, 3);
    s.View(3).SetFocus(true);
    s.View(5).SetFocus(true);
  }
  void Attach(int32_t parent, int32_t child)
  {
    ASSERT_TRUE(s.Part(parent).GetTreeUnit().AttachChild(child));
    s.Part(parent).GetModel().AddChild(child);
  }
  CGUIModel& Model(int32_t number) { return s.Part(number).GetModel(); }
  // The root's descendants in drawing order: a fresh walk's parts, sorted stably.
  std::vector<int32_t> FreshDrawOrder()
  {
    std::vector<CZSortData*> order;
    s.Part(kRoot).CollectZSortData(order);
    std::stable_sort(order.begin(), order.end(), ZSortLess);
    return Numbers(order);
  }
  static std::vector<int32_t> Numbers(const std::vector<CZSortData*>& order)
  {
    std::vector<int32_t> out;
    for (const CZSortData* z : order) out.push_back(z->GetPart()->GetNumber());
    return out;
  }

  InputScene s;
  std::vector<uint8_t> rootRecord;
};

TEST(KeptTreeWalk, EveryTreeChangeGivesTheOrderAndFocusOfAFreshWalk)
{
  World w;
  struct Case {
    const char* name;
    std::function<void(World&)> change;
  };
  // Later cases build on the earlier ones; each changes what the walk visits or its order.
  const Case cases[] = {
      {"nothing changed", [](World&) {}},
      {"a child inserted at the front of its list", [](World& w) { w.Model(kRoot).InsertChild(0, 5); }},
      {"a child added again goes to the end of its list", [](World& w) { w.Model(kRoot).AddChild(5); }},
      {"a child moved under another parent", [](World& w) { w.Attach(3, 4); }},
      {"a child handed back to the root", [](World& w) { w.s.Part(2).GetTreeUnit().RemoveChild(3); }},
      {"a child dropped from its parent's list", [](World& w) { w.Model(kRoot).RemoveChild(1); }},
      {"a child list replaced",
       [](World& w) {
         fileimage::CFileImageMaker out;
         w.Model(kRoot).Save(out);
         w.rootRecord = out.GetBytes();
         std::vector<int32_t> list = w.Model(kRoot).Data().children;
         std::reverse(list.begin(), list.end());
         w.Model(kRoot).SetChildren(list);
       }},
      {"the root's record read back",
       [](World& w) {
         fileimage::CFileImageAnalyser in(w.rootRecord.data(), w.rootRecord.size());
         ASSERT_TRUE(w.Model(kRoot).Load(in, kSaveDataVersion));
       }},
      {"a listed number gets its part",
       [](World& w) {
         w.Model(6).AddChild(7);
         w.s.Frame(Mouse(0, 0, {}, false));
         // Made while the table tells no one, so that no child list changes.
         w.s.stack->GetTable().SetComponentMaker(nullptr);
         w.s.stack->GetTable().GetOrCreateComponent(7);
         w.s.stack->GetTable().SetComponentMaker(w.s.stack.get());
       }},
      {"a new part", [](World& w) { w.s.Plain(8, 0, 0, 10, 10).SetFocus(true); }},
      {"a part with children deleted", [](World& w) { w.s.stack->GetTable().DeleteComponent(6); }},
      {"z", [](World& w) { w.Model(3).Set(&SModelData::z, -1); }},
      {"hidden", [](World& w) { w.Model(5).Set(&SModelData::show, false); }},
      {"shown again", [](World& w) { w.Model(5).Set(&SModelData::show, true); }},
      {"another controller takes the input", [](World& w) { w.s.stack->PushController(21, kOtherRoot, -1); }},
      {"a part moved to the other controller", [](World& w) { w.Attach(kOtherRoot, 8); }},
      {"the first controller takes the input again", [](World& w) { w.s.stack->ActivateController(kRoot); }},
  };
  CGUIController& controller = *w.s.stack->FindController(kRoot);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change(w);
    w.s.Frame(Mouse(0, 0, {}, false));
    EXPECT_EQ(World::Numbers(controller.GetDrawOrder()), w.FreshDrawOrder());
    EXPECT_EQ(controller.GetFocusedPart(), w.s.Part(kRoot).FindFocused());
  }
}

// A change made by the input's own events, after the order was taken, is seen by the
// frame's focus: the part focused by a press leaves the tree on its next event.
TEST(KeptTreeWalk, ATreeChangedByAnEventMovesTheFocus)
{
  World w;
  w.s.stack->EnableInput();
  w.Model(4).Set(&SModelData::z, 1);  // on top: the part pressed
  w.s.Frame(Mouse(5, 5));
  w.s.Frame(Mouse(5, 5, {1}));
  ASSERT_EQ(w.s.stack->GetFocusedPartNumber(), 4);
  struct Dropper : IEventObserver {
    void OnEvent(IEventSender*, const IEventArgs&) override { world->Model(kRoot).RemoveChild(4); }
    World* world = nullptr;
  } dropper;
  dropper.world = &w;
  w.s.Part(4).AddObserver(&dropper);
  w.s.Frame(Mouse(5, 5));
  w.s.Part(4).RemoveObserver(&dropper);
  ASSERT_FALSE(w.Model(kRoot).IsChild(4));
  EXPECT_NE(w.s.stack->GetFocusedPartNumber(), 4);
  EXPECT_EQ(w.s.stack->FindController(kRoot)->GetFocusedPart(), w.s.Part(kRoot).FindFocused());
}

}  // namespace
