// The screen thumbnail: the captured frame reduced to the asked width with the screen's
// proportion, written as QNT; false for every step that fails, with the one message box
// for missing pixel operations.
#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/filesystem/file_functions.h"
#include "graphics/decodecg/decode_qnt.h"
#include "graphics/encodecg/encode_cg.h"
#include "graphics/graph/graph.h"
#include "graphics/surfacefactory/surface_factory.h"
#include "parts/engine/screen_thumbnail.h"
#include "parts/sprites/sprite_services.h"
#include "tests/parts/core/parts_fixture.h"
#include "tests/parts/sprites/sprites_fixture.h"

namespace {

using Texts = std::vector<std::string>;

// Left half red, right half blue.
bool CaptureHalves(ISurface* target)
{
  // GetWidth and GetHeight are asked of the surface itself, so the capture fills whatever size it
  // is handed.
  for (int y = 0; y < target->GetHeight(); ++y)
    for (int x = 0; x < target->GetWidth(); ++x) {
      uint8_t* p = target->GetPixelAddress(x, y);
      // Integer division puts the middle column of an odd width on the blue side: for width 5 the
      // limit is 2, so x 0 and 1 are red and 2 to 4 blue.
      const bool left = x < target->GetWidth() / 2;
      p[0] = left ? 0 : 255;  // B, G, R
      p[1] = 0;
      p[2] = left ? 255 : 0;
    }
  return true;
}

// A null result stands for a failed encoding. The test keeps this object as a local, so it must
// outlive the copy of the services that points to it.
struct NoEncoder final : common::CKeptRefCount<IEncodeCG> {
  IMemory* Encode(ISurface*, int) override { return nullptr; }
};

class Thumbnail : public sprites_test::SpritesTest {
protected:
  // The base fixture goes first. The services hold plain pointers to the fixture's members, so a
  // test that changes host changes what the next save sees.
  void SetUp() override
  {
    SpritesTest::SetUp();
    host.clientWidth = 800;
    host.clientHeight = 600;
    host.spriteServices = &m_services;
    services.host = &host;
    services.capture = &CaptureHalves;
    services.encoder = encoder;
  }
  // The fixture owns the encoder and releases it once. A test that wants another encoder must set
  // it in a copy of the services.
  void TearDown() override
  {
    encoder->Release();
    SpritesTest::TearDown();
  }
  std::string Path(const std::string& name) const { return filesystem::FromNative((m_folder / name).string()); }
  // The written picture's size and its first and last pixel of row 0 (B, G, R), or 0 x 0.
  struct Read {
    // A missing or undecodable file leaves these zeros, so a check of the width catches it too.
    int width = 0, height = 0;
    uint32_t first = 0, last = 0;
  };
  Read ReadBack(const std::string& name)
  {
    std::vector<uint8_t> bytes;
    Read r;
    if (!filesystem::ReadWholeFile(Path(name), bytes)) return r;
    decodecg::DecodedPicture picture;
    decodecg::CDecodeQNT decoder(*m_services.factory);
    if (!decoder.Decode(bytes, picture)) return r;
    ISurface* s = picture.surface.Get();
    r.width = s->GetWidth();
    r.height = s->GetHeight();
    // Blue goes into the top byte and red into the lowest, so pure red reads 0x0000FF and pure
    // blue 0xFF0000.
    const auto bgr = [&](int x) {
      const uint8_t* p = s->GetPixelAddress(x, 0);
      return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    };
    r.first = bgr(0);
    r.last = bgr(r.width - 1);
    return r;
  }

