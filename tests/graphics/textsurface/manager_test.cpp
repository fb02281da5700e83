// The character picture cache: identity of hits, keys over every style field, the purge
// edges and order (also past 2^31 uses), rescaled pack fonts, and the text surfaces
// object with its current style.
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "graphics/textsurface/text_surface_manager.h"
#include "graphics/textsurface/text_surfaces.h"
#include "tests/graphics/textsurface/creater_fixture.h"
#include "testsupport/fonts/font_pack_writer.h"

namespace textsurface_test {
namespace {

using textsurface::CTextSurfaceManager;
using textsurface::CTextSurfaces;
namespace fonts = testsupport::fonts;

constexpr int kMiB = 1 << 20;

class Manager : public Graphics, public ::testing::Test {
protected:
  void SetUp() override { m_manager.Configure(m_factory.Get(), &m_graph, "/nonexistent/codeFont.fnl"); }

  // A picture the cache keeps, its reference for the test dropped.
  ISurface* Get(const CTextSurfaceProperty& style, const char* text)
  {
    ISurface* s = m_manager.GetTextSurface(style, text);
    if (s) s->Release();
    return s;
  }
  // Pack font 256 without a pack: a transparent picture of the estimated size; a
  // double-byte character of size 512 is 1 MiB.
  ISurface* OneMiB(int i)
  {
    const char text[3] = {char(0x88), char(0x9F + i), 0};
    return Get(Style(256, 512), text);
  }

