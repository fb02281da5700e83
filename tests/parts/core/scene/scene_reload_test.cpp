// Loading a whole scene over another: the trees the controllers relink from the loaded
// child lists (sound, long, deep and damaged ones), and the old scene going as a whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "parts/core/scene/save_streams.h"
#include "parts/core/scene/scene.h"
#include "parts/core/tree/part.h"
#include "tests/parts/core/parts_fixture.h"
#include "testsupport/parts/save_data_records.h"

namespace {

using namespace parts::core;
using parts_test::FakeHost;
using testsupport::parts::SceneStreamFields;
using testsupport::parts::StreamController;
using testsupport::parts::StreamPart;

constexpr int32_t kRoot = CGUIComponentList::kFirstAutoNumber;  // the base controller's root
constexpr int32_t kInput = kRoot + 1;

// Every part ascending as "number:parent[children]".
std::string Links(const CGUIScene& scene)
{
  std::string text;
  scene.ForEachComponent([&](CGUIComponent& part) {
    const SModelData& d = part.GetModel().Data();
    text += (text.empty() ? "" : " ") + std::to_string(part.GetNumber()) + ":" + std::to_string(d.parent) + "[";
    for (size_t i = 0; i < d.children.size(); ++i) text += (i ? "," : "") + std::to_string(d.children[i]);
    text += "]";
  });
  return text;
}

// A tree written as it stands: `first` .. `first + count - 1` under `parent`, in order
// (`parent` may be one of the parts already listed).
void AddRun(SceneStreamFields& f, StreamPart& parent, int32_t first, int32_t count)
{
  const int32_t number = parent.number;
  for (int32_t n = first; n < first + count; ++n) parent.children.push_back(n);
  for (int32_t n = first; n < first + count; ++n) f.parts.push_back({n, number, {}});
}

// Scenes whose links are sound come back exactly as written, whatever their shape.
TEST(SceneReload, SoundTreesComeBackAsWritten)
{
  const struct {
    const char* what;
    void (*build)(SceneStreamFields&, StreamPart& root);
  } cases[] = {
      {"no parts", [](SceneStreamFields&, StreamPart&) {}},
      {"flat", [](SceneStreamFields& f, StreamPart& root) { AddRun(f, root, 1, 5); }},
      {"wide (long lists)",
       [](SceneStreamFields& f, StreamPart& root) {
         AddRun(f, root, 1, 40);
         for (int32_t n = 1; n <= 40; ++n) AddRun(f, f.parts[static_cast<size_t>(n - 1)], 100 + 20 * n, 20);
       }},
      {"lists going back and forth between pages",
       [](SceneStreamFields& f, StreamPart& root) {
         root.children = {5, 25000, 6, 9999, 10000};
         for (int32_t n : root.children) f.parts.push_back({n, kRoot, {}});
         const std::vector<int32_t> below = {7, 25001, 8};
         f.parts[1].children = below;
         for (int32_t n : below) f.parts.push_back({n, 25000, {}});
       }},
      {"deep (one chain)",
       [](SceneStreamFields& f, StreamPart& root) {
         root.children = {1};
         for (int32_t n = 1; n <= 3000; ++n) f.parts.push_back({n, n == 1 ? kRoot : n - 1, {}});
         for (int32_t n = 1; n < 3000; ++n) f.parts[static_cast<size_t>(n - 1)].children = {n + 1};
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SceneStreamFields f;
    StreamPart root{kRoot, 0, {}};
    c.build(f, root);
    f.parts.push_back(root);
    f.parts.push_back({kInput, 0, {}});
    FakeHost host;
    CGUIScene scene(host, nullptr);
    ASSERT_TRUE(LoadSceneStream(scene, testsupport::parts::SceneStream(f)));
    size_t seen = 0;
    for (const StreamPart& written : f.parts) {
      const CGUIComponent* part = scene.FindComponent(written.number);
      ASSERT_NE(part, nullptr) << written.number;
      EXPECT_EQ(part->GetModel().Data().parent, written.parent) << written.number;
      EXPECT_EQ(part->GetModel().Data().children, written.children) << written.number;
      ++seen;
    }
    EXPECT_EQ(scene.GetTable().GetPartCount(), static_cast<int32_t>(seen));
    EXPECT_TRUE(host.Messages().empty());
  }
}

// Damaged links: each list is rebuilt in tree order (a part's whole list first, then each
// listed part's subtree in list order), so where a part listed twice ends up depends on
// that order; cycles are refused with one message each, missing numbers and controller
// parts are dropped, and a part leaves the list of the parent it named before.
TEST(SceneReload, DamagedListsAreRebuiltInTreeOrder)
{
  const struct {
    const char* what;
    std::vector<StreamPart> parts;
    std::vector<StreamController> stacked;
    std::string links;
    size_t messages;
  } cases[] = {
      {"listed by two, named by the second",
       {{kRoot, 0, {1, 2}}, {1, kRoot, {3}}, {2, kRoot, {3}}, {3, 2, {}}},
       {},
       "1:1000010000[3] 2:1000010000[] 3:1[] 1000010000:0[1,2] 1000010001:0[]",
       0},
      {"listed by two, named by neither: the later one keeps it",
       {{kRoot, 0, {1, 2}}, {1, kRoot, {3}}, {2, kRoot, {3}}, {3, 0, {}}},
       {},
       "1:1000010000[] 2:1000010000[3] 3:2[] 1000010000:0[1,2] 1000010001:0[]",
       0},
      {"a subtree goes whole before its next sibling",
       {{kRoot, 0, {1, 2}}, {1, kRoot, {4}}, {2, kRoot, {5}}, {4, 1, {5}}, {5, 0, {}}},
       {},
       "1:1000010000[4] 2:1000010000[5] 4:1[] 5:2[] 1000010000:0[1,2] 1000010001:0[]",
       0},
      {"moved below a sibling after its parent kept it",
       {{kRoot, 0, {1}}, {1, kRoot, {2, 3}}, {2, 1, {3}}, {3, 1, {}}},
       {},
       "1:1000010000[2] 2:1[3] 3:2[] 1000010000:0[1] 1000010001:0[]",
       0},
      {"a cycle below the root",
       {{kRoot, 0, {1}}, {1, kRoot, {2}}, {2, 1, {1, 4}}, {4, 2, {}}},
       {},
       "1:1000010000[2] 2:1[4] 4:2[] 1000010000:0[1] 1000010001:0[]",
       1},
      {"missing, controller part, itself, a repeat (read once)",
       {{kRoot, 0, {1}}, {1, kRoot, {9, kInput, 1, 2, 5, 2}}, {2, 1, {}}, {5, 1, {}}},
       {},
       "1:1000010000[2,5] 2:1[] 5:1[] 1000010000:0[1] 1000010001:0[]",
       1},
      {"named another parent off the tree",
       {{kRoot, 0, {1}}, {1, kRoot, {4}}, {4, 5, {}}, {5, 0, {4, 6}}, {6, 5, {}}},
       {},
       "1:1000010000[4] 4:1[] 5:0[6] 6:5[] 1000010000:0[1] 1000010001:0[]",
       0},
      {"a long list, mostly missing, with repeats",
       {{kRoot, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 3, 1}},
        {1, kRoot, {}}, {2, kRoot, {}}, {3, kRoot, {}}, {17, kRoot, {}}},
       {},
       "1:1000010000[] 2:1000010000[] 3:1000010000[] 17:1000010000[] 1000010000:0[1,2,3,17] 1000010001:0[]",
       0},
      {"listed under two controllers' roots",
       {{kRoot, 0, {1, 2}}, {1, kRoot, {}}, {2, kRoot, {}}, {50, 0, {2, 51}}, {51, 0, {}}},
       {{60, 50}},
       "1:1000010000[] 2:50[] 50:0[2,51] 51:50[] 60:0[] 1000010000:0[1] 1000010001:0[]",
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SceneStreamFields f;
    f.parts = c.parts;
    f.parts.push_back({kInput, 0, {}});
    f.stacked = c.stacked;
    FakeHost host;
    CGUIScene scene(host, nullptr);
    ASSERT_TRUE(LoadSceneStream(scene, testsupport::parts::SceneStream(f)));
    EXPECT_EQ(Links(scene), c.links);
    EXPECT_EQ(host.Messages().size(), c.messages);
  }
}

class DeleteRecorder : public IMakeGUIComponent {
public:
  void OnDeleteComponent(CGUIComponent& part) override { deleted.push_back(part.GetNumber()); }
  void OnCreateComponent(CGUIComponent&) override {}
  std::vector<int32_t> deleted;
};

class CountingObserver : public IEventObserver {
public:
  void OnEvent(IEventSender*, const IEventArgs&) override { ++events; }
  int events = 0;
};

// Deleting every part: the parts outside controllers go first, then the controllers'
// parts, each group in ascending number over every page; each leaves the table's observer
// and automatic number behind, and a part held elsewhere lives on out of the table (its
// clipper count let go only when it goes).
TEST(SceneReload, DeletingEverythingGoesInOrderAndLetsHeldPartsLive)
{
  constexpr int32_t kAuto = CGUIComponentList::kFirstAutoNumber;
  const struct {
    const char* what;
    std::vector<int32_t> numbers;
    std::vector<int32_t> controllerParts;
    std::vector<std::pair<int32_t, int32_t>> links;  // parent, child
    int32_t held;                                   // 0: none
  } cases[] = {
      {"empty", {}, {}, {}, 0},
      {"flat", {3, 1, 2, 9}, {}, {}, 0},
      {"deep", {1, 2, 3, 4, 5}, {}, {{1, 2}, {2, 3}, {3, 4}, {4, 5}}, 0},
      {"wide over pages", {7, 30001, 10000, 9999, kAuto + 4, 20}, {kAuto, kAuto + 1, 15000},
       {{kAuto, 7}, {kAuto, 30001}, {kAuto, 10000}, {kAuto, 9999}, {kAuto, 20}}, 0},
      {"a held part in the middle", {4, 5, 6}, {kAuto, kAuto + 1}, {{kAuto, 4}, {4, 5}, {5, 6}}, 5},
      {"a held controller part", {4, 5}, {kAuto, kAuto + 1}, {{kAuto, 4}}, kAuto},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FakeHost host;
    CGUIComponentList table{host};
    DeleteRecorder maker;
    CountingObserver observer;
    table.SetNewPartObserver(&observer);
    for (int32_t n : c.controllerParts) table.GetOrCreateComponent(n)->SetControllerPart(true);
    for (int32_t n : c.numbers) table.GetOrCreateComponent(n);
    for (const auto& [parent, child] : c.links) {
      ASSERT_TRUE(table.GetOrCreateComponent(parent)->GetTreeUnit().AttachChild(child));
      table.FindComponent(parent)->GetModel().AddChild(child);
    }
    // Every part clips with the next one, so parts go while others still hold them.
    std::vector<int32_t> all = c.numbers;
    all.insert(all.end(), c.controllerParts.begin(), c.controllerParts.end());
    for (size_t i = 0; i + 1 < all.size(); ++i) table.FindComponent(all[i])->SetAlphaClipper(all[i + 1]);
    if (!all.empty()) table.FindComponent(all.back())->SetAlphaClipper(all.front());
    common::CRef<CGUIComponent> held;
    if (c.held) {
      held = common::CRef<CGUIComponent>::Share(table.FindComponent(c.held));
      held->SetAlphaClipper(c.held);  // its own clipper: counted until it goes
    }
    table.SetComponentMaker(&maker);

    table.DeleteAll();
    std::vector<int32_t> order = c.numbers, last = c.controllerParts;
    std::sort(order.begin(), order.end());
    std::sort(last.begin(), last.end());
    order.insert(order.end(), last.begin(), last.end());
    EXPECT_EQ(maker.deleted, order);
    EXPECT_EQ(table.GetPartCount(), 0);
    EXPECT_EQ(table.GetPageCount(), 0u);
    for (int32_t n : all) EXPECT_EQ(table.FindComponent(n), nullptr) << n;
    for (int32_t n = kAuto; n < kAuto + 8; ++n) EXPECT_FALSE(table.IsAutoNumberUsed(n)) << n;
    for (const auto& [number, count] : table.GetClippers())
      EXPECT_EQ(count, number == c.held ? 1 : 0) << number;
    // Pages made again start empty.
    for (int32_t n : all) ASSERT_NE(table.GetOrCreateComponent(n + 1), nullptr);
    size_t listed = 0;
    table.ForEachComponent([&](CGUIComponent&) { ++listed; });
    EXPECT_EQ(listed, static_cast<size_t>(table.GetPartCount()));
    EXPECT_LE(listed, all.size());

    if (!held) continue;
    // The held part hears its own events no more through the table's observer, and its
    // number makes a new part that its going leaves alone.
    held->GetSubject().Notify(SLostFocusEventArgs());
    EXPECT_EQ(observer.events, 0);
    CGUIComponent* again = table.GetOrCreateComponent(c.held);
    again->GetTreeUnit().AttachChild(99);
    again->GetModel().AddChild(99);
    held.Reset();
    EXPECT_EQ(table.GetClippers().at(c.held), 0);
    EXPECT_EQ(table.FindComponent(c.held), again);
    EXPECT_EQ(again->GetModel().Data().children, std::vector<int32_t>{99});
    table.SetComponentMaker(nullptr);
  }
}

// A part maker that deletes a part read before while the table reads its record: the
// parts read are looked up again by number afterwards, so the deleted one is not touched.
TEST(SceneReload, PartsDeletedDuringTheTablesReadAreNotTouchedAfterwards)
{
  class DeletingMaker : public IMakeGUIComponent {
  public:
    explicit DeletingMaker(CGUIComponentList& table) : m_table(table) {}
    void OnDeleteComponent(CGUIComponent&) override {}
    void OnCreateComponent(CGUIComponent& part) override
    {
      if (part.GetNumber() == 3) m_table.DeleteComponent(1);
    }

  private:
    CGUIComponentList& m_table;
  };
  FakeHost host;
  CGUIComponentList written{host};
  for (int32_t n : {1, 2, 3, 4}) written.GetOrCreateComponent(n);
  fileimage::CFileImageMaker out;
  ASSERT_TRUE(written.SaveParts(out, nullptr));
  const std::vector<uint8_t> bytes = out.GetBytes();

  CGUIComponentList table{host};
  DeletingMaker maker(table);
  table.SetComponentMaker(&maker);
  fileimage::CFileImageAnalyser in(bytes.data(), bytes.size());
  EXPECT_TRUE(table.LoadParts(in, 18));
  table.SetComponentMaker(nullptr);
  EXPECT_EQ(table.FindComponent(1), nullptr);
  for (int32_t n : {2, 3, 4}) EXPECT_NE(table.FindComponent(n), nullptr) << n;
}

// A load that fails after reading part of the parts leaves the scene as it was, and the
// half-read scene goes whole.
TEST(SceneReload, AFailedLoadAfterAPartialReadKeepsTheScene)
{
  SceneStreamFields f;
  StreamPart root{kRoot, 0, {}};
  AddRun(f, root, 1, 300);
  f.parts.push_back(root);
  f.parts.push_back({kInput, 0, {}});
  const testsupport::parts::Bytes whole = testsupport::parts::SceneStream(f);
  FakeHost host;
  CGUIScene scene(host, nullptr);
  ASSERT_TRUE(LoadSceneStream(scene, whole));
  const std::string before = Links(scene);
  const size_t runs = CPartBlocks::LiveRuns();
  for (const size_t cut : {whole.size() / 3, whole.size() - 30}) {
    SCOPED_TRACE(cut);
    const testsupport::parts::Bytes part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_FALSE(LoadSceneStream(scene, part));
    EXPECT_EQ(Links(scene), before);
    EXPECT_EQ(CPartBlocks::LiveRuns(), runs);
  }
}

}  // namespace
