#include <gtest/gtest.h>

#include <algorithm>

#include "contracts/components/engine_row_names.h"
#include "contracts/mainsystem/guids.h"
#include "foundation/common/ref_forms.h"
#include "foundation/report/report.h"
#include "services/registry/interface_registry.h"
#include "shell/components/component_order.h"
#include "shell/components/engine_rows.h"
#include "shell/components/stand_ins.h"
#include "shell/mainsystem/component_supplier.h"

namespace {

using components::ComponentContext;

const std::vector<std::string> kCreationOrder = {
    "interface registry",
    "definition readers",
    "surface factory",
    "software graph",
    "archive factory",
    "image decoder",
    "text-surface manager",
    "random generators",
    "system-service library",
    "log sink",
    "message-skip store",
    "3D model engine",
    "text-input library",
    "PassRegister manager",
    "value-file library",
    "input engine",
    "CG manager",
    "sprite engine",
    "sound engine",
    "3D engine",
    "parts engine",
    "adventure message engine",
    "common save data",
    "log viewer",
    "HTTP downloader",
    "clipboard",
    "text-file writer",
    "adventure engine",
    "definition writer",
    "debugger analysis plug-in",
    "variable-viewer plug-in",
};

class FakeMainSystem : public IMainSystem {
public:
  void* GetInterface(const GUID*) override { return nullptr; }
};

class ComponentOrder : public ::testing::Test {
protected:
  void SetUp() override
  {
    components::standin::ResetAll();
    components::SetOrderRecorder([this](const std::string& e) { events.push_back(e); });
  }
  // The order matters: the destruction still reports to events through the recorder, and engines
  // installed by a test must still be in their rows to be destroyed. The recorder captures this
  // fixture, so it has to go before the fixture does.
  void TearDown() override
  {
    components::DestroyComponents();
    components::SetOrderRecorder(nullptr);
    components::standin::ResetAll();
    components::UninstallEngines();
  }
  std::vector<std::string> events;
  FakeMainSystem main;
};

std::vector<std::string> Prefixed(const char* prefix, const std::vector<std::string>& names)
{
  std::vector<std::string> out;
  for (const auto& n : names) out.push_back(prefix + n);
  return out;
}

TEST_F(ComponentOrder, CreatesInOrderAndDestroysInReverse)
{
  ASSERT_TRUE(components::CreateComponents(ComponentContext{0, &main, nullptr}));
  EXPECT_EQ(events, Prefixed("create ", kCreationOrder));
  EXPECT_EQ(korv40::mainsystem::GetMainSystem(), &main);

  events.clear();
  components::DestroyComponents();
  // Reverse order; the clean-up steps, the generators and the archive factory (replaced by
  // the next creation) have nothing to release; the sound rows are emptied right after the
  // sound engine; the registry goes last.
  std::vector<std::string> expected;
  // Of the 31 names five are skipped and the sound engine adds one line of its own, so 27 events
  // are expected.
  for (auto it = kCreationOrder.rbegin(); it != kCreationOrder.rend(); ++it) {
    if (*it == "text-file writer" || *it == "definition writer" || *it == "random generators" || *it == "log sink" ||
        *it == "archive factory") {
      continue;
    }
    expected.push_back("destroy " + *it);
    if (*it == "sound engine") expected.push_back("empty sound debug rows");
  }
  EXPECT_EQ(events, expected);
  EXPECT_EQ(korv40::mainsystem::GetMainSystem(), nullptr);
  EXPECT_EQ(korv40::mainsystem::GetInterfaceRegistry(), nullptr);

  events.clear();
  components::DestroyComponents();
  EXPECT_TRUE(events.empty()) << "a second destruction finds nothing";
}

TEST_F(ComponentOrder, AFailingCreatorStopsAndTheNextDestructionRemovesWhatWasMade)
{
  components::standin::SetCreateResult("sound engine", false);
  ASSERT_FALSE(components::CreateComponents(ComponentContext{0, &main, nullptr}));
  // The attempt is recorded even though it fails, hence the + 1: the sound engine is the 19th
  // name, so 19 create events are expected and none after them.
  std::vector<std::string> made(kCreationOrder.begin(),
                                std::find(kCreationOrder.begin(), kCreationOrder.end(), "sound engine") + 1);
  EXPECT_EQ(events, Prefixed("create ", made));
  EXPECT_TRUE(components::standin::Exists("sprite engine"));
  EXPECT_FALSE(components::standin::Exists("sound engine"));

  events.clear();
  components::DestroyComponents();
  // The sound engine was never made, so it leaves neither a destroy event nor the emptying of its
  // debug rows, and the reverse walk starts at the step before it.
  EXPECT_EQ(events.front(), "destroy sprite engine");
  EXPECT_EQ(events.back(), "destroy interface registry");
  EXPECT_FALSE(components::standin::Exists("sprite engine"));
}

TEST_F(ComponentOrder, CreationStartsByDestroyingTheOldSet)
{
  ASSERT_TRUE(components::CreateComponents(ComponentContext{0, &main, nullptr}));
  events.clear();
  ASSERT_TRUE(components::CreateComponents(ComponentContext{0, &main, nullptr}));
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events.front(), "destroy variable-viewer plug-in");
  // A full creation puts 31 events at the end of the list, so this index is the first of them.
  // With the 27 events of the old set's destruction in front, the list has 58 entries and the
  // index is 27.
  EXPECT_EQ(events[events.size() - kCreationOrder.size()], "create interface registry");
}

