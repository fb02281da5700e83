// The engine on a real graphics engine (the shared headless context): its plug-in draws
// the queued scene in frames and captures, transition frames show the snapshot as the old
// picture, and releasing the renderer's plug-in objects detaches it.
#include <array>
#include <string>

#include <unistd.h>

#include <filesystem>

#include "foundation/filesystem/file_functions.h"
#include "graphics/glrenderer/graph_engine.h"
#include "graphics/graph/graph.h"
#include "graphics/spriteengine/scene_draw_plugin.h"
#include "graphics/spriteengine/scene_renderer.h"
#include "graphics/spriteengine/sprite.h"
#include "graphics/surfacefactory/surface_factory.h"
#include "platform/gpu/gl_calls.h"
#include "tests/graphics/decodecg/test_decoder.h"
#include "tests/graphics/spriteengine/engine_fixture.h"
#include "tests/graphics/surface_helpers.h"
#include "testsupport/gpu/golden_compare.h"
#include "testsupport/gpu/shared_context.h"

namespace spriteengine_test {
namespace {

using graphics_test::Picture;
// View, back buffer and window all get this size, so one sprite pixel lands on one captured pixel.
constexpr int kWidth = 32, kHeight = 24;

Picture Solid(int w, int h, std::array<uint8_t, 4> rgba)
{
  Picture p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 4; ++c) p.At(x, y)[c] = rgba[size_t(c)];
  return p;
}

// Copies all four bytes without blending or clipping, so the source must fit inside the target.
// Painting in queue order reproduces which opaque sprite ends up on top.
void Paint(Picture& target, int left, int top, const Picture& source)
{
  for (int y = 0; y < source.height; ++y)
    for (int x = 0; x < source.width; ++x)
      for (int c = 0; c < 4; ++c) target.At(left + x, top + y)[c] = source.At(x, y)[c];
}

// Works on its own copy. Forcing alpha to 255 lets frames be compared by colour alone.
Picture Opaque(Picture p)
{
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) p.At(x, y)[3] = 255;
  return p;
}

::testing::AssertionResult Same(const std::string& name, const Picture& actual, const Picture& expected)
{
  return testsupport::gpu::ComparePixels(name, {actual.rgba.data(), actual.width, actual.height, actual.width * 4},
                                         {expected.rgba.data(), expected.width, expected.height, expected.width * 4});
}

// Records when the renderer asks it to release its objects.
class CCountingPlugin final : public IDXPlugin {
public:
  int releases = 0;
  // Fixed counts are enough because the tests keep these plug-ins on the stack; no reference count
  // decides their lifetime.
  int AddRef() override { return 2; }
  int Release() override { return 1; }
  bool BeginFrame() override { return true; }
  bool Draw() override { return true; }
  void ReleaseDeviceObjects() override { ++releases; }
  bool IsEnabled() override { return true; }
};

// Puts a real graphics engine behind the fake main system. It must be in place before Start,
// because Init can fetch it only from there.
class EngineDrawingTest : public EngineTest {
protected:
  void SetUp() override
  {
    glrenderer::GraphEngineSettings s;
    s.viewWidth = s.backBufferWidth = kWidth;
    s.viewHeight = s.backBufferHeight = kHeight;
    s.context = testsupport::gpu::SharedGlContext();
    ASSERT_TRUE(s.context);
    m_graph = new glrenderer::CGraphEngine(std::move(s));
    // A plain pointer; the fake main system adds a reference each time it hands the engine out,
    // while the one from new stays with the test.
    m_main.graph = m_graph;
    m_main.window.width = kWidth;
    m_main.window.height = kHeight;
  }
  // The order matters: sprites go first, then the sprite engine, then the plug-in list. After that
  // the test's own reference should be the last, so a result other than 0 means that someone still
  // holds the graphics engine.
  void TearDown() override
  {
    for (spriteengine::CSprite* sprite : m_sprites) sprite->Release();
    EngineTest::TearDown();
    EXPECT_TRUE(platform::gpu::CheckGl("test end"));
    m_graph->ClearPlugins();
    EXPECT_EQ(m_graph->Release(), 0) << "the plug-in gave its reference back";
  }

