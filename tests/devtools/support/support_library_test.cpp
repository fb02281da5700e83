/*
 * Tests the support tools at two levels. The first two tests call the row builders directly, with
 * Find serving a table of fake query functions that Put fills. The other two use the built
 * library: one lets CDebugPlugin load it beside five built-in plugins, the other opens it with
 * dlopen and calls its exported functions itself. The fake queries describe a small set of parts
 * and two sounds, and the expected rows also show what is printed for a query that is not in the
 * table.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "devtools/host/debug_plugin.h"
#include "devtools/support/tool_rows.h"

namespace {

using korv40::DebugQueryFunction;

// A small game: parts 1 (children 2, 3), 2 (child 4), 3, 4, and 5 alone; 4 also lists 1
// as a child, a cycle the tree must not follow forever.
std::vector<int> g_snapshot;
// The list stays empty until this query runs, so the row builder has to call it before it asks for
// the count. Its order, 5 first, is the order of the top-level rows.
void UpdatePartsNumberList() { g_snapshot = {5, 1, 2, 3, 4}; }
int GetNumofParts() { return static_cast<int>(g_snapshot.size()); }
// An index outside the list gives 0 instead of reading past the end.
int GetPartsNumber(int i) { return i >= 0 && i < GetNumofParts() ? g_snapshot[size_t(i)] : 0; }
const std::map<int, std::vector<int>> kChildren = {{1, {2, 3}}, {2, {4}}, {4, {1}}};
int NumofChild(int part) { return kChildren.count(part) ? static_cast<int>(kChildren.at(part).size()) : 0; }
// at() throws for a part without children or an index past the last child, so a caller must keep
// to the count from NumofChild.
int GetChild(int part, int i) { return kChildren.at(part).at(size_t(i)); }
float PosX(int part) { return float(part) * 10.0f; }
bool IsShow(int part) { return part != 3; }
int SoundCount() { return 2; }
// Decides the first word of a row: index 0 becomes "channel", index 1 becomes "set".
bool IsLowLevel(int i) { return i == 0; }
int SoundId(int i) { return 7 + i; }
const char* SoundName(int i) { return i == 0 ? "bgm.ogg" : ""; }
float Volume(int) { return 0.5f; }

// Shared by the tests of this program, so each test that uses it clears it first.
std::map<std::string, DebugQueryFunction> g_queries;
// Null stands for a query that is not registered; the row builders must then fall back to a
// default.
DebugQueryFunction Find(const char* name)
{
  auto it = g_queries.find(name);
  return it == g_queries.end() ? nullptr : it->second;
}
template <class F>
void Put(const char* name, F* f)
{
  // The cast drops the real signature. Whoever calls the function has to cast the pointer back to
  // exactly that type, since calling it through another one is undefined.
  g_queries[name] = reinterpret_cast<DebugQueryFunction>(f);
}

TEST(SupportToolRows, ThePartsTreeFollowsChildrenOnceAndTheSoundRowsReadEveryColumn)
{
  g_queries.clear();
  // Without any query both builders return no rows rather than calling a null pointer.
  EXPECT_TRUE(support::PartsToolRows(&Find).empty());
  EXPECT_EQ(support::SoundToolRows(&Find), std::vector<std::string>{});
  Put("Parts_UpdatePartsNumberList", &UpdatePartsNumberList);
  Put("Parts_GetNumofParts", &GetNumofParts);
  Put("Parts_GetPartsNumber", &GetPartsNumber);
  Put("Parts_NumofChild", &NumofChild);
  Put("Parts_GetChild", &GetChild);
  Put("Parts_GetComponentPosX", &PosX);
  Put("Parts_IsComponentShow", &IsShow);
  // Every part is somebody's child except 5: the cycle 1 -> 2 -> 4 -> 1 is not shown.
  EXPECT_EQ(support::PartsToolRows(&Find), std::vector<std::string>{"5  (50, 0)  shown"});

  Put("Sound_GetNumofSound", &SoundCount);
  Put("Sound_IsLowLevel", &IsLowLevel);
  Put("Sound_GetID", &SoundId);
  Put("Sound_GetSoundName", &SoundName);
  Put("Sound_GetVolume", &Volume);
  // Group, playing state and the two positions have no query, so they show -1, stopped and -1 /
  // -1. The second sound has an empty name, which leaves its row ending in two spaces.
  EXPECT_EQ(support::SoundToolRows(&Find),
            (std::vector<std::string>{"channel 7  group -1  stopped  volume 0.50  -1 / -1  bgm.ogg",
                                      "set 8  group -1  stopped  volume 0.50  -1 / -1  "}));
}

// Part 1 gets the children 2 and 3, for i of 0 and 1; other parts get 0.
int ChildOfNone(int part, int i) { return part == 1 ? 2 + i : 0; }
int ChildCount(int part) { return part == 1 ? 2 : 0; }

TEST(SupportToolRows, ChildrenAreIndentedUnderTheirParent)
{
  g_queries.clear();
  Put("Parts_UpdatePartsNumberList", &UpdatePartsNumberList);
  Put("Parts_GetNumofParts", &GetNumofParts);
  Put("Parts_GetPartsNumber", &GetPartsNumber);
  Put("Parts_NumofChild", &ChildCount);
  Put("Parts_GetChild", &ChildOfNone);
  // Parts 2 and 3 appear only below part 1, not again at the top level, although the list names
  // them. Part 4 is nobody's child here and stays at the top. With no position or show query, the
  // rows read (0, 0) and hidden.
  EXPECT_EQ(support::PartsToolRows(&Find),
            (std::vector<std::string>{"5  (0, 0)  hidden", "1  (0, 0)  hidden", "  2  (0, 0)  hidden",
                                      "  3  (0, 0)  hidden", "4  (0, 0)  hidden"}));
}

// The demo's support library, loaded by the host as the game loads it.
TEST(SupportLibrary, TheHostLoadsTheThreeToolsAndRegistersEveryQuery)
{
  std::vector<std::string> told;
  korv40::CDebugPlugin::SPorts ports;
  ports.gameFolder = BRENVIK_SUPPORT_GAME;
  ports.tell = [&](const std::string& text) { told.push_back(text); };
  // Answers every name with the same non-null pointer, because the library refuses to register a
  // null one, as the next test shows.
  ports.findQuery = [](const char*) { return reinterpret_cast<DebugQueryFunction>(&SoundCount); };
  // The counts are fixed and Release deletes nothing: the object lives on the stack and serves all
  // five names. It is declared before the host, so it outlives it.
  struct CBuiltIn final : korv40::IHelvoDebugPlugin {
    int AddRef() override { return 2; }
    int Release() override { return 1; }
    bool Init() override { return true; }
    bool Show() override { return true; }
    bool Close() override { return true; }
    const char* GetMenuCaption() override { return "built in"; }
    void* GetInterface(const GUID*) override { return nullptr; }
  } builtIn;
  for (const char* name : {"ZdAnalysis", "ZdVariable", "ZdNewParts", "ZdNewLogViewer", "ZdNewSound"}) {
    ports.builtIns[name] = [&](uintptr_t) { return korv40::CDebugPlugin::SBuiltIn{&builtIn, nullptr}; };
  }
  korv40::CDebugPlugin host(std::move(ports));
  EXPECT_TRUE(host.LoadPlugins(1));
  EXPECT_TRUE(told.empty());
  const std::vector<std::string> captions = host.GetPluginCaptions();
  // The five built-ins take rows 0 to 4, and the library's three tools follow in rows 5 to 7.
  ASSERT_EQ(captions.size(), 8u);
  EXPECT_EQ(captions[5], "Log");
  EXPECT_EQ(captions[6], "Parts");
  EXPECT_EQ(captions[7], "Sound");
  // Headless the tools open no window, and the game goes on.
  for (int row = 5; row < 8; ++row) host.ShowPlugin(row);
  host.ReleasePlugins();
  EXPECT_TRUE(told.empty());
}

TEST(SupportLibrary, MakesOnlyItsOwnToolsAndRefusesEmptyRegistrations)
{
  // RTLD_NOW makes a missing symbol fail here instead of at the first call, and RTLD_LOCAL keeps
  // the library's symbols out of later lookups.
  void* library = dlopen(BRENVIK_SUPPORT_GAME "/Zd/VaRudava.so", RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  auto create = reinterpret_cast<korv40::CreatePluginExport>(dlsym(library, "CreatePlugin"));
  auto registerFunc = reinterpret_cast<korv40::RegisterFuncExport>(dlsym(library, "RegisterFunc"));
  auto unregisterAll = reinterpret_cast<korv40::UnregisterAllExport>(dlsym(library, "UnregisterAll"));
  ASSERT_TRUE(create && registerFunc && unregisterAll);
  // An unknown tool name, a .dll ending and a null path each yield no tool.
  EXPECT_EQ(create("/game/Zd/ZdOther.so"), nullptr);
  EXPECT_EQ(create("/game/Zd/ZdParts.dll"), nullptr);
  EXPECT_EQ(create(nullptr), nullptr);
  korv40::IHelvoDebugPlugin* tool = create("/game/Zd/ZdSound.so");
  ASSERT_NE(tool, nullptr);
  EXPECT_STREQ(tool->GetMenuCaption(), "Sound");
  EXPECT_TRUE(tool->Init());
  // The tool starts with a single reference, so one Release brings the count to 0 and the pointer
  // must not be used afterwards.
  EXPECT_EQ(tool->Release(), 0);
  // Only the low byte of the result tells success, so the upper bits are masked off before
  // comparing.
  EXPECT_EQ(registerFunc("", reinterpret_cast<DebugQueryFunction>(&SoundCount)) & 0xFF, 0);
  EXPECT_EQ(registerFunc("Sound_GetNumofSound", nullptr) & 0xFF, 0);
  EXPECT_NE(registerFunc("Sound_GetNumofSound", reinterpret_cast<DebugQueryFunction>(&SoundCount)) & 0xFF, 0);
  // Registrations are dropped and the tool is released before dlclose, since code and function
  // pointers from the library are invalid once it is unloaded.
  unregisterAll();
  dlclose(library);
}

}  // namespace