  parts_test::FakeHost host;
  IEncodeCG* encoder = CreateEncodeCG();
  parts::engine::SThumbnailServices services;
};

TEST_F(Thumbnail, KeepsTheScreensProportionAtAnyWidth)
{
  // The height is the width times the screen's proportion, and neither side falls below 1: 400 *
  // 600 / 800 is 300, while a width of 1 would give 0.75 and becomes 1. Zero and negative widths
  // are taken as 1.
  struct Case {
    int32_t width, screenWidth, screenHeight, outWidth, outHeight;
  } cases[] = {{400, 800, 600, 400, 300}, {0, 800, 600, 1, 1},      {-5, 800, 600, 1, 1},
               {1, 800, 600, 1, 1},       {10, 100, 1000, 10, 100}, {800, 800, 600, 800, 600}};
  for (const Case& c : cases) {
    host.clientWidth = c.screenWidth;
    host.clientHeight = c.screenHeight;
    // Every case writes the same file. The assertion ends the test when a save fails, so a picture
    // from an earlier case is not read as this one's.
    ASSERT_TRUE(parts::engine::SaveScreenThumbnail(services, Path("thumb.qnt"), c.width)) << c.width;
    const Read r = ReadBack("thumb.qnt");
    EXPECT_EQ(r.width, c.outWidth) << c.width;
    EXPECT_EQ(r.height, c.outHeight) << c.width;
  }
  host.clientWidth = 800;
  host.clientHeight = 600;
  ASSERT_TRUE(parts::engine::SaveScreenThumbnail(services, Path("thumb.qnt"), 400));
  const Read r = ReadBack("thumb.qnt");
  // The outermost pixels lie far from the seam between the halves, so blending there while scaling
  // cannot change them.
  EXPECT_EQ(r.first, 0x0000FFu) << "red on the left";
  EXPECT_EQ(r.last, 0xFF0000u) << "blue on the right";
}

TEST_F(Thumbnail, EveryFailureAnswersFalseAndKeepsTheOldFile)
{
  // The good picture is 40 wide and the failing calls ask for 20 or 20000, so a width of 40
  // afterwards shows that the file was not replaced.
  ASSERT_TRUE(parts::engine::SaveScreenThumbnail(services, Path("thumb.qnt"), 40));
  const Read before = ReadBack("thumb.qnt");
  ASSERT_EQ(before.width, 40);

  NoEncoder failing;
  struct Case {
    const char* what;
    // A change may alter the copied services or the shared host; both are put back before the next
    // case.
    std::function<void(parts::engine::SThumbnailServices&)> change;
  } cases[] = {
      {"no screen width", [&](auto&) { host.clientWidth = 0; }},
      {"no screen height", [&](auto&) { host.clientHeight = 0; }},
      {"capture fails", [](auto& s) { s.capture = [](ISurface*) { return false; }; }},
      {"encoding fails", [&](auto& s) { s.encoder = &failing; }},
      {"too wide", [](auto&) {}},
  };
  for (const Case& c : cases) {
    // The fresh copy and the screen size come before the change. Set after it, the size would undo
    // the two cases that zero it.
    parts::engine::SThumbnailServices s = services;
    host.clientWidth = 800;
    host.clientHeight = 600;
    c.change(s);
    // This case changes nothing in the services; the asked width alone makes it fail.
    const int32_t width = std::string(c.what) == "too wide" ? 20000 : 20;
    EXPECT_FALSE(parts::engine::SaveScreenThumbnail(s, Path("thumb.qnt"), width)) << c.what;
    EXPECT_EQ(ReadBack("thumb.qnt").width, 40) << c.what;
  }
  // Writing fails: the folder is a file.
  ASSERT_TRUE(filesystem::WriteWholeFile(Path("plain"), std::string_view("x")));
  EXPECT_FALSE(parts::engine::SaveScreenThumbnail(services, Path("plain") + "\\thumb.qnt", 20));
  // The host's messages are not cleared in this test, so this covers all the failures above: they
  // answer false silently.
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(Thumbnail, WithoutPixelOperationsItSaysSo)
{
  // The sprites' services without the pixel operations.
  parts::sprites::SSpriteServices without = testsupport::parts::ProcessSpriteServices(&m_scene);
  // The capture, the encoder and the screen size stay good, so the missing graph is what the
  // message answers to.
  without.graph = nullptr;
  without.surfaces = &m_surfaces;
  host.spriteServices = &without;
  EXPECT_FALSE(parts::engine::SaveScreenThumbnail(services, Path("thumb.qnt"), 40));
  // Comparing the whole list also checks that the message comes exactly once.
  EXPECT_EQ(host.Messages(), (Texts{"グラフィックライブラリの初期化に失敗しました"}));
  EXPECT_FALSE(std::filesystem::exists(m_folder / "thumb.qnt"));
}

}  // namespace
