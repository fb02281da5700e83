// A controller walks its tree again only when the tree may have changed: after every kind of
// change its drawing order and focused part are what a fresh walk of the tree gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "parts/core/scene/save_data.h"
#include "tests/parts/core/input_fixture.h"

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

// The update along a kept walk against the update down the tree, with the tree changed by
// the update itself: parts 1 (a panel growing each frame, holding 2 (holding 3 and 4) and
// 5), 6 (holding 7) and 8 under the root; each part logs its update (its number, the
// offsets it was given and its draw state) and may run one change while it updates.
struct UpdateWorld {
  using Change = std::function<void(UpdateWorld&)>;

  class LoggingView : public InputView {
  public:
    LoggingView(CGUIComponent& part, UpdateWorld& world)
        : InputView(part, 0, 0, 10, 10), m_number(part.GetNumber()), m_world(world)
    {
    }
    ~LoggingView() override { m_world.log.push_back(std::to_string(m_number) + " let go"); }
    int32_t GetType(int32_t) const override { return panel ? 12 : 15; }
    int32_t GetWidth(int32_t) const override { return width; }
    void Update(int32_t, bool, const SDrawState& state, float& offsetX, float& offsetY) override
    {
      const auto& m = state.GetTransform().GetComposed().m;
      char line[128];
      std::snprintf(line, sizeof line, "%d (%g %g) alpha %d at %g %g%s", m_number, double(offsetX), double(offsetY),
                    state.GetAlpha(), double(m[3][0]), double(m[3][1]), state.IsShown() ? "" : " hidden");
      m_world.log.push_back(line);
      if (panel) width += 3;
      auto found = m_world.changes.find(m_number);
      if (found == m_world.changes.end()) return;
      const Change change = std::move(found->second);
      m_world.changes.erase(found);
      change(m_world);
    }
    bool panel = false;
    int32_t width = 100;

  private:
    int32_t m_number;
    UpdateWorld& m_world;
  };

  UpdateWorld()
  {
    s.stack->PushController(11, kRoot, -1);
    for (int32_t n = 1; n <= 8; ++n) Add(n);
    View(1).panel = true;
    s.Part(1).RefreshSize();
    for (auto [parent, child] : {std::pair{1, 2}, {2, 3}, {2, 4}, {1, 5}, {6, 7}}) Attach(parent, child);
  }
  ~UpdateWorld()
  {
    for (CGUIComponent* part : held) part->Release();
  }
  // A part under the root at a place and alpha of its own, anchored to both sides so that
  // its view is given its parent's change of width.
  void Add(int32_t n)
  {
    CGUIComponent* part = s.stack->GetTable().GetOrCreateComponent(n);
    part->AdoptView(new LoggingView(*part, *this));
    CGUIModel& model = part->GetModel();
    model.SetPosition(float(n * 10), float(n));
    model.SetAlpha(255 - n);
    model.Set(&SModelData::anchorLeft, true);
    model.Set(&SModelData::anchorRight, true);
  }
  void Attach(int32_t parent, int32_t child)
  {
    ASSERT_TRUE(s.Part(parent).GetTreeUnit().AttachChild(child));
    s.Part(parent).GetModel().AddChild(child);
  }
  // Deletes a part that stays alive (the updates may still be inside it).
  void Delete(int32_t n)
  {
    CGUIComponent& part = s.Part(n);
    part.AddRef();
    held.push_back(&part);
    s.stack->GetTable().DeleteComponent(n);
  }
  // Deletes a part only the table holds.
  void DeleteLast(int32_t n) { s.stack->GetTable().DeleteComponent(n); }
  LoggingView& View(int32_t n) { return *dynamic_cast<LoggingView*>(s.Part(n).GetView()); }
  CGUIModel& Model(int32_t n) { return s.Part(n).GetModel(); }

