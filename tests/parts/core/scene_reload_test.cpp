// Loading a whole scene over another: the trees the controllers relink from the loaded
// child lists (sound, long, deep and damaged ones).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parts/core/part.h"
#include "parts/core/save_streams.h"
#include "parts/core/scene.h"
#include "parts_fixture.h"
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

}  // namespace
