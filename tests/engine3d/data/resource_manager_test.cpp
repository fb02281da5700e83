// The resource manager: where each resource comes from in and outside debug mode, the
// caches' counts across marks, purges and clearing, images with alpha maps and aliases,
// raw bytes and the definitions.
#include <gtest/gtest.h>

#include "engine3d/data/game_texture.h"
#include "engine3d/data/light_param_list.h"
#include "tests/engine3d/data/resource_fixture.h"
#include "testsupport/writers/litp_writer.h"

namespace {

using namespace engine3d_data_test;
using engine3d::data::CResourceSurface;

// A missing resource becomes the text "null" and fits the same tables as real contents. The caller
// keeps its reference.
std::string Text(IMemory* memory)
{
  return memory ? std::string(static_cast<const char*>(memory->GetData()), size_t(memory->GetSize())) : "null";
}

// Takes over the caller's reference. The text is copied before the release, which may destroy the
// model.
std::string ModelText(CModelData* model)
{
  if (!model) return "null";
  std::string text = static_cast<CFakeModel*>(model)->bytes;
  model->Release();
  return text;
}

TEST_F(ResourceTest, DevelopmentFilesShadowTheArchiveOnlyInDebugMode)
{
  // Model "m" is looked up as m\m.pol and its motion "walk" as m\walk.mot, so these names must
  // follow that pattern.
  WriteArchive({{"m\\m.pol", TextBytes("archive model")},
                {"m\\walk.mot", TextBytes("archive motion"), 0},
                {"fx\\fx.wav", TextBytes("archive sound")}});
  WriteDevelopment("m/m.pol", TextBytes("development model"));
  WriteDevelopment("m/walk.mot", TextBytes("development motion"));
  WriteDevelopment("fx/fx.wav", TextBytes("development sound"));
  // Has no archive counterpart: it shows that the development folder is not a fallback outside
  // debug mode.
  WriteDevelopment("only/only.pol", TextBytes("development only"));
  // Beside the development folder: a name climbing out of it never reaches this.
  std::ofstream(m_root / "secret.wav") << "secret";

  struct Case {
    bool debug;
    const char* model;
    const char* motion;
    const char* sound;
    const char* onlyDevelopment;
  } cases[] = {
      {false, "archive model", "archive motion", "archive sound", "null"},
      {true, "development model", "development motion", "development sound", "development only"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.debug);
    // A new manager for each case starts with empty caches; otherwise the debug case could be
    // answered with the archive's model.
    CResourceManager& resources = Open(c.debug);
    EXPECT_EQ(ModelText(resources.GetPolyData("m", 0)), c.model);
    EXPECT_EQ(ModelText(resources.GetMotionData("m", "walk")), c.motion);
    auto sound = common::CRef<IMemory>::Adopt(resources.GetRawData("fx\\fx.wav"));
    EXPECT_EQ(Text(sound.Get()), c.sound);
    EXPECT_EQ(ModelText(resources.GetPolyData("only", 0)), c.onlyDevelopment);
    EXPECT_EQ(resources.IsExist("only\\only.pol"), c.debug);
    EXPECT_FALSE(resources.IsExistFile("..\\secret.wav"));
    EXPECT_EQ(resources.GetRawData("..\\secret.wav"), nullptr);
    EXPECT_EQ(resources.GetRawData("/etc/hostname"), nullptr);
  }
  // The last load was a development file, yet the loader got the resource name with backslashes
  // and not a path on disk.
  EXPECT_EQ(m_loaders.lastPath, "only\\only.pol");
  EXPECT_TRUE(Reports().empty());  // missing resources are no errors here
}

TEST_F(ResourceTest, CachesShareMarkAtOneAndPurgeAtTheFrameEnd)
{
  WriteArchive({{"m\\m.pol", TextBytes("model")}});
  CResourceManager& resources = Open(false);
  auto& cache = resources.PolyCache();
  CModelData* first = resources.GetPolyData("m", 0);
  CModelData* second = resources.GetPolyData("m", 0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first, second);
  EXPECT_EQ(m_loaders.polyLoads, 1);
  EXPECT_EQ(first->RefCount(), 3);  // two users and the cache
  second->Release();
  EXPECT_FALSE(cache.IsMarked("m"));
  // The count went from 3 to 2 without a mark; going from 2 to 1 sets it, because the cache's
  // reference is then the last one.
  first->Release();  // only the cache holds it now
  EXPECT_TRUE(cache.IsMarked("m"));
  EXPECT_EQ(cache.GetCount(), 1u);

  // Taken again in the same frame: the same object, and the purge leaves it.
  CModelData* again = resources.GetPolyData("m", 0);
  EXPECT_EQ(again, first);
  // `again` has raised the count to 2, so the purge keeps the model although its key was marked.
  resources.PurgeCaches();
  EXPECT_EQ(cache.GetCount(), 1u);
  EXPECT_FALSE(cache.IsMarked("m"));  // the marks are used up
  // Marks the key once more, which the next purge needs: it drops entries that are marked and held
  // by the cache alone.
  again->Release();
  const int live = g_liveModels;
  resources.PurgeCaches();
  EXPECT_EQ(cache.GetCount(), 0u);
  EXPECT_EQ(g_liveModels, live - 1);
  EXPECT_EQ(ModelText(resources.GetPolyData("m", 0)), "model");
  // The purged model had to be loaded anew.
  EXPECT_EQ(m_loaders.polyLoads, 2);
}

// An object marks its key once per round of marks; each purge starts a new round, so a
// release to one holder after a purge marks the key again, and the purge after that drops
// it. Marks of a key that is no longer cached (a built model's) come back as well.
TEST_F(ResourceTest, MarksComeBackAfterEachPurge)
{
  WriteArchive({{"m\\m.pol", TextBytes("model")}});
  CResourceManager& resources = Open(false);
  auto& cache = resources.PolyCache();
  CModelData* model = resources.GetPolyData("m", 0);
  ASSERT_TRUE(model);
  // Each round starts and ends with a count of 2, the test's reference and the cache's. Both
  // releases bring it to 1 and both requests bring it back to 2, so the purge at the end finds the
  // model in use.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    model->Release();  // marks
    EXPECT_TRUE(cache.IsMarked("m"));
    EXPECT_EQ(resources.GetPolyData("m", 0), model);
    model->Release();  // marked already in this round
    EXPECT_TRUE(cache.IsMarked("m"));
    EXPECT_EQ(resources.GetPolyData("m", 0), model);
    resources.PurgeCaches();  // held: stays, the mark is used up
    EXPECT_FALSE(cache.IsMarked("m"));
    EXPECT_EQ(cache.GetCount(), 1u);
  }
  // This time nobody takes the model again, so the purge finds a marked key with a count of 1 and
  // destroys the model.
  model->Release();
  EXPECT_TRUE(cache.IsMarked("m"));
  const int live = g_liveModels;
  resources.PurgeCaches();
  EXPECT_EQ(cache.GetCount(), 0u);
  EXPECT_EQ(g_liveModels, live - 1);