  // Two whole frames, then the controller's update alone with the changes armed: along
  // its kept walk, or (`down the tree`) with the kept walk made stale first. Gives the
  // update's log, then the tree and each part's update lock after it.
  static std::vector<std::string> Run(const std::function<void(UpdateWorld&)>& setUp,
                                      const std::map<int32_t, Change>& changes, bool downTheTree)
  {
    UpdateWorld w;
    setUp(w);
    w.s.Frame(Mouse(0, 0, {}, false));
    w.s.Frame(Mouse(0, 0, {}, false));
    w.log.clear();
    if (downTheTree) w.Model(kRoot).SetChildren(w.Model(kRoot).Data().children);
    w.changes = changes;
    SControllerFrame frame;
    frame.elapsedMs = 16;
    w.s.stack->FindController(kRoot)->UpdateTree(frame);
    std::vector<std::string> out = std::move(w.log);
    std::vector<int32_t> numbers;
    w.s.Part(kRoot).CollectDescendantNumbers(numbers);
    std::string tree = "tree";
    for (int32_t n : numbers) tree += " " + std::to_string(n);
    out.push_back(tree);
    std::string locks = "locks";
    for (int32_t n = 1; n <= 9; ++n)
      if (CGUIComponent* part = w.s.stack->GetTable().FindComponent(n))
        locks += " " + std::to_string(part->GetModel().Data().updateLock);
    out.push_back(locks);
    return out;
  }

  // The log outlives the scene: the views log when they go.
  std::vector<std::string> log;
  InputScene s;
  std::map<int32_t, Change> changes;
  std::vector<CGUIComponent*> held;
};

// Deletes a part when the part it observes raises an event.
struct DeleterOnEvent : IEventObserver {
  void OnEvent(IEventSender*, const IEventArgs&) override
  {
    if (world) std::exchange(world, nullptr)->DeleteLast(number);
  }
  UpdateWorld* world = nullptr;
  int32_t number = 0;
};

// Moves part 7 under part 5 when the part it observes raises an event.
struct MoverOnEvent : IEventObserver {
  void OnEvent(IEventSender*, const IEventArgs&) override
  {
    if (world) std::exchange(world, nullptr)->Attach(5, 7);
  }
  UpdateWorld* world = nullptr;
};