  // A sprite showing `picture` 1:1 at view pixel (x, y), held by the test.
  spriteengine::CSprite* AddSprite(const Picture& picture, int x, int y)
  {
    auto surface = graphics_test::FromPicture(picture);
    // Pixel (4, 4) becomes (0.25, -0.333) in the 32 by 24 view: 2 * 4 / 32 and -2 * 4 / 24. The
    // texture coordinates stay in picture pixels.
    auto corner = [&](float px, float py, float u, float v) {
      return spriteengine::SpriteCorner{2 * px / kWidth, -2 * py / kHeight, 0, 1, u, v};
    };
    const float w = float(picture.width), h = float(picture.height);
    auto* sprite = new spriteengine::CSprite();
    sprite->SetSurface(surface.Get());
    sprite->SetDrawParams({corner(float(x), float(y), 0, 0), corner(float(x) + w, float(y), w, 0),
                           corner(float(x), float(y) + h, 0, h), corner(float(x) + w, float(y) + h, w, h)},
                          kWidth, kHeight);
    // The list keeps the reference from new until TearDown, so tests must not release the returned
    // sprite.
    m_sprites.push_back(sprite);
    return sprite;
  }

  Picture Capture()
  {
    auto surface = graphics_test::NewSurface(kWidth, kHeight);
    EXPECT_TRUE(m_engine && m_engine->CaptureScreen(surface.Get()));
    return graphics_test::ToPicture(surface.Get());
  }

  glrenderer::CGraphEngine* m_graph = nullptr;
  std::vector<spriteengine::CSprite*> m_sprites;
  // The two pictures differ in colour and in shape, so a swapped or misplaced sprite shows in the
  // comparison.
  const Picture m_red = Solid(8, 8, {255, 0, 0, 255});
  const Picture m_blue = Solid(6, 10, {0, 0, 255, 255});
};

TEST_F(EngineDrawingTest, CapturesShowTheQueueInOrderMovedByTheSceneOffset)
{
  spriteengine::CMerritEngine* engine = Start();
  ASSERT_EQ(engine->GetPlugin()->GetGraphEngine(), m_graph);
  spriteengine::CSceneRenderer* scene = engine->GetSceneRenderer();
  ASSERT_TRUE(scene);
  ASSERT_TRUE(scene->GetTransition());
  EXPECT_TRUE(m_graph->HasEnabledPlugin());

  scene->QueueSprite(AddSprite(m_red, 4, 4));
  // Blue overlaps red in columns 8 to 11 and rows 6 to 11, so the capture also shows that the
  // later sprite covers the earlier one.
  scene->QueueSprite(AddSprite(m_blue, 8, 6));
  // The offset (3, 2) moves red from (4, 4) to (7, 6) and blue from (8, 6) to (11, 8), the
  // positions painted below.
  engine->SetSceneOffset(3, 2);
  EXPECT_EQ(engine->Update(), 1);
  EXPECT_EQ(scene->GetSnapshot().size(), 2u) << "kept for the next transition";

  Picture expected = Solid(kWidth, kHeight, {0, 0, 0, 0});
  Paint(expected, 7, 6, m_red);
  Paint(expected, 11, 8, m_blue);
  EXPECT_TRUE(Same("merrit_capture", Capture(), expected));
  EXPECT_TRUE(m_messages.empty());
}

TEST_F(EngineDrawingTest, AThumbnailIsACaptureEncodedAndSavedWithTheEnginesEncoder)
{
  spriteengine::CMerritEngine* engine = Start();
  ASSERT_TRUE(engine->GetSceneRenderer());
  engine->GetSceneRenderer()->QueueSprite(AddSprite(m_blue, 5, 3));
  auto capture = graphics_test::NewSurface(kWidth, kHeight);
  ASSERT_TRUE(engine->CaptureScreen(capture.Get()));

  IMemory* encoded = engine->GetEncoder()->Encode(capture.Get(), 0);
  ASSERT_TRUE(encoded);
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("merrit_thumb_" + std::to_string(::getpid())) / "thumb.qnt";
  // The test does not create the directory named after the process id, so saving has to do it.
  EXPECT_TRUE(spriteengine::SaveMemoryToFile(filesystem::FromNative(file.string()), encoded));
  encoded->Release();

  std::vector<uint8_t> bytes;
  ASSERT_TRUE(filesystem::ReadWholeFile(filesystem::FromNative(file.string()), bytes));
  // The file's bytes are already in memory, so the whole directory can go before decoding; a
  // failed decode then leaves nothing behind.
  std::filesystem::remove_all(file.parent_path());
  const common::CRef<IDecodeCG2> decoder = graphics_test::NewDecoder();
  ICGSurface* decoded = decoder->Decode(bytes.data(), int(bytes.size()));
  ASSERT_TRUE(decoded);
  // The reference is the capture itself, so this checks the path through encoder, file and
  // decoder, not the drawing.
  EXPECT_TRUE(Same("merrit_thumbnail", graphics_test::ToPicture(decoded), graphics_test::ToPicture(capture.Get())));
  decoded->Release();
}

