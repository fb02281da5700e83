// Functions 651-657 run from a program over real plain parts: the 3D layer's plug-in made,
// numbered and released through a recording 3D library, and a generated movie opened,
// rewound, played, watched and released.
#include <gtest/gtest.h>

#include <filesystem>

#include "contracts/mainsystem/guids.h"
#include "graphics/graph/graph.h"
#include "graphics/surfacefactory/surface_factory.h"
#include "parts/core/tree/plain_view_maker.h"
#include "parts/engine/draw_plugin_manager.h"
#include "parts/sprites/layer_3d_sprite.h"
#include "parts/sprites/movie_sprite.h"
#include "parts/sprites/parts_view.h"
#include "tests/media/nembo/buffer_fixture.h"
#include "tests/parts/engine/fake_3d_library.h"
#include "tests/parts/library/library_program.h"
#include "testsupport/movie/timed_movie.h"
#include "testsupport/parts/process_sprite_services.h"

namespace {

using namespace partsapitest;
using testsupport::fakes::MachineRunner;
using testsupport::parts::ScopedLibraryEngine;

// The engine is declared before the library, the timer and the movie services, so it is destroyed
// after them. TearDown must therefore drop the parts and the pointers to these helpers itself.
class LayerMovieFunctions : public ::testing::Test {
protected:
  void SetUp() override
  {
    parts::sprites::InstallPlainView();
    engine.sprites = testsupport::parts::ProcessSpriteServices();
    IInterface* manager = engine.Engine().GetDrawD3DPluginManager(guids::IDrawD3DPluginManager);
    library.manager = static_cast<parts::engine::CDrawD3DPluginManager*>(manager);
    // Gives back the reference that the getter handed out. The library keeps a plain pointer,
    // which is good only as long as the engine holds the manager.
    manager->Release();
    parts::sprites::Set3DPluginLibrary(&library);
    // The process number in the folder name keeps test runs at the same time from sharing files.
    m_dir = std::filesystem::temp_directory_path() / ("brenvik-movie-functions-" + std::to_string(::getpid()));
    std::filesystem::create_directories(m_dir);
    ASSERT_TRUE(testsupport::movie::WriteTimedMovie((m_dir / "a.qmov").string(), 16));
    // Movies take their time from the fake timer, not from a real clock.
    m_movies.player.timer = [this] { return &timer; };
    m_movies.gameFolder = [this] { return m_dir.string() + "/"; };
    // Must come after the services are assigned above, since that assignment replaces this pointer
    // too.
    engine.sprites.movies = &m_movies;
  }
  void TearDown() override
  {
    // The parts go first, while the 3D library and the movie services that their sprites may use
    // are still set.
    engine.Engine().GetSceneA().GetTable().DeleteAll();
    parts::sprites::Set3DPluginLibrary(nullptr);
    engine.sprites = {};
    parts::core::SetPlainViewMaker(nullptr);
    std::filesystem::remove_all(m_dir);
  }

  // Arguments for function 654: the part comes first, the state last, and the numbers between them
  // are the same for each movie.
  std::vector<std::string> Movie(int32_t part, const std::string& file, int32_t state)
  {
    return {Int(part), Text(file), Int(3), Int(2), Int(10), Int(20), Int(30), Int(state)};
  }