  CModelData* built = resources.BuildPolyData({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}}, false);
  ASSERT_TRUE(built);
  // The built model is not in the cache and the test holds its one reference: AddRef makes 2 and
  // Release returns to 1, which sets a mark with no entry behind it. The purge must still use that
  // mark up.
  for (int round = 0; round < 2; ++round) {
    built->AddRef();
    built->Release();
    EXPECT_TRUE(cache.IsMarked(""));
    resources.PurgeCaches();
    EXPECT_FALSE(cache.IsMarked(""));
  }
  built->Release();
}

TEST_F(ResourceTest, ClearingLeavesHeldObjectsAliveWithoutBackPointers)
{
  WriteArchive({{"m\\m.pol", TextBytes("model")}, {"t.png", Png(4, 4, 1, 2, 3, 255)}});
  CResourceManager& resources = Open(false);
  CModelData* model = resources.GetPolyData("m", 0);
  CResourceSurface* surface = resources.GetSurface("t.png");
  ASSERT_TRUE(model && surface);
  // Taken while `model` is alive; the fresh copy adds one and the last release of `model` takes
  // one away, so the count ends at the same value.
  const int live = g_liveModels;
  // The caches give up their references, so each count falls from 2 to 1, and the held objects are
  // cut off from the mark lists.
  resources.ClearCaches();
  EXPECT_EQ(resources.PolyCache().GetCount(), 0u);
  EXPECT_EQ(resources.SurfaceCache().GetCount(), 0u);
  EXPECT_EQ(model->RefCount(), 1);
  EXPECT_FALSE(model->HasPurgeList());
  EXPECT_FALSE(surface->HasPurgeList());
  EXPECT_EQ(surface->GetWidth(), 4);  // still usable
  // The next request loads a fresh copy; the held one dies with its last release.
  CModelData* fresh = resources.GetPolyData("m", 0);
  EXPECT_NE(fresh, model);
  model->Release();
  EXPECT_EQ(g_liveModels, live);
  // The fresh copy has a count of 2 and sets no mark, so a mark here could only come from the old
  // model, which shares its key. It would expose the new entry to a purge on the old one's behalf.
  EXPECT_FALSE(resources.PolyCache().IsMarked("m"));
  fresh->Release();
  surface->Release();
}

