// The sprite holder: slots, the empty-state fallback, what is drawn, and its record.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "datafiles/definitions/reader.h"
#include "parts/sprites/sprite_holder.h"
#include "parts/sprites/sprite_kinds.h"
#include "sprites_fixture.h"

namespace sprites_test {
namespace {

using parts::sprites::CCGSprite;
using parts::sprites::CLLParts;

class SpriteHolder : public SpritesTest {
protected:
  void SetUp() override
  {
    SpritesTest::SetUp();
    ClockSprite::resets = 0;
    ClockSprite::elapsed = 0;
    ClockSprite::drawStates = 0;
    parts::sprites::RegisterSpriteKind(
        16, [](const parts::sprites::SSpriteContext&) -> parts::sprites::CSprite* { return new ClockSprite(); });
  }
  void TearDown() override
  {
    parts::sprites::RegisterSpriteKind(16, nullptr);
    SpritesTest::TearDown();
  }
  static CCGSprite& CG(CLLParts& h, int slot) { return *static_cast<CCGSprite*>(h.GetSprite(slot)); }

  CLLParts* m_holder = new CLLParts(7, &m_services);
  ~SpriteHolder() override { m_holder->Release(); }
};

TEST_F(SpriteHolder, EmptyStatesFallBackWhileTheClipFlagIsSet)
{
  CLLParts& h = *m_holder;
  for (int slot = 0; slot < 4; ++slot) {
    EXPECT_EQ(h.GetKind(slot), 15);
    EXPECT_FALSE(h.GetSprite(slot)->IsExist());
  }
  struct Case {
    bool slot2, slot3, clip;
    int asked, displayed;
  } cases[] = {
      {false, false, true, 3, 1}, {true, false, true, 3, 2},   {true, true, true, 3, 3},
      {false, true, true, 2, 1},  {false, false, false, 3, 3},
  };
  for (const Case& c : cases) {
    CLLParts* fresh = new CLLParts(1, &m_services);
    if (c.slot2) {
      ASSERT_TRUE(CG(*fresh, 2).SetCG("red", 0));
    }
    if (c.slot3) {
      ASSERT_TRUE(CG(*fresh, 3).SetCG("red", 0));
    }
    fresh->SetClip(c.clip);
    EXPECT_TRUE(fresh->SetState(c.asked, false));
    EXPECT_EQ(fresh->GetDisplayedState(), c.displayed) << c.asked << " " << c.slot2 << c.slot3 << c.clip;
    fresh->Release();
  }
  // States and slots from outside are checked.
  EXPECT_FALSE(h.SetState(0, false));
  EXPECT_FALSE(h.SetState(4, false));
  EXPECT_FALSE(h.SetSpriteType(15, -1));
  EXPECT_FALSE(h.SetSpriteType(15, 4));
  EXPECT_EQ(h.GetSprite(4), nullptr);
  EXPECT_FALSE(h.SetSoundName("x", 5));
  EXPECT_FALSE(h.HitTest(0, 0, 7, StateAt(0, 0), false));
}

TEST_F(SpriteHolder, SpriteTypeKeepsAHeldKindAndReplacesAnyOther)
{
  CLLParts& h = *m_holder;
  ASSERT_TRUE(CG(h, 1).SetCG("red", 0));
  parts::sprites::CSprite* held = h.GetSprite(1);
  EXPECT_TRUE(h.SetSpriteType(15, 1));
  EXPECT_EQ(h.GetSprite(1), held);
  EXPECT_TRUE(CG(h, 1).IsExist());
  h.SetUpdated(false);
  EXPECT_TRUE(h.SetSpriteType(99, 1));  // 99 differs from 15: a fresh CG sprite
  EXPECT_EQ(h.GetKind(1), 15);
  EXPECT_FALSE(h.GetSprite(1)->IsExist());
  EXPECT_TRUE(h.IsUpdated());
  EXPECT_TRUE(h.SetSpriteType(23, 2));
  EXPECT_EQ(h.GetKind(2), 23);
  EXPECT_TRUE(h.SetSpriteType(17, 3));  // the slot keeps the kind's code
  EXPECT_EQ(h.GetKind(3), 17);
}

TEST_F(SpriteHolder, OnlyANewStateRestartsItsClock)
{
  CLLParts& h = *m_holder;
  h.SetSpriteType(16, 2);
  EXPECT_TRUE(h.SetState(2, true));
  EXPECT_EQ(ClockSprite::resets, 1);
  EXPECT_TRUE(h.SetState(2, true));
  EXPECT_EQ(ClockSprite::resets, 1);
  h.AddTime(30);
  EXPECT_EQ(ClockSprite::elapsed, 30);
}

TEST_F(SpriteHolder, OnlyTheDisplayedSlotIsShownAndQueued)
{
  CLLParts& h = *m_holder;
  for (int slot = 1; slot < 4; ++slot) ASSERT_TRUE(CG(h, slot).SetCG(slot == 2 ? "hole" : "red", 0));
  h.SetState(2, false);
  h.Update(true, StateAt(10, 20), 0, 0);
  h.Draw();
  ASSERT_EQ(m_scene.GetQueue().size(), 1u);
  EXPECT_EQ(m_scene.GetQueue()[0], CG(h, 2).GetSurface().GetDrawable());
  EXPECT_FALSE(CG(h, 1).GetSurface().IsShown());
  EXPECT_FALSE(CG(h, 1).IsUpdated());
  // The hidden states still follow the transform.
  EXPECT_NEAR(CG(h, 1).GetSurface().GetDrawable()->GetScreenTerms()[0].px, 10, 0.01);
}

// Until the next update hands every slot its state, a slot changed from outside is drawn
// as it stands: a picture given to a hidden slot shows beside the displayed one.
TEST_F(SpriteHolder, ASlotChangedSinceTheUpdateIsDrawnAsItStands)
{
  CLLParts& h = *m_holder;
  ASSERT_TRUE(CG(h, 1).SetCG("red", 0));
  h.Update(false, StateAt(10, 20), 0, 0);
  h.Draw();
  ASSERT_EQ(m_scene.GetQueue().size(), 1u);
  m_scene.ClearQueue();
  ASSERT_TRUE(CG(h, 3).SetCG("red", 0));
  h.Draw();
  ASSERT_EQ(m_scene.GetQueue().size(), 2u);
  EXPECT_EQ(m_scene.GetQueue()[1], CG(h, 3).GetSurface().GetDrawable());
  m_scene.ClearQueue();
  h.Update(false, StateAt(10, 20), 0, 0);
  h.Draw();
  EXPECT_EQ(m_scene.GetQueue().size(), 1u);
}

TEST_F(SpriteHolder, RecordRoundTripsAndABadOneChangesNothing)
{
  fileimage::CFileImageMaker fresh;
  ASSERT_TRUE(m_holder->Save(fresh));
  std::vector<uint8_t> expected = {1, 4, 0, 0, 0};
  for (int slot = 0; slot < 4; ++slot) {
    const uint8_t cg[] = {15, 0, 0, 0, 0, /*deform, area*/ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    expected.insert(expected.end(), std::begin(cg), std::end(cg));
  }
  EXPECT_EQ(fresh.GetBytes(), expected);

  ASSERT_TRUE(CG(*m_holder, 2).SetCG("hole", 1));
  CG(*m_holder, 2).SetSurfaceArea(1, 2, 3, 4);
  m_holder->SetSpriteType(23, 3);
  m_holder->SetClip(false);
  fileimage::CFileImageMaker out;
  ASSERT_TRUE(m_holder->Save(out));
  const std::vector<uint8_t> bytes = out.GetBytes();

  CLLParts* copy = new CLLParts(7, &m_services);
  fileimage::CFileImageAnalyser in(bytes.data(), bytes.size());
  ASSERT_TRUE(copy->Load(18, in));
  EXPECT_TRUE(in.IsEnd());
  EXPECT_FALSE(copy->GetClip());
  EXPECT_EQ(CG(*copy, 2).GetCGName(), "hole");
  EXPECT_EQ(CG(*copy, 2).GetDeform(), 1);
  EXPECT_EQ(CG(*copy, 2).GetSurfaceArea(), (parts::sprites::SArea{1, 2, 3, 4}));
  EXPECT_EQ(copy->GetKind(3), 23);

  // A slot count other than 4, a cut record and a missing CG each fail and leave the
  // holder as it was.
  std::vector<uint8_t> five = bytes;
  five[1] = 5;
  std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 3);
  std::vector<uint8_t> missing = bytes;
  const size_t at =
      std::search(missing.begin(), missing.end(), std::begin("hole"), std::end("hole") - 1) - missing.begin();
  missing[at] = 'x';
  for (const auto& bad : {five, cut, missing}) {
    fileimage::CFileImageAnalyser badIn(bad.data(), bad.size());
    EXPECT_FALSE(copy->Load(18, badIn));
    EXPECT_EQ(CG(*copy, 2).GetCGName(), "hole");
    EXPECT_EQ(copy->GetKind(3), 23);
    EXPECT_FALSE(copy->GetClip());
  }
  copy->Release();
}

TEST_F(SpriteHolder, DefinitionTextNamesKindsOrOldNumbers)
{
  std::string text;
  ASSERT_TRUE(CG(*m_holder, 1).SetCG("red", 0));
  ASSERT_TRUE(m_holder->DumpStates("*\t", text));
  EXPECT_NE(
      common::ToUtf8(text).find("*\tクリップ許可 = 1\r\n*\t通常状態\r\n*\t*\tパーツタイプ = \"ＣＧパーツ\"\r\n*\t*\t"
                                "ＣＧ名 = \"red\"\r\n*\t*\t変形 = 0\r\n"),
      std::string::npos)
      << common::ToUtf8(text);

  struct Case {
    std::string body;
    int version;
    int kind1;
    bool clip;
  } cases[] = {
      {"R\r\n*\tクリップ許可 = 1\r\n*\t通常状態\r\n*\t*\tパーツタイプ = \"ＣＧ判定パーツ\"\r\n", 4, 23, true},
      {"R\r\n*\t通常状態\r\n*\t*\tパーツタイプ = \"ないパーツ\"\r\n", 4, 15, false},
      {"R\r\n*\t通常状態\r\n*\t*\tパーツタイプ = 11\r\n", 3, 15, false},
      {"R\r\n*\t通常状態\r\n*\t*\tパーツタイプ = 19\r\n", 3, 23, false},
      {"R\r\n*\tクリップ許可 = 2\r\n", 3, 15, false},
  };
  for (const Case& c : cases) {
    const std::string body = common::ToSjis(c.body);
    IEXReader* reader =
        exfile::CreateEXReaderFromTextMemory(reinterpret_cast<const uint8_t*>(body.data()), body.size());
    ASSERT_NE(reader, nullptr);
    CLLParts* h = new CLLParts(1, &m_services);
    EXPECT_TRUE(h->LoadStatesEX(c.version, c.version, reader->GetTree("R"))) << c.body;
    EXPECT_EQ(h->GetKind(1), c.kind1) << c.body;
    EXPECT_EQ(h->GetClip(), c.clip) << c.body;
    h->Release();
    reader->Release();
  }
}

TEST_F(SpriteHolder, HiddenSlotsCatchUpWhenShown)
{
  CLLParts& h = *m_holder;
  parts::sprites::CSpriteSurface* surface[4] = {};
  for (int slot = 1; slot < 4; ++slot) surface[slot] = &CG(h, slot).GetSurface();
  ASSERT_TRUE(CG(h, 1).SetCG("red", 0));
  ASSERT_TRUE(CG(h, 2).SetCG("hole", 0));
  // One frame with the part at (x, 20): the hand-over, the draw, and what was queued.
  using Queue = std::vector<spriteengine::CSprite*>;
  const auto frame = [&](float x) {
    m_scene.ClearQueue();
    h.Update(false, StateAt(x, 20), 0, 0);
    h.Draw();
    return m_scene.GetQueue();
  };
  for (float x : {10.0f, 20.0f, 30.0f}) EXPECT_EQ(frame(x), Queue{surface[1]->GetDrawable()}) << x;
  // A new state shows its slot where the part is now and hides the one shown before.
  h.SetState(2, false);
  EXPECT_EQ(frame(40), Queue{surface[2]->GetDrawable()});
  EXPECT_NEAR(surface[2]->GetDrawable()->GetScreenTerms()[0].px, 40, 0.01);
  EXPECT_FALSE(surface[1]->IsShown());
  // A hidden slot given a picture from outside is hidden by the next hand-over.
  ASSERT_TRUE(CG(h, 3).SetCG("red", 0));
  EXPECT_TRUE(surface[3]->IsShown());
  EXPECT_EQ(frame(50), Queue{surface[2]->GetDrawable()});
  EXPECT_FALSE(surface[3]->IsShown());
  // Back to state 1: the slot catches up with the moves it missed.
  h.SetState(1, false);
  EXPECT_EQ(frame(60), Queue{surface[1]->GetDrawable()});
  EXPECT_NEAR(surface[1]->GetDrawable()->GetScreenTerms()[0].px, 60, 0.01);
  EXPECT_FALSE(surface[2]->IsShown());
  // A hidden slot of another kind is handed the state every frame.
  h.SetSpriteType(16, 3);
  frame(70);
  frame(80);
  EXPECT_EQ(ClockSprite::drawStates, 2);
}

// A frame that changes the part's size hands every slot its state (a hidden slot follows
// the move); one whose changes are zero, of either sign, hands the shown slot alone.
TEST_F(SpriteHolder, OnlyFramesWithoutSizeChangeSkipTheHiddenSlots)
{
  CLLParts& h = *m_holder;
  ASSERT_TRUE(CG(h, 1).SetCG("red", 0));
  ASSERT_TRUE(CG(h, 2).SetCG("hole", 0));
  const CLLParts& seen = h;
  const auto hiddenX = [&] {
    const auto* sprite = static_cast<const CCGSprite*>(seen.GetSprite(2));
    return static_cast<spriteengine::CSprite*>(sprite->GetDrawable())->GetScreenTerms()[0].px;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float width, height;
    bool everySlot;
  } frames[] = {{0.0f, 0.0f, false},   {-0.0f, 0.0f, false}, {0.0f, -0.0f, false},
                {-0.0f, -0.0f, false}, {0.0f, 2.0f, true},   {3.0f, 0.0f, true},
                {-0.0f, -1.0f, true},  {nan, 0.0f, true},    {0.0f, 0.0f, false}};
  float x = 10;
  h.Update(false, StateAt(x, 20), 0, 0);
  for (const auto& f : frames) {
    const float before = hiddenX();
    x += 10;
    h.Update(false, StateAt(x, 20), f.width, f.height);
    EXPECT_EQ(hiddenX() != before, f.everySlot) << f.width << " x " << f.height;
  }
}

// Frames that hand the displayed CG slot its state alone still leave every slot's drawable
// with the mipmap flag of the frame, and a sprite changed from outside is cleared again.
// The holder is looked at through its const side, which marks no slot changed.
TEST_F(SpriteHolder, SteadyFramesKeepMipmapAndUpdatedFlagsRight)
{
  CLLParts& h = *m_holder;
  ASSERT_TRUE(CG(h, 1).SetCG("red", 0));
  ASSERT_TRUE(CG(h, 2).SetCG("red", 0));
  const CLLParts& seen = h;
  const auto sprite = [&](int slot) -> const CCGSprite& { return *static_cast<const CCGSprite*>(seen.GetSprite(slot)); };
  const auto drawable = [&](int slot) { return static_cast<spriteengine::CSprite*>(sprite(slot).GetDrawable()); };
  struct Frame {
    bool mipmap;
    int state;
  };
  const Frame frames[] = {{false, 1}, {false, 1}, {true, 1},  {true, 1},  {false, 1},
                          {true, 2},  {true, 2},  {false, 2}, {false, 1}, {true, 1}};
  int at = 0;
  for (const Frame& f : frames) {
    if (f.state != h.GetState()) h.SetState(f.state, false);
    h.Update(f.mipmap, StateAt(10, 20), 0, 0);
    for (int slot = 1; slot <= 2; ++slot) {
      EXPECT_EQ(drawable(slot)->GetMipmap(), f.mipmap) << "frame " << at << ", slot " << slot;
      EXPECT_FALSE(sprite(slot).IsUpdated()) << "frame " << at << ", slot " << slot;
    }
    ++at;
  }
  ASSERT_TRUE(CG(h, 1).SetCG("hole", 0));
  EXPECT_TRUE(sprite(1).IsUpdated());
  h.Update(true, StateAt(10, 20), 0, 0);
  EXPECT_FALSE(sprite(1).IsUpdated());
  h.Update(true, StateAt(10, 20), 0, 0);
  EXPECT_TRUE(drawable(1)->GetMipmap());
}

}  // namespace
}  // namespace sprites_test