  ScopedLibraryEngine engine;
  LibraryProgram p;
  MachineRunner run;
  engine_test::Fake3DLibrary library;
  nembo_test::FakeTimer timer;
  parts::sprites::SMovieServices m_movies;  // what the engine's movies play with
  std::filesystem::path m_dir;
};

TEST_F(LayerMovieFunctions, TheLayerMakesNumbersAndReleasesItsPlugin)
{
  const std::vector<std::string> at5{Int(5), Int(1)};
  const int32_t created = p.Call(651, at5);
  const int32_t first = p.Call(652, at5);
  const int32_t again = p.Call(651, at5);
  const int32_t second = p.Call(652, at5);
  const int32_t released = p.Call(653, at5);
  // After the release the state has no plug-in and answers -1. A part that can't exist, such as -3
  // below, answers 0 instead.
  const int32_t none = p.Call(652, at5);
  // Releasing an empty state still succeeds, but it adds no call to the library's list.
  const int32_t releasedEmpty = p.Call(653, at5);
  const int32_t noPart = p.Call(651, {Int(0), Int(1)});
  const int32_t noPartNumber = p.Call(652, {Int(-3), Int(1)});
  const int32_t badState = p.Call(651, {Int(5), Int(4)});
  ASSERT_TRUE(p.Run(run));
  EXPECT_TRUE(p.BoolAt(created));
  EXPECT_EQ(p.IntAt(first), 0);
  EXPECT_TRUE(p.BoolAt(again));
  EXPECT_EQ(p.IntAt(second), 1) << "the first plug-in was destroyed, a new one made";
  EXPECT_TRUE(p.BoolAt(released));
  EXPECT_EQ(p.IntAt(none), -1);
  EXPECT_TRUE(p.BoolAt(releasedEmpty));
  EXPECT_FALSE(p.BoolAt(noPart));
  EXPECT_EQ(p.IntAt(noPartNumber), 0);
  EXPECT_FALSE(p.BoolAt(badState));
  // The second create comes only after "destroy 0", so the two plug-ins never exist together. Each
  // bind names the plug-in and then the part, and the refused calls on part 0 and state 4 leave no
  // entry.
  EXPECT_EQ(library.calls,
            (std::vector<std::string>{"create", "bind 0 5", "destroy 0", "create", "bind 1 5", "destroy 1"}));
}

TEST_F(LayerMovieFunctions, TheMovieOpensRewindsPlaysAndEnds)
{
  const std::vector<std::string> at7{Int(7), Int(2)};
  const int32_t playBefore = p.Call(656, at7);
  // A state without a movie counts as ended, so this is true before opening and again after the
  // release. Part 0 answers false.
  const int32_t endBefore = p.Call(657, at7);
  const int32_t opened = p.Call(654, Movie(7, "a.qmov", 2));
  const int32_t reopened = p.Call(654, Movie(7, "a.qmov", 2));
  const int32_t played = p.Call(656, at7);
  // Nothing in the test moves the fake timer, so the movie that has just started has not ended.
  const int32_t playing = p.Call(657, at7);
  const int32_t released = p.Call(655, at7);
  const int32_t endAfter = p.Call(657, at7);
  const int32_t missing = p.Call(654, Movie(8, "none.qmov", 1));
  const int32_t noPart = p.Call(657, {Int(0), Int(1)});
  ASSERT_TRUE(p.Run(run));
  EXPECT_FALSE(p.BoolAt(playBefore));
  EXPECT_TRUE(p.BoolAt(endBefore));
  EXPECT_TRUE(p.BoolAt(opened));
  EXPECT_TRUE(p.BoolAt(reopened));
  EXPECT_TRUE(p.BoolAt(played));
  EXPECT_FALSE(p.BoolAt(playing));
  EXPECT_TRUE(p.BoolAt(released));
  EXPECT_TRUE(p.BoolAt(endAfter));
  EXPECT_FALSE(p.BoolAt(missing));
  EXPECT_FALSE(p.BoolAt(noPart));
  // The cast is to a reference, so a view of another class throws and fails the test.
  auto& view = dynamic_cast<parts::sprites::CGUIPartsView&>(*engine.Table().FindComponent(7)->GetView());
  EXPECT_EQ(view.GetType(2), parts::sprites::kMovieSpriteKind);
  // The release empties the sprite but leaves it in its slot: the state is still of the movie
  // kind, with nothing loaded.
  EXPECT_FALSE(view.GetHolder().GetSprite(2)->IsExist());
}

}  // namespace