TEST_F(ResourceTest, MotionsKeyedByModelAndFailedLoadsAreNotCached)
{
  WriteArchive({{"a\\walk.mot", TextBytes("a walks")},
                {"b\\walk.mot", TextBytes("b walks")},
                {"x\\x.pol", TextBytes("broken")}});
  CResourceManager& resources = Open(false);
  EXPECT_EQ(ModelText(resources.GetMotionData("a", "walk")), "a walks");
  EXPECT_EQ(ModelText(resources.GetMotionData("b", "walk")), "b walks");
  EXPECT_EQ(resources.MotionCache().GetCount(), 2u);
  // The key joins model and motion with a slash, so two motions called "walk" do not collide.
  // ModelText let this one go, which marked it.
  EXPECT_TRUE(resources.MotionCache().IsMarked("a/walk"));
  // The loader is reached and returns null. Nothing is stored, so the second request reaches it
  // again.
  EXPECT_EQ(resources.GetPolyData("x", 0), nullptr);
  EXPECT_EQ(resources.GetPolyData("x", 0), nullptr);
  EXPECT_EQ(m_loaders.polyLoads, 2);  // tried again
  EXPECT_EQ(resources.GetPolyData("absent", 0), nullptr);
  EXPECT_EQ(resources.LoadLightParamList("absent.litp"), nullptr);
  // Still 2: an absent model fails before the loader is called.
  EXPECT_EQ(m_loaders.polyLoads, 2);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(ResourceTest, ImagesKeyedByAliasAndKind)
{
  WriteArchive({{"t.png", Png(4, 4, 200, 2, 3, 60)},
                {"u.png", {}, 1, "t.png"},  // an alias of t.png
                {"map.png", Png(4, 4, 90, 0, 0, 255, 2)},
                {"broken.png", TextBytes("not a picture")}});
  CResourceManager& resources = Open(false);
  EXPECT_EQ(resources.GetSurfaceCacheKey("u.png"), "t.png");
  CResourceSurface* plain = resources.GetSurface("t.png");
  CResourceSurface* viaAlias = resources.GetSurface("u.png");
  CResourceSurface* normal = resources.GetNormalSurface("u.png");
  CResourceSurface* merged = resources.GetSurfaceWithAlpha("t.png", "map.png");
  ASSERT_TRUE(plain && normal && merged);
  EXPECT_EQ(plain, viaAlias);
  // Two callers and the cache: the request through the alias found the entry of t.png.
  EXPECT_EQ(plain->RefCount(), 3);
  EXPECT_NE(plain, normal);
  EXPECT_EQ(resources.SurfaceCache().GetCount(), 3u);  // "t.png", "t.png:A", "t.png/map.png"
  // A normal surface gets 255 minus the red byte as its alpha: 200 gives 55, not the picture's own
  // 60.
  EXPECT_EQ(normal->GetPixelAddress(0, 0)[3], 255 - 200);
  EXPECT_EQ(merged->GetPixelAddress(3, 3)[3], 90);  // the colour-only map's red byte
  EXPECT_EQ(merged->GetPixelAddress(3, 3)[0], 200);
  // This failure and the next one leave a single box, checked at the end.
  EXPECT_EQ(resources.GetSurface("broken.png"), nullptr);
  EXPECT_EQ(resources.GetNormalSurfaceWithAlpha("broken.png", "map.png"), nullptr);
  // `plain` and `viaAlias` are the same object but two references, so it is released twice.
  for (CResourceSurface* s : {plain, viaAlias, normal, merged}) s->Release();
  EXPECT_EQ(Reports(), std::vector<std::string>{"【 broken.png 】\nＣＧの展開に失敗しました\n"});
}

TEST_F(ResourceTest, AlphaMapsComeFromWhereTheImageCameFrom)
{
  WriteArchive({{"map.png", Png(4, 4, 1, 1, 1, 1)}, {"small.png", Png(2, 2, 1, 1, 1, 1)}});
  WriteDevelopment("image.png", Png(4, 4, 10, 20, 30, 40));
  CResourceManager& resources = Open(true);
  // The image comes from the development folder, so its map is sought there too; the archive's
  // map.png is not used although it exists.
  EXPECT_EQ(resources.GetSurfaceWithAlpha("image.png", "map.png"), nullptr);
  // Written after the manager was opened and found all the same: development files are looked up
  // at the time of the request.
  WriteDevelopment("small.png", Png(2, 2, 1, 1, 1, 1));
  EXPECT_EQ(resources.GetSurfaceWithAlpha("image.png", "small.png"), nullptr);
  // The two literals join into one string, so both errors are expected in one box, in the order
  // they occurred.
  EXPECT_EQ(Reports(), std::vector<std::string>{"アルファマップファイル【 map.png 】が存在しませんでした\n"
                                                "統合されるテクスチャのサイズが一致しません。4 x 4 != 2 x 2\n"});
}

TEST_F(ResourceTest, RawBytesAreKeptAndHandedOutWithAReference)
{
  WriteArchive({{"s.wav", TextBytes("sound")}, {"bad.wav", TextBytes("x"), 7}});
  CResourceManager& resources = Open(false);
  IMemory* first = resources.GetRawData("s.wav");
  ASSERT_TRUE(first);
  IMemory* second = resources.GetRawData("s.wav");
  EXPECT_EQ(first, second);
  // AddRef returns the new count, and the release after it brings this back to 3.
  EXPECT_EQ(first->AddRef(), 4);  // the store, two callers and this
  first->Release();
  // A missing entry gives null without a report, unlike the unreadable one below.
  EXPECT_EQ(resources.GetRawData("missing.wav"), nullptr);
  EXPECT_EQ(resources.GetRawData("bad.wav"), nullptr);  // an entry that does not read is reported
  // The store's reference goes, leaving 2 for the two callers.
  resources.ClearCaches();
  EXPECT_EQ(Text(first), "sound");  // the callers' references keep it
  first->Release();
  second->Release();
  EXPECT_EQ(Reports(), std::vector<std::string>{"OQRデータ【 bad.wav 】の取得に失敗しました\n"});
}

TEST_F(ResourceTest, OpeningAndDefinitions)
{
  // No archive, outside debug mode: an empty definition list.
  CResourceManager& resources = Open(false);
  EXPECT_EQ(resources.GetDefinitionTree("m"), nullptr);
  EXPECT_FALSE(resources.ReloadMeshExtraData("m", "a = 1"));

  // An archive file that does not open fails the open.
  std::ofstream(m_root / "game" / "Data" / "3DData.red") << "OQR";
  // Built by hand, because the fixture's Open expects success. It also runs without a debug mode
  // object.
  CResourceManager damaged(m_factory.Get(), &m_graph, m_decoder.Get(), nullptr);
  EXPECT_FALSE(damaged.Open(Folder("game"), Folder("dev")));
}

TEST_F(ResourceTest, RunTimeDefinitionTextsInDebugMode)
{
  WriteArchive({{"m\\m.pol", TextBytes("model")}, {"m\\walk.mot", TextBytes("walk")}});
  CResourceManager& resources = Open(true);
  // Not cached: the text is kept for the next load, and the answer is false.
  EXPECT_FALSE(resources.ReloadMeshExtraData("m", "scale = 2"));
  // This load uses the text kept by the call above, which is why the loader gets a tree.
  CModelData* model = resources.GetPolyData("m", 0);
  ASSERT_TRUE(model);
  EXPECT_NE(m_loaders.lastTree, nullptr);
  // The model is cached now, so the new text is applied to the same object in place and the answer
  // is true. It replaces the kept text: scale reads 3 below, not 2.
  EXPECT_TRUE(resources.ReloadMeshExtraData("m", "scale = 3"));
  EXPECT_EQ(static_cast<CFakeModel*>(model)->rebinds, 1);
  ASSERT_NE(resources.GetDefinitionTree("m"), nullptr);
  EXPECT_EQ(resources.GetDefinitionTree("m")->GetInt("scale", 0), 3);
  // Motion "run" is not cached, so the answer is false, as for the model before its load.
  EXPECT_FALSE(resources.ReloadMotionExtraData("m", "run", "x = 1"));
  CModelData* walk = resources.GetMotionData("m", "walk");
  EXPECT_TRUE(resources.ReloadMotionExtraData("m", "walk", "x = 1"));
  EXPECT_EQ(static_cast<CFakeModel*>(walk)->rebinds, 1);
  walk->Release();
  model->Release();
}

TEST_F(ResourceTest, LightParametersAndBuiltModels)
{
  // All values are equal, so the index read below does not matter. The two files differ in the
  // writer's first argument alone, and that decides that the second is refused.
  std::vector<float> values(41, 0.5f);
  WriteArchive({{"light.litp", testsupport::writers::LitpFile(0, values)},
                {"old.litp", testsupport::writers::LitpFile(1, values)}});
  CResourceManager& resources = Open(false);
  auto* list = resources.LoadLightParamList("light.litp");
  ASSERT_TRUE(list);
  EXPECT_FLOAT_EQ(list->Get(7), 0.5f);
  list->Release();
  EXPECT_EQ(resources.LoadLightParamList("old.litp"), nullptr);

  // A triangle list goes to the model loader as its model image, and is not cached.
  CModelData* built =
      resources.BuildPolyData({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}}, true);
  ASSERT_TRUE(built);
  // Fatal on failure, because the next line reads the first three bytes.
  ASSERT_GE(m_loaders.lastBytes.size(), 4u);
  EXPECT_EQ(std::string(m_loaders.lastBytes.begin(), m_loaders.lastBytes.begin() + 3), "POL");
  EXPECT_EQ(resources.PolyCache().GetCount(), 0u);
  built->Release();
  // A single point makes no triangle, so nothing is built.
  EXPECT_EQ(resources.BuildPolyData({{0, 0, 0}}, {}, false), nullptr);
}

}  // namespace