TEST(KeptTreeWalk, AnUpdateAlongTheKeptWalkGoesAsTheUpdateDownTheTree)
{
  using Changes = std::map<int32_t, UpdateWorld::Change>;
  const auto nothing = [](UpdateWorld&) {};
  auto mover = std::make_shared<MoverOnEvent>();
  struct Case {
    const char* name;
    std::function<void(UpdateWorld&)> setUp;
    Changes changes;
  };
  const Case cases[] = {
      {"no change", nothing, {}},
      {"a locked part's subtree is left out, a part locked once is updated once",
       [](UpdateWorld& w) {
         w.Model(2).SetUpdateLock(2);
         w.Model(6).SetUpdateLock(2);
       },
       {{1, [](UpdateWorld& w) { w.Model(8).SetUpdateLock(1); }}}},
      {"a later part locked by an update",
       nothing,
       {{3,
         [](UpdateWorld& w) {
           w.Model(5).SetUpdateLock(2);
           w.Model(6).SetUpdateLock(2);
         }}}},
      {"the part updating deletes itself (its children go to the root, its parent's list shrinks)",
       nothing,
       {{2, [](UpdateWorld& w) { w.Delete(2); }}}},
      {"a later sibling deleted", nothing, {{3, [](UpdateWorld& w) { w.Delete(4); }}}},
      {"an ancestor deleted", nothing, {{3, [](UpdateWorld& w) { w.Delete(1); }}}},
      {"an earlier sibling deleted", nothing, {{5, [](UpdateWorld& w) { w.Delete(2); }}}},
      {"a new child of a part not yet updated",
       nothing,
       {{3,
         [](UpdateWorld& w) {
           w.Add(9);
           w.Attach(6, 9);
         }}}},
      {"a later part moved under the part updating, an updated one under a later one",
       nothing,
       {{5,
         [](UpdateWorld& w) {
           w.Attach(5, 7);
           w.Attach(8, 3);
         }}}},
      {"the tree walked during the update, then an updated part moved under a later one",
       nothing,
       {{5,
         [](UpdateWorld& w) {
           w.s.Part(kRoot).FindFocused();
           w.Attach(8, 2);
         }}}},
      {"a child list reordered",
       nothing,
       {{2,
         [](UpdateWorld& w) {
           w.Model(kRoot).SetChildren({8, 6, 1});
         }}}},
      {"a part moved by an event the update raises",
       [mover](UpdateWorld& w) {
         mover->world = &w;
         w.s.Part(3).AddObserver(mover.get());
       },
       {{3, [](UpdateWorld& w) { w.s.Part(3).OnEvent(nullptr, SFocusEventArgs()); }}}},
      {"changes at several parts",
       nothing,
       {{2, [](UpdateWorld& w) { w.Attach(2, 8); }},
        {8, [](UpdateWorld& w) { w.Delete(5); }},
        {6,
         [](UpdateWorld& w) {
           w.Add(9);
           w.Attach(7, 9);
         }}}},
      {"a part listed twice, first under a locked part",
       [](UpdateWorld& w) {
         w.Model(6).AddChild(3);
         w.Model(2).SetUpdateLock(2);
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> downTheTree = UpdateWorld::Run(c.setUp, c.changes, true);
    mover->world = nullptr;
    const std::vector<std::string> alongTheWalk = UpdateWorld::Run(c.setUp, c.changes, false);
    mover->world = nullptr;
    EXPECT_EQ(alongTheWalk, downTheTree);
  }
}

// A part deleted while the update is inside it, or inside a part below it, when the table
// held the only reference: it stays whole until the update returns (then its view goes),
// and the update goes on as when something else holds the part.
TEST(KeptTreeWalk, APartDeletedDuringTheUpdateInsideItGoesWhenTheUpdateReturns)
{
  using Changes = std::map<int32_t, UpdateWorld::Change>;
  const auto nothing = [](UpdateWorld&) {};
  auto deleter = std::make_shared<DeleterOnEvent>();
  struct Case {
    const char* name;
    std::function<void(UpdateWorld&)> setUp;
    Changes changes;
    Changes heldChanges;
    std::vector<std::string> gone;
  };
  const Case cases[] = {
      {"the part updating deletes itself",
       nothing,
       {{2, [](UpdateWorld& w) { w.DeleteLast(2); }}},
       {{2, [](UpdateWorld& w) { w.Delete(2); }}},
       {"2 let go"}},
      {"the part updating deletes its parent",
       nothing,
       {{3, [](UpdateWorld& w) { w.DeleteLast(2); }}},
       {{3, [](UpdateWorld& w) { w.Delete(2); }}},
       {"2 let go"}},
      {"the part updating deletes its grandparent and itself",
       nothing,
       {{3,
         [](UpdateWorld& w) {
           w.DeleteLast(1);
           w.DeleteLast(3);
         }}},
       {{3,
         [](UpdateWorld& w) {
           w.Delete(1);
           w.Delete(3);
         }}},
       {"1 let go", "3 let go"}},
      {"an event the update raises deletes the part",
       [deleter](UpdateWorld& w) {
         deleter->world = &w;
         deleter->number = 3;
         w.s.Part(3).AddObserver(deleter.get());
       },
       {{3, [](UpdateWorld& w) { w.s.Part(3).OnEvent(nullptr, SFocusEventArgs()); }}},
       {{3,
         [deleter](UpdateWorld& w) {
           w.s.Part(3).RemoveObserver(deleter.get());
           w.Delete(3);
         }}},
       {"3 let go"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> downTheTree = UpdateWorld::Run(c.setUp, c.changes, true);
    const std::vector<std::string> alongTheWalk = UpdateWorld::Run(c.setUp, c.changes, false);
    EXPECT_EQ(alongTheWalk, downTheTree);
    // Held elsewhere, the part goes later; the update itself is the same.
    std::vector<std::string> held = UpdateWorld::Run(c.setUp, c.heldChanges, false);
    held.insert(held.end() - 2, c.gone.begin(), c.gone.end());
    EXPECT_EQ(alongTheWalk, held);
  }
}

}  // namespace