// A log sink counting its references and what it received.
class CountingSink : public common::CKeptRefCount<IOutputLog> {
public:
  int Create(const char*) override { return 0; }
  void Append(int, const char*) override {}
  void Clear(int) override {}
  bool SaveToFile(int, const char*) override { return false; }
  bool SetSaveFileName(int, const char*) override { return false; }
  bool ClearSaveFileName(int) override { return false; }
  void Output(const char* text) override { received.push_back(text); }
  std::vector<std::string> received;
};

class SinkMainSystem : public IMainSystem {
public:
  void* GetInterface(const GUID* guid) override
  {
    // Adds no reference, so a count above the initial 1 comes from whoever keeps the pointer. The
    // cast selects the IOutputLog part before the pointer becomes void*, since the receiver casts
    // it back to that type.
    return *guid == IID_IOutputLog ? static_cast<IOutputLog*>(sink) : nullptr;
  }
  CountingSink* sink = nullptr;
};

TEST_F(ComponentOrder, TheCachedLogSinkIsFetchedAnewForEachComponentSet)
{
  CountingSink first;
  CountingSink second;
  SinkMainSystem sinkMain;
  ASSERT_TRUE(components::CreateComponents(ComponentContext{0, &sinkMain, nullptr}));

  testing::internal::CaptureStderr();
  DebugPrint("before");  // no sink yet: only the debugger output
  // The missing sink was not remembered: the next print asks again and finds this one.
  sinkMain.sink = &first;
  DebugPrint("one");
  DebugPrint("two");
  // Two prints but one extra reference: the first fetched the sink and the second reused it.
  EXPECT_EQ(first.RefCount(), 2);
  EXPECT_EQ(first.received, (std::vector<std::string>{"one", "two"}));

  sinkMain.sink = &second;
  // A new set has to drop the cached sink; if it stayed, "three" would go to the first sink and
  // its count would remain 2.
  ASSERT_TRUE(components::CreateComponents(ComponentContext{0, &sinkMain, nullptr}));
  EXPECT_EQ(first.RefCount(), 1) << "released by the new component set";
  DebugPrint("three");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(second.received, (std::vector<std::string>{"three"}));
  EXPECT_EQ(err, "[debug] before\n[debug] one\n[debug] two\n[debug] three\n");
  // Needed before the sinks and sinkMain leave scope, as the cached pointer would otherwise
  // outlive them.
  components::DestroyComponents();
  EXPECT_EQ(second.RefCount(), 1);
}

TEST(ComponentSupplier, AnswersOnlyItsOwnRowsAndCountsReferences)
{
  components::standin::ResetAll();
  auto* supplier = new korv40::CComponentSupplier();
  EXPECT_EQ(supplier->GetMainSystem(), nullptr) << "no registry yet";
  FakeMainSystem main;
  ASSERT_TRUE(components::CreateComponents(ComponentContext{0, &main, supplier}));
  EXPECT_EQ(supplier->GetMainSystem(), &main);
  EXPECT_EQ(supplier->GetComponent(&guids::IKorv40Ini), nullptr);
  EXPECT_EQ(supplier->GetComponent(nullptr), nullptr);
  // Each compressor GUID gives a new object owned by the caller.
  for (const GUID& g : guids::kCompressorGuids) {
    auto* a = static_cast<IInterface*>(supplier->GetComponent(&g));
    auto* b = static_cast<IInterface*>(supplier->GetComponent(&g));
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b);
    a->Release();
    b->Release();
  }
  components::DestroyComponents();
  EXPECT_EQ(supplier->GetMainSystem(), nullptr);
  // A count of 2 after one AddRef means that the component set kept no reference to the supplier;
  // the two releases give up the added one and the one from new.
  EXPECT_EQ(supplier->AddRef(), 2);
  EXPECT_EQ(supplier->Release(), 1);
  EXPECT_EQ(supplier->Release(), 0);
}

}  // namespace