TEST_F(EngineDrawingTest, TransitionFramesDrawTheSnapshotAsTheOldPicture)
{
  spriteengine::CMerritEngine* engine = Start();
  spriteengine::CSceneRenderer* scene = engine->GetSceneRenderer();
  ASSERT_TRUE(scene);
  scene->QueueSprite(AddSprite(m_red, 2, 2));
  // This ordinary update is what leaves red in the snapshot. The queue is refilled with blue
  // afterwards, so the old and the new picture have nothing in common.
  ASSERT_EQ(engine->Update(), 1);
  scene->ClearQueue();
  scene->QueueSprite(AddSprite(m_blue, 20, 4));
  ASSERT_TRUE(engine->StartTransition(1));  // cross fade

  // The transition writes its own alpha; the pictures are compared by colour.
  Picture oldPicture = Solid(kWidth, kHeight, {0, 0, 0, 255});
  Paint(oldPicture, 2, 2, m_red);
  Picture newPicture = Solid(kWidth, kHeight, {0, 0, 0, 255});
  Paint(newPicture, 20, 4, m_blue);
  // A capture builds an ordinary frame first; draw the transition's own frames instead.
  auto frame = [&](float progress) {
    // Progress must be set before rendering, since RenderToSurface draws what was last prepared.
    // At 0 just the snapshot should show, at 1 just the queue.
    EXPECT_TRUE(engine->UpdateTransition(progress));
    auto surface = graphics_test::NewSurface(kWidth, kHeight);
    EXPECT_TRUE(m_graph->RenderToSurface(surface.Get()));
    return Opaque(graphics_test::ToPicture(surface.Get()));
  };
  EXPECT_TRUE(Same("merrit_transition_start", frame(0.0f), oldPicture));
  EXPECT_TRUE(Same("merrit_transition_end", frame(1.0f), newPicture));
  EXPECT_TRUE(engine->EndTransition());
  EXPECT_TRUE(engine->UpdateTransition(0.5f)) << "the transition object is still there";

  // An ordinary update fills the snapshot again. Switching the option off must then empty it
  // without waiting for another update.
  ASSERT_EQ(engine->Update(), 1);
  EXPECT_FALSE(scene->GetSnapshot().empty());
  engine->SetKeepSnapshot(false);
  EXPECT_TRUE(scene->GetSnapshot().empty()) << "released at once";
  EXPECT_TRUE(m_messages.empty());
}

TEST_F(EngineDrawingTest, ReleasingPluginObjectsDetachesThePluginAndSparesTheOthers)
{
  CCountingPlugin before, after, last;
  // Start registers the engine's own plug-in between before and after. That plug-in leaves the
  // list while the list is being walked, so a walk that ignored the shift would pass over after.
  m_graph->AddPlugin(&before);
  spriteengine::CMerritEngine* engine = Start();
  m_graph->AddPlugin(&after);
  m_graph->AddPlugin(&last);
  spriteengine::CSceneRenderer* scene = engine->GetSceneRenderer();
  ASSERT_TRUE(scene);
  scene->QueueSprite(AddSprite(m_red, 0, 0));

  m_graph->ReleasePluginObjects();
  EXPECT_EQ(before.releases, 1);
  EXPECT_EQ(after.releases, 1) << "the engine's plug-in leaving the list skips no other";
  EXPECT_EQ(last.releases, 1);
  EXPECT_FALSE(engine->GetPlugin()->GetGraphEngine());
  EXPECT_FALSE(scene->GetTransition());
  EXPECT_TRUE(scene->GetQueue().empty());
  // Nothing is built or drawn until the plug-in is built again, and that is no failure.
  EXPECT_EQ(engine->Update(), 1);
  // Both transition calls report failure because the transition object went with the plug-in,
  // while Update still returns 1.
  EXPECT_FALSE(engine->StartTransition(1));
  EXPECT_FALSE(engine->UpdateTransition(0.5f));
  EXPECT_TRUE(m_messages.empty());

  // Building again attaches to the same graphics engine, so a release is not final.
  EXPECT_TRUE(engine->BuildPlugin());
  EXPECT_EQ(engine->GetPlugin()->GetGraphEngine(), m_graph);
  // These plug-ins end with this function, but the graphics engine lives until TearDown; left in
  // the list, they would be dangling pointers when it is cleared.
  m_graph->RemovePlugin(&before);
  m_graph->RemovePlugin(&after);
  m_graph->RemovePlugin(&last);
}

}  // namespace
}  // namespace spriteengine_test
