// The plug-in library: indexes, binding through the drawing plug-in manager (fetched with
// the first plug-in and let go of with the last), destruction and the state record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine3d/core/plugin_library.h"
#include "tests/engine3d/renderer/scene_fakes.h"

namespace {

using Calls = std::vector<std::string>;

// Records each call as text, in order, so a test can compare the whole sequence with one vector.
// The plug-in pointer is not recorded, only the part number. Every call answers true, so the
// library never meets a refusal here.
struct RecordingManager final : common::CKeptRefCount<IDrawD3DPluginManager> {
  bool AttachPlugin(int32_t part, IDrawD3DPlugin*) override
  {
    calls.push_back("attach " + std::to_string(part));
    return true;
  }
  bool DetachPlugin(int32_t part) override
  {
    calls.push_back("detach " + std::to_string(part));
    return true;
  }
  bool DetachPluginFromAll(IDrawD3DPlugin*) override
  {
    calls.push_back("detach all");
    return true;
  }
  Calls calls;
};

TEST(Scene3DPlugins, BindsThroughTheManagerAndReusesEmptyEntries)
{
  RecordingManager manager;
  int fetches = 0;
  // The maker adds a reference before it hands the manager over, so the library owns one that it
  // must give back. The count of 1 checked at the end proves it did.
  engine3d::core::CScene3DPlugins library([&] {
    ++fetches;
    manager.AddRef();
    return &manager;
  });
  EXPECT_EQ(library.GetDrawPluginManager(), nullptr);
  EXPECT_FALSE(library.BindPluginSprite(0, 5));
  ASSERT_EQ(library.CreatePlugin(), 0);
  ASSERT_EQ(library.CreatePlugin(), 1);
  EXPECT_EQ(fetches, 1);
  EXPECT_EQ(library.GetPluginPart(0), -1);
  ASSERT_TRUE(library.BindPluginSprite(1, 5));
  EXPECT_EQ(library.GetPluginPart(1), 5);
  library.SetDrawing(false);
  library.SetDrawing(true);
  // The first entry is the bind. Drawing off then detaches both plug-ins in index order, the
  // unbound one at index 0 as part -1, and drawing on attaches both again in that order.
  EXPECT_EQ(manager.calls, (Calls{"attach 5", "detach -1", "detach 5", "attach -1", "attach 5"}));

  manager.calls.clear();
  EXPECT_FALSE(library.DestroyPlugin(2));
  EXPECT_FALSE(library.DestroyPlugin(-1));
  ASSERT_TRUE(library.DestroyPlugin(1));
  EXPECT_TRUE(library.DestroyPlugin(1)) << "an empty entry";
  // Only the first destruction of index 1 reaches the manager, which detaches its part and then
  // the plug-in from everything. The indexes outside the list and the second destruction leave no
  // call.
  EXPECT_EQ(manager.calls, (Calls{"detach 5", "detach all"}));
  EXPECT_EQ(library.CreatePlugin(), 1) << "the empty entry is taken again";
  EXPECT_TRUE(library.DestroyPlugin(0));
  EXPECT_TRUE(library.DestroyPlugin(1));
  EXPECT_EQ(library.GetDrawPluginManager(), nullptr) << "let go of with the last plug-in";
  EXPECT_EQ(manager.RefCount(), 1);
  // Plug-in 1 left an empty entry while plug-in 0 lived; the entries themselves go once no plug-in
  // remains.
  EXPECT_EQ(library.GetListSize(), 0u);
}

TEST(Scene3DPlugins, TheStateRecordRoundTripsAndRefusesOtherVersions)
{
  engine3d::core::CScene3DPlugins library;
  const int32_t a = library.CreatePlugin();
  const int32_t b = library.CreatePlugin();
  library.GetPlugin(a)->clearColour = 0xFF102030u;
  fileimage::CFileImageMaker out;
  ASSERT_TRUE(library.SaveState(a, out));
  EXPECT_FALSE(library.SaveState(7, out));
  // Taken after the failed save of index 7, so the load below also shows that a refused save adds
  // nothing harmful to the record.
  const std::vector<uint8_t> bytes = out.GetBytes();
  fileimage::CFileImageAnalyser in(bytes.data(), bytes.size());
  ASSERT_TRUE(library.LoadState(b, in));
  EXPECT_EQ(library.GetPlugin(b)->clearColour, 0xFF102030u);

  std::vector<uint8_t> other = bytes;
  other[0] = 2;
  // Three refusals: no bytes at all, a good record cut after 5 bytes, and one of full length whose
  // first byte was changed.
  for (size_t size : {size_t{0}, size_t{5}, other.size()}) {
    fileimage::CFileImageAnalyser bad(size == other.size() ? other.data() : bytes.data(), size);
    EXPECT_FALSE(library.LoadState(b, bad)) << size;
  }
  // A refused load leaves the plug-in's earlier state in place.
  EXPECT_EQ(library.GetPlugin(b)->clearColour, 0xFF102030u);
}

// With a maker, every plug-in gets its own renderer and builds and draws through it; a
// maker that gives none makes no plug-in.
TEST(Scene3DPlugins, PluginsBuildAndDrawThroughTheirRenderers)
{
  engine3d::renderer::fakes::CFakeOwner owner;
  engine3d::core::CScene3DPlugins library;
  ASSERT_EQ(library.CreatePlugin(), 0);
  EXPECT_FALSE(library.GetPlugin(0)->renderer) << "no maker: a plug-in that draws nothing";
  EXPECT_TRUE(library.GetPlugin(0)->Build());
  EXPECT_TRUE(library.GetPlugin(0)->Draw());

  // Captured by reference, so the one maker can first refuse and later give.
  bool gives = false;
  library.SetRendererMaker([&] {
    return gives ? std::make_unique<engine3d::renderer::CPlugin>(owner)
                 : std::unique_ptr<engine3d::renderer::CPlugin>();
  });
  EXPECT_EQ(library.CreatePlugin(), -1);
  EXPECT_EQ(library.GetListSize(), 1u) << "nothing was added";
  gives = true;
  ASSERT_EQ(library.CreatePlugin(), 1);
  engine3d::core::CLayerPlugin* plugin = library.GetPlugin(1);
  ASSERT_TRUE(plugin->renderer);
  // Draw mode 0: the view is neither built nor drawn.
  EXPECT_TRUE(plugin->Build());
  EXPECT_TRUE(plugin->Draw());
  library.DestroyAll();
}

}  // namespace