namespace {

// Keeps the order of the names, so a comparison checks the order as well as the contents.
std::string Joined(const std::vector<std::string>& names)
{
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : " ") + name;
  return text;
}

}  // namespace

TEST_F(ResourceTest, ListingAFolderAnswersFromTheDevelopmentFolderAndTheArchiveIndex)
{
  // "\x83\x5C" is one double-byte character whose trail byte is the separator's byte.
  WriteArchive({{"fx\\fire\\fire_01.png", TextBytes("1")},
                {"FX\\Fire\\FIRE_02.TGA", TextBytes("2")},
                {"fx\\fire\\fire_\x83\x5C.png", TextBytes("sjis")},
                {"fx\\fire\\sub\\fire_03.png", TextBytes("deeper")},
                {"fx\\fire\\firefly.png", TextBytes("other prefix")},
                {"fx\\firework\\fire_04.png", TextBytes("other folder")},
                {"fire_05.png", TextBytes("top level")}});
  // Listed as Fire_06.bmp: development names keep their case, while the archive's FIRE_02.TGA is
  // listed in lower case.
  WriteDevelopment("fx/fire/Fire_06.bmp", TextBytes("6"));
  // Present in both places but listed once in debug mode.
  WriteDevelopment("fx/fire/fire_01.png", TextBytes("shadows the archive's"));
  WriteDevelopment("fx/fire/fire_07/x.png", TextBytes("a folder, not a file"));
  WriteDevelopment("fire_08.png", TextBytes("top level"));

  struct Case {
    bool debug;
    const char* folder;
    const char* listed;
  } cases[] = {
      {false, "fx\\fire\\", "fire_01.png fire_02.tga fire_\x83\x5C.png"},
      {false, "FX\\FIRE", "fire_01.png fire_02.tga fire_\x83\x5C.png"},
      {true, "fx\\fire\\", "Fire_06.bmp fire_01.png fire_02.tga fire_\x83\x5C.png"},
      {true, "", "fire_08.png fire_05.png"},
      {true, "fx\\nothing\\", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.folder) + (c.debug ? " debug" : ""));
    CResourceManager& resources = Open(c.debug);
    // ListFiles appends: an entry already in the vector must survive at the front.
    std::vector<std::string> names{"kept"};
    // The upper-case prefix matches lower-case names, so case is ignored.
    resources.ListFiles(c.folder, "FIRE_", names);
    // Fatal on failure, because front and erase are undefined on an empty vector.
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "kept");
    names.erase(names.begin());
    EXPECT_EQ(Joined(names), c.listed);
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_F(ResourceTest, ListingNeverLeavesTheDevelopmentFolder)
{
  WriteArchive({{"a.png", TextBytes("a")}});
  // Matches the prefix and lies where "..\" leads from the development folder, so a listing that
  // climbed out would return it.
  std::ofstream(m_root / "fire_01.png") << "beside the development folder";
  CResourceManager& resources = Open(true);
  std::vector<std::string> names;
  resources.ListFiles("..\\", "fire_", names);
  resources.ListFiles("/", "fire_", names);
  EXPECT_TRUE(names.empty());
  // Flushes what the two calls may have queued, with no expectation about it.
  Reports();
}
