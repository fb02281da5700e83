// The loop CG sprite over numbered CGs generated for the test: frames from a pattern, the
// timing of the loop, missing frames, drawing and hitting the current frame, and its record.
#include <gtest/gtest.h>

#include "datafiles/definitions/reader.h"
#include "hud_fixture.h"
#include "parts/sprites/loop_cg_sprite.h"

namespace sprites_test {
namespace {

using parts::sprites::CLoopCGSprite;

class LoopCG : public HudSprites {};

TEST_F(LoopCG, FramesAreTheNumberedCGsOfThePattern)
{
  Owned<CLoopCGSprite> s{m_services};
  ASSERT_TRUE(s->SetLoopCG("loop%02d", 1, 3, 100));
  ASSERT_EQ(s->GetFrameCount(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(s->GetFrame(i)->GetWidth(), 11 + i) << i;
    EXPECT_EQ(Red(*s->GetFrame(i), 0, 0), 40 * (i + 1)) << i;
  }
  std::vector<std::string> names;
  s->GetCGNameList(names);
  EXPECT_EQ(names, (std::vector<std::string>{"loop01", "loop02", "loop03"}));
  EXPECT_EQ(s->GetCGName(), "loop%02d");
  EXPECT_TRUE(s->IsExist());

  // The same values again reload nothing and restart at frame 0.
  s->AddTime(0);
  s->AddTime(150);
  ASSERT_EQ(s->GetCurrentFrame(), 1);
  const void* first = s->GetFrame(0)->GetDrawable();
  ASSERT_TRUE(s->SetLoopCG("loop%02d", 1, 3, 100));
  EXPECT_EQ(s->GetFrame(0)->GetDrawable(), first);
  EXPECT_EQ(s->GetCurrentFrame(), 0);

  // No frames: true, nothing to show.
  ASSERT_TRUE(s->SetLoopCG("loop%02d", 1, 0, 100));
  EXPECT_EQ(s->GetFrameCount(), 0);
  EXPECT_FALSE(s->IsExist());
  EXPECT_EQ(s->GetWidth(), 0);
  EXPECT_FALSE(s->HitTest(0, 0, StateAt(0, 0), false));
  // A name without a conversion is every frame's name.
  ASSERT_TRUE(s->SetLoopCG("loop04", 0, 2, 100));
  EXPECT_EQ(s->GetFrame(1)->GetWidth(), 14);
}

TEST_F(LoopCG, AMissingFrameKeepsTheFramesBeforeItAndTheOldLoop)
{
  Owned<CLoopCGSprite> s{m_services};
  ASSERT_TRUE(s->SetLoopCG("loop%02d", 1, 3, 100));
  EXPECT_FALSE(s->SetLoopCG("gap%d", 0, 5, 50));
  EXPECT_EQ(s->GetFrameCount(), 2);
  EXPECT_EQ(s->GetFrame(1)->GetWidth(), 4);
  EXPECT_EQ(s->GetCGName(), "loop%02d");
  EXPECT_EQ(s->GetStartNumber(), 1);
  EXPECT_EQ(s->GetCount(), 3);
  EXPECT_EQ(s->GetMsPerFrame(), 100);
  EXPECT_TRUE(m_sprite_reports.empty());
  // Counts no animation needs are refused before anything is loaded.
  EXPECT_FALSE(s->SetLoopCG("loop04", 0, 0x7FFFFFFF, 100));
  EXPECT_EQ(s->GetFrameCount(), 2);
  // The next good call rebuilds every frame.
  ASSERT_TRUE(s->SetLoopCG("gap%d", 3, 2, 50));
  EXPECT_EQ(s->GetFrameCount(), 2);
}

TEST_F(LoopCG, TimeStepsWrapsAndRestarts)
{
  Owned<CLoopCGSprite> s{m_services};
  ASSERT_TRUE(s->SetLoopCG("loop%02d", 1, 3, 100));
  const struct {
    int32_t add;  // -1000: ResetTime
    int32_t frame, elapsed;
  } steps[] = {
      {16, 0, 0},           // the first interval is dropped
      {250, 2, 50},         // two frames on
      {60, 0, 10},          // wraps
      {-1000, 0, 0},        // reset: the frame stays
      {500, 0, 0},          // dropped again
      {230, 2, 30},         //
      {-1000, 2, 0},        // reset on frame 2 keeps frame 2
      {5, 2, 0},            //
      {120, 0, 20},         //
      {-40, 0, 20},         // time never runs backwards
      {1000, 1, 20},        // ten frames in one call
      {0x7FFFFFFF, 0, 67},  // no overflow
  };
  for (const auto& step : steps) {
    if (step.add == -1000)
      s->ResetTime();
    else
      s->AddTime(step.add);
    EXPECT_EQ(s->GetCurrentFrame(), step.frame) << step.add;
    EXPECT_EQ(s->GetElapsed(), step.elapsed) << step.add;
  }

  // 0 ms per frame freezes the loop on frame 0.
  ASSERT_TRUE(s->SetLoopCG("loop%02d", 1, 3, 0));
  for (int32_t ms : {16, 250, 1000}) s->AddTime(ms);
  EXPECT_EQ(s->GetCurrentFrame(), 0);
}

TEST_F(LoopCG, OnlyTheCurrentFrameIsShownQueuedAndHit)
{
  Owned<CLoopCGSprite> s{m_services};
  ASSERT_TRUE(s->SetLoopCG("loop%02d", 1, 3, 100));
  s->AddTime(0);
  s->AddTime(100);  // frame 1: 12 x 6
  const parts::core::SDrawState at = StateAt(100, 50);
  s->SetDrawState(at);
  s->Draw();
  ASSERT_EQ(m_scene.GetQueue().size(), 1u);
  EXPECT_EQ(m_scene.GetQueue()[0], s->GetFrame(1)->GetDrawable());
  EXPECT_FALSE(s->GetFrame(0)->IsShown());
  EXPECT_TRUE(s->GetFrame(1)->IsShown());
  EXPECT_EQ(ScreenBox(*s->GetFrame(1)), (std::vector<float>{100, 50, 112, 56}));
  EXPECT_EQ(s->GetWidth(), 12);
  EXPECT_TRUE(s->HitTest(111, 55, at, true));
  EXPECT_FALSE(s->HitTest(112, 55, at, true));

  // The area is the same for every frame; width and height are cut to the picture.
  s->SetSurfaceArea(2, 1, 5, 20);
  EXPECT_EQ(s->GetWidth(), 5);
  EXPECT_EQ(s->GetHeight(), 5);
  s->SetDrawState(at);
  EXPECT_EQ(ScreenBox(*s->GetFrame(1)), (std::vector<float>{100, 50, 105, 55}));
  EXPECT_FALSE(s->HitTest(106, 52, at, false));
}

TEST_F(LoopCG, RecordDumpAndDefinitionText)
{
  Owned<CLoopCGSprite> s{m_services};
  ASSERT_TRUE(s->SetLoopCG("loop%02d", 2, 2, 40));
  s->SetSurfaceArea(1, 2, 3, 4);
  s->ClearUpdated();
  s->SetSurfaceArea(1, 2, 3, 4);
  EXPECT_FALSE(s->IsUpdated()) << "an unchanged area is not marked";
  fileimage::CFileImageMaker out;
  ASSERT_TRUE(s->Save(out));
  const std::vector<uint8_t> expected = {'l', 'o', 'o', 'p', '%', '0', '2', 'd', 0, 2, 0, 0, 0, 2, 0, 0, 0, 40, 0,
                                         0,   0,   1,   0,   0,   0,   2,   0,   0, 0, 3, 0, 0, 0, 4, 0, 0, 0};
  EXPECT_EQ(out.GetBytes(), expected);

  Owned<CLoopCGSprite> loaded{m_services};
  fileimage::CFileImageAnalyser in(expected.data(), expected.size());
  ASSERT_TRUE(loaded->Load(18, in));
  EXPECT_EQ(loaded->GetFrameCount(), 2);
  EXPECT_EQ(loaded->GetSurfaceArea(), (parts::sprites::SArea{1, 2, 3, 4}));
  fileimage::CFileImageAnalyser cut(expected.data(), expected.size() - 1);
  Owned<CLoopCGSprite> short_{m_services};
  EXPECT_FALSE(short_->Load(18, cut));
  EXPECT_EQ(short_->GetFrameCount(), 0);

  std::string text;
  ASSERT_TRUE(s->Dump("\t", text));
  EXPECT_EQ(common::ToUtf8(text),
            "\tＣＧ名 = \"loop%02d\"\r\n\t開始番号 = 2\r\n\t枚数 = 2\r\n\t表示ミリ秒 = 40\r\n\tサーフェイスエリア = "
            "[1, 2, 3, "
            "4]\r\n");

  const std::string body = common::ToSjis(
      "L\r\n*\tＣＧ名 = \"loop%02d\"\r\n*\t開始番号 = 3\r\n*\t枚数 = 3\r\n*\t表示ミリ秒 = 10\r\n"
      "M\r\n*\tＣＧ名 = \"gap%d\"\r\n*\t枚数 = 4\r\n");
  IEXReader* reader = exfile::CreateEXReaderFromTextMemory(reinterpret_cast<const uint8_t*>(body.data()), body.size());
  ASSERT_NE(reader, nullptr);
  Owned<CLoopCGSprite> fromText{m_services};
  fromText->SetSurfaceArea(5, 5, 5, 5);
  EXPECT_TRUE(fromText->LoadEX(4, reader->GetTree("L")));
  EXPECT_EQ(fromText->GetFrameCount(), 3);
  EXPECT_EQ(fromText->GetMsPerFrame(), 10);
  EXPECT_EQ(fromText->GetSurfaceArea(), (parts::sprites::SArea{}));  // a missing area key is 0, 0, 0, 0
  EXPECT_FALSE(fromText->LoadEX(4, reader->GetTree("M")));           // gap0, gap1, then gap2 is missing
  EXPECT_EQ(fromText->GetFrameCount(), 2);
  reader->Release();
}

}  // namespace
}  // namespace sprites_test
