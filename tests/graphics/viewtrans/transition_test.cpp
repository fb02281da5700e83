/*
 * Drives CTransition against a fake device that turns its requests into lines of text, so a test
 * can compare a whole frame with an expected list. The fixture owns one transition and one device;
 * the transition must be prepared before it can start, and started before it draws or ends.
 * Textures and buffers count themselves in the device when destroyed, so releases can be checked
 * against creations. Flags on the device make creation fail or shift positions in the middle of a
 * test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/common/ref_forms.h"
#include "graphics/viewtrans/flat_effects.h"
#include "graphics/viewtrans/transition.h"

namespace {

using namespace viewtrans;

// Records what the transition asks of the device, in order.
class CFakeDevice : public ITransitionDevice {
public:
  // Holds a plain pointer to the device and touches it in the destructor, so the device has to
  // outlive its textures. The fixture ensures this by releasing the transition in TearDown, before
  // its members are destroyed.
  struct Texture : common::CPlainRefCount<IRenderTexture> {
    Texture(CFakeDevice* d, int id) : device(d), id(id) {}
    ~Texture() override { ++device->texturesReleased; }
    bool Bind(int stage, int filter, int, int) override
    {
      device->log.push_back("bind " + std::to_string(id) + " s" + std::to_string(stage) + " f" +
                            std::to_string(filter));
      return true;
    }
    int GetWidth() override { return width; }
    int GetHeight() override { return height; }
    // Only a single level in format 1 is accepted. The size is stored even when the call reports
    // failure.
    bool Create(int w, int h, int levels, int format, int) override
    {
      width = w, height = h;
      return levels == 1 && format == 1 && !device->failTextures;
    }
    bool BeginDraw() override
    {
      device->log.push_back("begin " + std::to_string(id));
      return true;
    }
    bool EndDraw() override
    {
      device->log.push_back("end " + std::to_string(id));
      return true;
    }
    CFakeDevice* device;
    int id;
    int width = 0, height = 0;
  };
  struct Buffer : common::CPlainRefCount<IVertexBuffer> {
    explicit Buffer(CFakeDevice* d) : device(d) {}
    ~Buffer() override { ++device->buffersReleased; }
    bool CreateDynamic(int n, const int* codes, int count, int flags) override
    {
      data.resize(size_t(n));
      return count == 3 && codes[0] == 0 && codes[1] == 4 && codes[2] == 6 && flags == 1;
    }
    void* Lock() override { return data.data(); }
    bool Unlock() override { return true; }
    int GetVertexCount() override { return int(data.size()); }
    bool Bind() override { return true; }
    bool DrawTriangleStrip() override
    {
      device->log.push_back("strip " + std::to_string(data.size()));
      return true;
    }
    CFakeDevice* device;
    std::vector<TransitionVertex> data;
  };

  IRenderTexture* CreateRenderTexture() override
  {
    // Counted before use, so ids start at 1: the first texture made logs as 1 and the second as 2.
    ++texturesMade;
    return new Texture(this, texturesMade);
  }
  IVertexBuffer* CreateVertexBuffer() override
  {
    if (failBuffers) return nullptr;
    auto* b = new Buffer(this);
    // The list takes no reference. Once a buffer is released its entry must not be followed; only
    // the size of the list still has meaning.
    buffers.push_back(b);
    return b;
  }
  int GetMultiSampleLevel() override { return 0; }
  bool UsesHalfPixelOffset() override { return halfPixel; }
  void ClearTargetAndDepth(uint32_t argb, float depth) override
  {
    char text[40];
    std::snprintf(text, sizeof text, "clear %08X %.1f", argb, double(depth));
    log.push_back(text);
  }
  void SetDepthEnable(bool on) override { EXPECT_FALSE(on); }
  void SetDepthWrite(bool on) override { EXPECT_FALSE(on); }
  bool SetTransformedSpriteShader(bool texture, bool vertexColor, bool vertexAlpha, bool textureAlpha, int size,
                                  uint32_t mul) override
  {
    // Everything but vertexAlpha is pinned to one value, which leaves blended or opaque as the one
    // thing the log has to tell.
    EXPECT_TRUE(texture && !vertexColor && !textureAlpha && size == 0 && mul == 0xFFFFFFFF);
    log.push_back(vertexAlpha ? "blended" : "opaque");
    return true;
  }
  bool DrawTriangles(IVertexBuffer* b, int first, int count) override
  {
    // The count is in triangles and the total in vertices: "list 0 32 of 96" is the whole mesh, as
    // 32 x 3 = 96.
    log.push_back("list " + std::to_string(first) + " " + std::to_string(count) + " of " +
                  std::to_string(b->GetVertexCount()));
    return true;
  }

  std::vector<std::string> log;
  std::vector<Buffer*> buffers;
  int texturesMade = 0, texturesReleased = 0, buffersReleased = 0;
  bool failTextures = false, failBuffers = false, halfPixel = false;
};

class TransitionTest : public ::testing::Test {
protected:
  void TearDown() override
  {
    if (m_transition) m_transition->Release();
  }
  CTransition* m_transition = new CTransition();
  CFakeDevice m_device;
};

TEST_F(TransitionTest, TypeNumbersPickTheirEffects)
{
  ASSERT_TRUE(m_transition->Prepare(&m_device, 64, 32, 0));
  // Runs past both ends of 1 to 60, with 53 as a gap inside. End has to come last in each pass, as
  // Start refuses while an effect is running.
  for (int type = -1; type <= 62; ++type) {
    const bool valid = type >= 1 && type <= 60 && type != 53;
    EXPECT_EQ(m_transition->Start(type), valid) << type;
    EXPECT_EQ(m_transition->IsStarted(), valid) << type;
    EXPECT_EQ(m_transition->End(), valid) << type;
  }
  for (const int plain : {1, 47, 6, 52}) {
    ASSERT_TRUE(m_transition->Start(plain));
    EXPECT_TRUE(dynamic_cast<const CTransitionCrossFade*>(m_transition->GetEffect())) << plain;
    m_transition->End();
  }
  const struct {
    int type;
    int mesh;
  } sizes[] = {{7, 96}, {9, 192}, {45, 6}, {14, 12}, {16, 6}, {39, 18 * 32}, {60, 18 * 32}};
  for (const auto& s : sizes) {
    ASSERT_TRUE(m_transition->Start(s.type));
    EXPECT_EQ(m_transition->GetEffect()->GetBufferSize(0), s.mesh) << s.type;
    m_transition->End();
  }
  EXPECT_EQ(m_device.buffersReleased, int(m_device.buffers.size())) << "End releases every buffer";
}

TEST_F(TransitionTest, LifecycleRules)
{
  EXPECT_FALSE(m_transition->Start(1)) << "never prepared";
  EXPECT_FALSE(m_transition->End());
  EXPECT_FALSE(m_transition->Draw(&m_device));
  EXPECT_FALSE(m_transition->BeginSource(&m_device));
  EXPECT_TRUE(m_device.log.empty()) << "nothing drawn before Start";

  ASSERT_TRUE(m_transition->Prepare(&m_device, 64, 32, 0));
  ASSERT_TRUE(m_transition->Prepare(&m_device, 64, 32, 0));
  EXPECT_EQ(m_device.texturesMade, 2) << "same arguments reuse the textures";
  ASSERT_TRUE(m_transition->Start(45));
  EXPECT_FALSE(m_transition->Start(1)) << "already started";
  // Only the last argument differs, yet both textures must be replaced: 2 made before plus 2 now
  // is 4, with the first 2 released.
  ASSERT_TRUE(m_transition->Prepare(&m_device, 64, 32, 1));
  EXPECT_EQ(m_device.texturesMade, 4) << "a new option rebuilds them";
  EXPECT_EQ(m_device.texturesReleased, 2);
  EXPECT_FALSE(m_transition->IsStarted()) << "and ends the running effect";

  m_device.failBuffers = true;
  EXPECT_FALSE(m_transition->Start(1));
  EXPECT_FALSE(m_transition->IsStarted());
  m_device.failBuffers = false;

  m_device.failTextures = true;
  // The width changes too, because equal arguments would reuse the old textures and never reach
  // the failing Create.
  EXPECT_FALSE(m_transition->Prepare(&m_device, 128, 32, 1));
  EXPECT_FALSE(m_transition->Start(1)) << "a failed Prepare leaves it unprepared";
  m_device.failTextures = false;
  EXPECT_TRUE(m_transition->Prepare(&m_device, 128, 32, 1));

  // Released with an effect still running, so the last Release has to free its buffers as well as
  // the textures. The pointer is then cleared to keep TearDown from releasing again.
  ASSERT_TRUE(m_transition->Start(8));
  m_transition->Release();
  m_transition = nullptr;
  EXPECT_EQ(m_device.texturesReleased, m_device.texturesMade) << "the last Release frees the textures";
  EXPECT_EQ(m_device.buffersReleased, int(m_device.buffers.size()));
}

// One frame in the caller's order: old picture into the destination texture (made
// second), new into the source (made first), then the effect over opaque black.
TEST_F(TransitionTest, FrameDrawsOldUnderNewOverBlack)
{
  // Texture 1 is the source and 2 the destination. Type 48 is the case that reverses the order,
  // drawing the new picture first and blending the old one over it; type 57 blends both.
  const struct {
    int type;
    std::vector<std::string> draw;
  } cases[] = {
      {1, {"bind 2 s0 f0", "opaque", "strip 4", "bind 1 s0 f0", "blended", "strip 4"}},
      {8, {"bind 2 s0 f0", "opaque", "strip 4", "bind 1 s0 f0", "opaque", "list 0 32 of 96"}},
      {23, {"bind 2 s0 f0", "opaque", "strip 4", "bind 1 s0 f1", "opaque", "strip 4"}},
      {48, {"bind 1 s0 f0", "opaque", "strip 4", "bind 2 s0 f1", "blended", "strip 4"}},
      {57, {"bind 2 s0 f0", "blended", "list 0 192 of 576", "bind 1 s0 f0", "blended", "list 0 192 of 576"}},
  };
  ASSERT_TRUE(m_transition->Prepare(&m_device, 64, 32, 0));
  for (const auto& c : cases) {
    ASSERT_TRUE(m_transition->Start(c.type));
    m_device.log.clear();
    EXPECT_TRUE(m_transition->BeginDestination(&m_device) && m_transition->EndDestination());
    EXPECT_TRUE(m_transition->BeginSource(&m_device) && m_transition->EndSource());
    m_transition->SetProgress(0.5f);
    EXPECT_TRUE(m_transition->Draw(&m_device));
    std::vector<std::string> expected = {"begin 2", "clear 00000000 1.0", "end 2", "begin 1", "clear 00000000 1.0",
                                         "end 1",   "clear FF000000 1.0"};
    expected.insert(expected.end(), c.draw.begin(), c.draw.end());
    EXPECT_EQ(m_device.log, expected) << c.type;
    m_transition->End();
  }
}

TEST_F(TransitionTest, HalfPixelShiftsUploadedPositions)
{
  ASSERT_TRUE(m_transition->Prepare(&m_device, 64, 32, 0));
  ASSERT_TRUE(m_transition->Start(8));
  // Set after Start, so the expectations hold only if the offset is read later than that.
  m_device.halfPixel = true;
  m_transition->SetProgress(0);
  ASSERT_TRUE(m_transition->Draw(&m_device));
  const auto& mesh = m_device.buffers[0]->data;
  // Half a pixel is taken from positions alone: -1024 becomes -1024.5 and the quad's right edge 64
  // becomes 63.5, while u stays at 0 and 1.
  EXPECT_EQ(mesh.back().x, -1024.5f);
  EXPECT_EQ(mesh.back().u, 0.0f);
  EXPECT_EQ(m_device.buffers[1]->data[3].x, 63.5f);
  EXPECT_EQ(m_device.buffers[1]->data[3].u, 1.0f);
}

}  // namespace