namespace {

// Static state, because the row functions below capture nothing. Both installed rows share it:
// alive counts creations not yet destroyed, and object serves only by its address.
struct FakeEngine {
  static inline std::vector<std::string> calls;
  static inline int object = 0;
  static inline int alive = 0;
};

}  // namespace

TEST_F(ComponentOrder, AnInstalledEngineServesItsRowInPlaceOfTheStandIn)
{
  components::EngineRow row;
  row.create = [](const ComponentContext&) {
    FakeEngine::calls.push_back("create");
    ++FakeEngine::alive;
    return true;
  };
  row.destroy = [] {
    // A creation starts by destroying the old set, which is empty here. Answering false without a
    // record keeps those calls out of the list, so it begins with create.
    if (FakeEngine::alive == 0) return false;
    --FakeEngine::alive;
    FakeEngine::calls.push_back("destroy");
    return true;
  };
  row.init = [](IMainSystem* mainSystem) {
    FakeEngine::calls.push_back("init");
    return mainSystem != nullptr;
  };
  row.object = []() -> void* { return &FakeEngine::object; };
  FakeEngine::calls.clear();
  components::InstallEngine(contracts::kSpriteEngineRow, row);
  // Set after the first installation, so the sprite row has no pump and a single pump call is
  // expected.
  row.pump = [] { FakeEngine::calls.push_back("pump"); };
  components::InstallEngine(contracts::kSurfaceFactoryRow, row);

  ComponentContext context{0, &main, nullptr};
  ASSERT_TRUE(components::CreateComponents(context));
  EXPECT_FALSE(components::standin::Exists("sprite engine"));
  EXPECT_TRUE(components::standin::Exists("image decoder"));
  EXPECT_TRUE(components::InitSpriteEngine(&main));
  // The row's own init refuses null but has already recorded the call, which accounts for the
  // second init in the list.
  EXPECT_FALSE(components::InitSpriteEngine(nullptr));
  EXPECT_EQ(components::SurfaceFactoryAddRef(), &FakeEngine::object);
  EXPECT_EQ(components::ImageDecoderAddRef(), nullptr);
  components::PumpEngines();  // only the row with a pump
  components::DestroyComponents();
  EXPECT_EQ(FakeEngine::calls,
            (std::vector<std::string>{"create", "create", "init", "init", "pump", "destroy", "destroy"}));
  EXPECT_NE(std::find(events.begin(), events.end(), "destroy sprite engine"), events.end());

  components::UninstallEngines();
  EXPECT_EQ(components::SurfaceFactoryAddRef(), nullptr);
}

TEST_F(ComponentOrder, AnEngineUnderANameNoRowHasFailsTheCreationBeforeAnyStep)
{
  components::EngineRow row;
  row.create = [](const ComponentContext&) { return true; };
  components::InstallEngine("sprite engines", row);
  components::InstallEngine(contracts::kSoundEngineRow, row);
  EXPECT_EQ(components::UnknownEngineRows(), std::vector<std::string>{"sprite engines"});
  EXPECT_EQ(components::InstalledEngine("sprite engines"), nullptr);
  EXPECT_NE(components::InstalledEngine(contracts::kSoundEngineRow), nullptr);

  ComponentContext context{0, &main, nullptr};
  EXPECT_FALSE(components::CreateComponents(context));
  EXPECT_TRUE(std::none_of(events.begin(), events.end(), [](const std::string& e) { return e.starts_with("create"); }));

  components::UninstallEngines();
  EXPECT_TRUE(components::UnknownEngineRows().empty());
  // Uninstalling also forgets the unknown name, so the same context now works.
  EXPECT_TRUE(components::CreateComponents(context));
}

TEST_F(ComponentOrder, EveryEngineRowNameIsAStepOfTheOrder)
{
  for (std::string_view name : contracts::kEngineRows) {
    const auto& steps = components::ComponentSteps();
    // An engine installed under a name without a step makes the creation fail, so a row renamed on
    // one side only shows up here.
    EXPECT_TRUE(std::any_of(steps.begin(), steps.end(), [&](const auto& step) { return name == step.name; })) << name;
  }
}