  CTextSurfaceManager m_manager;
};

TEST_F(Manager, SameCharacterAndStyleGiveTheSameSurface)
{
  ISurface* first = m_manager.GetTextSurface(Style(256, 16), "A");
  ISurface* second = m_manager.GetTextSurface(Style(256, 16), "A");
  ASSERT_TRUE(first);
  EXPECT_EQ(first, second);
  EXPECT_EQ(m_manager.CacheCount(), 1u);
  EXPECT_EQ(m_manager.ByteTotal(), 8 * 16 * 4);
  // The cache's reference and the two handed out.
  EXPECT_EQ(first->AddRef(), 4);
  for (int i = 0; i < 3; ++i) first->Release();
}

TEST_F(Manager, EveryStyleFieldIsPartOfTheKey)
{
  using Change = void (*)(CTextSurfaceProperty&);
  const Change changes[] = {
      [](CTextSurfaceProperty& s) { s.m_fontType = 257; },    [](CTextSurfaceProperty& s) { s.m_fontSize = 17; },
      [](CTextSurfaceProperty& s) { s.m_textColor[0] = 1; },  [](CTextSurfaceProperty& s) { s.m_textColor[3] = 254; },
      [](CTextSurfaceProperty& s) { s.m_boldWeight = 1.5f; }, [](CTextSurfaceProperty& s) { s.m_boldWeight = 1.6f; },
      [](CTextSurfaceProperty& s) { s.m_edgeWeight = 0.5f; }, [](CTextSurfaceProperty& s) { s.m_edgeColor[2] = 9; },
      [](CTextSurfaceProperty& s) { s.m_edgeColor[3] = 0; },
  };
  Get(Style(256, 16), "A");
  size_t expected = 1;
  for (Change change : changes) {
    CTextSurfaceProperty style = Style(256, 16);
    change(style);
    Get(style, "A");
    EXPECT_EQ(m_manager.CacheCount(), ++expected);
  }
  Get(Style(256, 16), "B");
  Get(Style(256, 16), "AB");
  EXPECT_EQ(m_manager.CacheCount(), expected + 2);
}

TEST_F(Manager, PurgeStartsAtTheThresholdAndStopsBelowTheTarget)
{
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(OneMiB(i)) << i;
  ASSERT_EQ(m_manager.ByteTotal(), 10 * kMiB);
  OneMiB(0);  // a hit: now the most recent

  m_manager.SetByteTotal(CTextSurfaceManager::kPurgeThreshold - 1);
  OneMiB(10);
  EXPECT_EQ(m_manager.CacheCount(), 11u);

  // 16 MiB: the oldest go one by one (1, 2, ...) until the total is below 8 MiB, which
  // takes nine; the refreshed first picture stays.
  m_manager.SetByteTotal(CTextSurfaceManager::kPurgeThreshold);
  ISurface* kept = OneMiB(0);
  EXPECT_EQ(m_manager.CacheCount(), 2u);
  EXPECT_EQ(m_manager.ByteTotal(), 7 * kMiB);
  EXPECT_EQ(OneMiB(0), kept);
  EXPECT_EQ(m_manager.CacheCount(), 2u);
}

// Stamps past 2^31 keep their order: the newest pictures are not the first to go.
TEST_F(Manager, UseStampsDoNotWrap)
{
  m_manager.SetNextStamp(0x7FFFFFFFull - 4);  // pictures 5-9 get stamps from 2^31 up
  for (int i = 0; i < 10; ++i) OneMiB(i);
  m_manager.SetByteTotal(CTextSurfaceManager::kPurgeThreshold);
  // Nine go, oldest first, and the newest is still there to be hit.
  OneMiB(9);
  EXPECT_EQ(m_manager.CacheCount(), 1u);
  EXPECT_EQ(m_manager.ByteTotal(), 7 * kMiB);
}

TEST_F(Manager, PackFontsDrawAtTheNearestSizeAndRescale)
{
  fonts::Pack p;
  p.fonts.resize(1);
  for (int px : {48, 64, 96}) {
    std::vector<fonts::Glyph> glyphs(34);
    glyphs[33] = fonts::DrawnGlyph(px / 2, std::vector<std::string>(size_t(px), std::string(size_t(px / 2), '#')));
    p.fonts[0].sizes.push_back(fonts::Size{px, glyphs});
  }
  ASSERT_TRUE(m_manager.Creater().FontPack().OpenBytes(fonts::WritePack(p)));
  struct Case {
    int size, w, h;
  } cases[] = {{20, 10, 20}, {30, 15, 30}, {16, 8, 16}, {12, 6, 12}};
  for (const Case& c : cases) {
    ISurface* s = Get(Style(256, c.size), "A");
    ASSERT_TRUE(s) << c.size;
    EXPECT_EQ(s->GetWidth(), c.w) << c.size;
    EXPECT_EQ(s->GetHeight(), c.h) << c.size;
    EXPECT_EQ(Pixel(s, c.w / 2, c.h / 2)[3], 255) << c.size;
  }
  int width = 0;
  EXPECT_TRUE(m_manager.GetTextWidth(Style(256, 20), "A", width));
  EXPECT_EQ(width, 10);

  // Rescaling needs the renderer; nothing is cached when it cannot run.
  CTextSurfaceManager bare;
  bare.Configure(m_factory.Get(), nullptr, "");
  bare.Creater().SetGraphics(m_factory.Get(), &m_graph);
  ASSERT_TRUE(bare.Creater().FontPack().OpenBytes(fonts::WritePack(p)));
  EXPECT_EQ(bare.GetTextSurface(Style(256, 20), "A"), nullptr);
  EXPECT_EQ(bare.CacheCount(), 0u);
}

struct TextFolders : IKorv4xPath, IKorv40Ini2 {
  const char* GetGameFolder() override { return "/nonexistent/game/"; }
  const char* GetStartFolder() override { return ""; }
  const char* GetUserFolder() override { return ""; }
  int GetIniFileVersion() override { return 0; }
  const char* GetGameName() override { return ""; }
  const char* GetRegName() override { return ""; }
  const char* GetCodeName() override { return "code.wex"; }
  const char* GetDLLFolder() override { return ""; }
  const char* GetLoadDLL(int) override { return nullptr; }
  const char* GetSaveFolder() override { return ""; }
};

class Surfaces : public Graphics, public ::testing::Test {
protected:
  TextFolders m_folders;
  std::unique_ptr<CTextSurfaces> m_text = std::make_unique<CTextSurfaces>();
};

TEST_F(Manager, FontSizesFromOutsideAreClampedToTheMadeRange)
{
  struct Case {
    int size;
    int clamped, single, twoByte;  // the clamped size, the estimated widths of "A" and of "\x82\xa0"
  } cases[] = {
      {16, 16, 8, 16}, {INT_MAX, 65535, 32768, 65535}, {65536, 65535, 32768, 65535}, {INT_MIN, 0, 0, 0}, {-4, 0, 0, 0},
      {0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    EXPECT_EQ(textsurface::ClampFontSize(c.size), c.clamped);
    EXPECT_EQ(textsurface::EstimateCharWidth(Style(0, c.size), "A"), c.single);
    EXPECT_EQ(textsurface::EstimateCharWidth(Style(0, c.size), "\x82\xa0"), c.twoByte);
    // The manager answers for the clamped size: a system font's width is its estimate.
    int width = -1;
    EXPECT_TRUE(m_manager.GetTextWidth(Style(0, c.size), "A", width));
    EXPECT_EQ(width, c.single);
  }
  // Too large a picture for the canvas: none, and none cached.
  EXPECT_EQ(Get(Style(0, INT_MAX), "A"), nullptr);
  EXPECT_EQ(Get(Style(256, INT_MAX), "A"), nullptr);
}

TEST_F(Surfaces, StartUpNeedsEveryObject)
{
  EXPECT_FALSE(m_text->Init(nullptr, &m_folders, m_factory.Get(), &m_graph));
  EXPECT_FALSE(m_text->Init(&m_folders, nullptr, m_factory.Get(), &m_graph));
  EXPECT_FALSE(m_text->Init(&m_folders, &m_folders, nullptr, &m_graph));
  EXPECT_FALSE(m_text->Init(&m_folders, &m_folders, m_factory.Get(), nullptr));
  ASSERT_TRUE(m_text->Init(&m_folders, &m_folders, m_factory.Get(), &m_graph));
  // The pack is named after the program and missing: pack fonts fall back.
  m_text->Style().m_fontType = 256;
  m_text->Style().m_boldWeight = 2.0f;
  int width = 0;
  EXPECT_FALSE(m_text->GetTextWidth(m_text->Style(), "A", width));
  EXPECT_EQ(width, 12);
  EXPECT_FALSE(m_text->Manager().Creater().FontPack().IsOpen());
}

TEST_F(Surfaces, CurrentStyleColoursAndRequests)
{
  const auto* style = &m_text->Style();
  EXPECT_EQ(style->m_fontSize, 16);
  EXPECT_EQ(style->m_edgeColor[3], 255);
  m_text->SetTextColor(-5, 300, 128);
  m_text->SetTextEdgeColor(7, 8, 9);
  EXPECT_EQ(
      (std::array<int, 4>{style->m_textColor[0], style->m_textColor[1], style->m_textColor[2], style->m_textColor[3]}),
      (std::array<int, 4>{0, 255, 128, 255}));
  EXPECT_EQ(style->m_edgeColor[0], 7);
  ASSERT_TRUE(m_text->Init(&m_folders, &m_folders, m_factory.Get(), &m_graph));
  m_text->Style().m_fontType = 256;
  auto s = common::CRef<ISurface>::Adopt(m_text->GetTextSurface("A"));
  ASSERT_TRUE(s);
  EXPECT_EQ(Pixel(s.Get(), 0, 0), (std::array<int, 4>{0, 255, 128, 0}));
  auto dash = common::CRef<ISurface>::Adopt(m_text->CreateDashSurface(40, 16));
  ASSERT_TRUE(dash);
  EXPECT_EQ(Pixel(dash.Get(), 20, 8)[1], 255);
  // New text surfaces start from the defaults; a picture still held outlives the old ones.
  m_text = std::make_unique<CTextSurfaces>();
  EXPECT_EQ(m_text->Style().m_textColor[0], 255);
  EXPECT_EQ(s->GetWidth(), 8);
}

}  // namespace
}  // namespace textsurface_test
