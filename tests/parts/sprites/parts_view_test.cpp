// The plain parts view as the core makes it: accessors, state inheritance and lock, the
// skip rate, the alpha clipper in hit tests, and the part's record.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "datafiles/definitions/reader.h"
#include "parts/core/geometry/part_blocks.h"
#include "parts/core/tree/part.h"
#include "parts/core/tree/parts_table.h"
#include "parts/sprites/sprite_kinds.h"
#include "sprites_fixture.h"
#include "testsupport/parts/fake_parts_host.h"

namespace sprites_test {
namespace {

using parts::core::CGUIComponent;
using parts::sprites::CGUIPartsView;

class PartsView : public SpritesTest {
protected:
  void SetUp() override
  {
    SpritesTest::SetUp();
    m_host.spriteServices = &m_services;
    m_table = std::make_unique<parts::core::CGUIComponentList>(m_host);
  }
  void TearDown() override
  {
    m_table.reset();
    parts::sprites::RegisterSpriteKind(16, nullptr);
    SpritesTest::TearDown();
  }
  CGUIComponent& Part(int32_t number) { return *m_table->GetOrCreateComponent(number); }
  CGUIPartsView& View(int32_t number)
  {
    auto* view = dynamic_cast<CGUIPartsView*>(Part(number).GetView());
    EXPECT_NE(view, nullptr);
    return *view;
  }
  void Attach(int32_t parent, int32_t child)
  {
    ASSERT_TRUE(Part(parent).GetTreeUnit().AttachChild(child));
    Part(parent).GetModel().AddChild(child);
  }
  void Frame(int32_t number, int32_t ms = 16, bool skip = false) { Part(number).Update(ms, skip, m_root, 0, 0); }

  testsupport::parts::FakePartsHost m_host;
  std::unique_ptr<parts::core::CGUIComponentList> m_table;
  parts::core::SDrawState m_root{1280, 720};
};

TEST_F(PartsView, AccessorsMakeTheirKindOnFirstUse)
{
  CGUIPartsView& v = View(1);
  EXPECT_EQ(v.GetViewType(), 14);
  EXPECT_TRUE(v.SetCGDetectionCG("hole", 2));
  EXPECT_EQ(v.GetType(2), 23);
  EXPECT_EQ(v.GetType(1), 15);
  EXPECT_EQ(v.GetCGDetectionCGName(2), "hole");
  EXPECT_TRUE(v.SetCG("red", 0, 2));  // back to a CG sprite
  EXPECT_EQ(v.GetType(2), 15);
  EXPECT_EQ(v.GetWidth(2), 8);
  EXPECT_EQ(v.GetWidth(1), 0);
  EXPECT_FALSE(v.SetCG("red", 0, 4));
  // The core's typed setter reaches the same slots.
  EXPECT_TRUE(Part(1).SetType(17, 3));
  EXPECT_EQ(v.GetType(3), 17);
  EXPECT_EQ(v.GetClipperDrawable(), nullptr);  // slot 1 has no picture yet
  ASSERT_TRUE(v.SetCG("red", 0, 1));
  EXPECT_NE(v.GetClipperDrawable(), nullptr);
}

// Whether `p` lies in the slot of a table's `part`: its block and the room kept beside it.
bool InSlotOf(const CGUIComponent& part, const void* p)
{
  const auto at = reinterpret_cast<uintptr_t>(&part);
  const auto view = reinterpret_cast<uintptr_t>(p);
  return view > at && view < at + sizeof(CGUIComponent) + CGUIComponent::RoomBeside() + 64;
}

TEST_F(PartsView, ATablesPartTakesItsViewBesideItOnceAndTheViewKeepsTheRunWhileHeld)
{
  const size_t runsBefore = parts::core::CPartBlocks::LiveRuns();
  CGUIComponent& part = Part(1);
  EXPECT_TRUE(InSlotOf(part, part.GetView()));
  // Every byte of the view is its own: ASan would see it spill into the next slot.
  EXPECT_TRUE(View(1).SetCG("red", 0, 1));
  Frame(1);
  // The transform stack of its own that its first update made lies beside it too.
  EXPECT_TRUE(InSlotOf(part, &part.GetDrawState().GetTransform()));
  EXPECT_EQ(View(1).GetWidth(1), 8);
  CGUIComponent& next = Part(2);
  EXPECT_TRUE(InSlotOf(next, next.GetView()));
  EXPECT_FALSE(InSlotOf(part, next.GetView()));

  // A view made again for the part comes from the heap; the first, held, lives on with its
  // run after the table is gone.
  common::CRef<parts::core::CGUIView> first = common::CRef<parts::core::CGUIView>::Share(part.GetView());
  part.AdoptView(nullptr);
  ASSERT_TRUE(part.SetType(14, 1));
  ASSERT_NE(part.GetView(), nullptr);
  EXPECT_FALSE(InSlotOf(part, part.GetView()));
  EXPECT_EQ(parts::core::CPartBlocks::LiveRuns(), runsBefore + 1);
  m_table.reset();
  EXPECT_EQ(parts::core::CPartBlocks::LiveRuns(), runsBefore + 1);
  EXPECT_EQ(first->GetType(1), 15);
  EXPECT_EQ(first->GetWidth(1), 8);
  first.Reset();
  EXPECT_EQ(parts::core::CPartBlocks::LiveRuns(), runsBefore);
}

TEST_F(PartsView, ChildrenThatTakeNoClicksShowTheirParentsState)
{
  for (int32_t n : {10, 11, 12}) {
    ASSERT_TRUE(View(n).SetCG("red", 0, 1));
    ASSERT_TRUE(View(n).SetCG("hole", 0, 2));
  }
  Attach(10, 11);
  Attach(10, 12);
  Part(12).GetModel().Set(&parts::core::SModelData::click, true);
  View(10).SetState(2);
  Frame(10);
  EXPECT_EQ(View(11).GetState(), 2);
  EXPECT_EQ(View(12).GetState(), 1);

  // The state lock keeps the state and switches the fallback off.
  Part(10).GetModel().SetStateLock(true);
  View(10).SetState(1);
  EXPECT_EQ(View(10).GetState(), 2);
  Frame(10);
  EXPECT_FALSE(View(10).GetHolder().GetClip());
}

// A child that already shows the state its parent gives still falls back once that
// state's slot empties, and settles again when it fills; each change marks it updated.
TEST_F(PartsView, AChildFollowsTheFallbackOfTheStateItIsGiven)
{
  for (int32_t n : {10, 11}) {
    ASSERT_TRUE(View(n).SetCG("red", 0, 1));
    ASSERT_TRUE(View(n).SetCG("hole", 0, 2));
  }
  Attach(10, 11);
  View(10).SetState(2);
  Frame(10);
  ASSERT_EQ(View(11).GetHolder().GetState(), 2);

  struct Step {
    const char* slotTwo;  // the child's slot 2 picture before the frame
    int32_t state;        // the child's held state after it
    bool updated;
  };
  const Step steps[] = {{"hole", 2, false}, {"", 1, true}, {"", 1, false}, {"wide", 2, true}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.slotTwo);
    ASSERT_TRUE(View(11).SetCG(step.slotTwo, 0, 2));
    View(11).GetHolder().SetUpdated(false);
    Frame(10);
    EXPECT_EQ(View(10).GetState(), 2);
    EXPECT_EQ(View(11).GetHolder().GetState(), step.state);
    EXPECT_EQ(View(11).GetHolder().IsUpdated(), step.updated);
  }
}

// A view of another class that answers a fixed type and state.
class FixedView final : public common::CPlainRefCount<parts::core::CGUIView> {
public:
  FixedView(int32_t type, int32_t state) : m_type(type), m_state(state) {}
  int32_t GetType(int32_t) const override { return m_type; }
  int32_t GetViewType() const override { return m_type; }
  int32_t GetState() const override { return m_state; }
  bool Save(fileimage::CFileImageMaker&) const override { return true; }
  bool Load(fileimage::CFileImageAnalyser&, int32_t) override { return true; }
  bool Dump(const std::string&, std::string&, const parts::core::PartNamer&) const override { return true; }
  bool LoadEX(IEXTreeReader*, int32_t, const parts::core::PartResolver&) override { return true; }

private:
  int32_t m_type;
  int32_t m_state;
};

// The child takes the state its parent shows after the parent's own fallback, not the one
// the parent holds; a parent view of another class is asked the same through its view, and
// one whose type gives no state (a control's) leaves the child its own.
TEST_F(PartsView, AChildTakesTheStateItsParentShows)
{
  ASSERT_TRUE(View(10).SetCG("red", 0, 1));
  ASSERT_TRUE(View(10).SetCG("hole", 0, 2));
  ASSERT_TRUE(View(10).SetCG("wide", 0, 3));
  View(10).SetState(3);
  ASSERT_TRUE(View(10).SetCG("", 0, 3));  // held 3, shown 2
  for (int32_t slot : {1, 2, 3}) ASSERT_TRUE(View(11).SetCG("red", 0, slot));
  Attach(10, 11);
  Frame(10);
  EXPECT_EQ(View(10).GetHolder().GetState(), 3);
  EXPECT_EQ(View(11).GetHolder().GetState(), 2);

  struct Case {
    int32_t type;   // the parent view's type
    int32_t shown;  // the state it answers
    int32_t child;  // the child's state after a frame (its own is 1)
  };
  const Case cases[] = {{16, 3, 3}, {15, 2, 2}, {13, 3, 1}, {0, 2, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    View(11).GetHolder().SetState(1, false);
    Part(10).AdoptView(new FixedView(c.type, c.shown));
    Frame(10);
    EXPECT_EQ(View(11).GetHolder().GetState(), c.child);
  }
}

TEST_F(PartsView, SkippingAdvancesClocksByTheSkipRate)
{
  parts::sprites::RegisterSpriteKind(
      16, [](const parts::sprites::SSpriteContext&) -> parts::sprites::CSprite* { return new ClockSprite(); });
  ClockSprite::elapsed = 0;
  ASSERT_TRUE(View(1).SetSpriteType(16, 1));
  Frame(1, 16, true);
  EXPECT_EQ(ClockSprite::elapsed, 48);
  Frame(1, 16, false);
  EXPECT_EQ(ClockSprite::elapsed, 64);
}

TEST_F(PartsView, ATransparentClipperPixelBlocksTheHit)
{
  ASSERT_TRUE(View(20).SetCG("hole", 0, 1));
  ASSERT_TRUE(View(21).SetCG("hole", 1, 1));  // mirrored: the transparent quadrant top-left
  for (int32_t n : {20, 21}) Part(n).SetComponentPos(100, 100);
  Frame(21);
  Part(20).SetAlphaClipper(21);
  Frame(20);
  ASSERT_EQ(Part(20).GetDrawState().GetClipperPart(), &Part(21));
  Part(21).GetModel().SetChanged(false);
  EXPECT_FALSE(View(20).HitTest(110, 110, 1));  // own picture opaque, clipper's transparent
  EXPECT_TRUE(View(20).HitTest(110, 150, 1));
  EXPECT_FALSE(Part(21).GetModel().Data().pixelDecide);  // restored
  EXPECT_TRUE(Part(21).GetModel().IsChanged());
  // Without the clipper the part's own picture decides, by its pixel-decide flag.
  Part(20).GetModel().Set(&parts::core::SModelData::pixelDecide, true);
  Part(20).SetAlphaClipper(0);
  Frame(20);
  EXPECT_TRUE(View(20).HitTest(110, 110, 1));
  EXPECT_FALSE(View(20).HitTest(150, 110, 1));
}

// A clipped part's drawable that let go of its clipper from outside takes it again on the
// next frame, though nothing of the part changed.
TEST_F(PartsView, AClipperLetGoOfIsTakenAgain)
{
  ASSERT_TRUE(View(20).SetCG("hole", 0, 1));
  ASSERT_TRUE(View(21).SetCG("red", 0, 1));
  Part(20).SetAlphaClipper(21);
  auto* mask = dynamic_cast<spriteengine::CSprite*>(View(21).GetClipperDrawable());
  auto* drawable = dynamic_cast<spriteengine::CSprite*>(View(20).GetDrawableSprite());
  ASSERT_NE(mask, nullptr);
  ASSERT_NE(drawable, nullptr);
  for (int i = 0; i < 2; ++i) {
    Frame(21);
    Frame(20);
    ASSERT_EQ(drawable->GetAlphaClipper(), mask) << "frame " << i;
    drawable->SetAlphaClipper(nullptr);
  }
  Frame(20);
  EXPECT_EQ(drawable->GetAlphaClipper(), mask);
}

TEST_F(PartsView, ThePartRecordCarriesTheSprites)
{
  ASSERT_TRUE(View(5).SetCG("hole", 2, 1));
  ASSERT_TRUE(View(5).SetCGDetectionCG("red", 3));
  fileimage::CFileImageMaker out;
  ASSERT_TRUE(Part(5).Save(out));
  const std::vector<uint8_t>& bytes = out.GetBytes();
  fileimage::CFileImageAnalyser in(bytes.data(), bytes.size());
  ASSERT_TRUE(Part(6).Load(in, 18));
  EXPECT_TRUE(in.IsEnd());
  EXPECT_EQ(View(6).GetCGName(1), "hole");
  EXPECT_EQ(View(6).GetType(3), 23);

  std::string text;
  ASSERT_TRUE(Part(6).Dump("", text, [](int32_t) { return std::string(); }));
  EXPECT_NE(
      common::ToUtf8(text).find("*\t通常状態\r\n*\t*\tパーツタイプ = \"ＣＧパーツ\"\r\n*\t*\tＣＧ名 = \"hole\"\r\n"),
      std::string::npos);
}

TEST_F(PartsView, DrawingQueuesTheShownState)
{
  ASSERT_TRUE(View(1).SetCG("red", 0, 1));
  ASSERT_TRUE(View(1).SetCG("hole", 0, 2));
  Frame(1);
  View(1).Draw();
  ASSERT_EQ(m_scene.GetQueue().size(), 1u);
  EXPECT_EQ(m_scene.GetQueue()[0]->GetWidth(), 8);
}

// The view hands the model's sound names to its holder only after they may have changed:
// every way a name changes must reach the holder by the next frame.
TEST_F(PartsView, SoundNamesReachTheHolderAfterEveryKindOfChange)
{
  parts::core::CGUIModel source(1280, 720);
  source.SetSoundName("loaded on", 2);
  source.SetSoundName("loaded click", 3);
  fileimage::CFileImageMaker out;
  source.Save(out);
  const std::vector<uint8_t> record = out.GetBytes();
  source.SetSoundName("text click", 3);
  std::string text = "R\r\n";
  ASSERT_TRUE(source.Dump("*\t", text, [](int32_t) { return std::string(); }));
  IEXReader* reader = exfile::CreateEXReaderFromTextMemory(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  ASSERT_NE(reader, nullptr);

  parts::core::CGUIModel& model = Part(1).GetModel();
  const parts::sprites::CLLParts& holder = View(1).GetHolder();
  auto names = [&] {
    Frame(1);
    return holder.GetSoundName(1) + "|" + holder.GetSoundName(2) + "|" + holder.GetSoundName(3);
  };
  model.SetSoundName("on", 2);
  EXPECT_EQ(names(), "|on|");
  EXPECT_EQ(names(), "|on|") << "unchanged names stay";
  model.SetSoundName("click", 3);
  EXPECT_EQ(names(), "|on|click");
  {
    fileimage::CFileImageAnalyser in(record.data(), record.size());
    ASSERT_TRUE(model.Load(in, 18));
  }
  EXPECT_EQ(names(), "|loaded on|loaded click");
  model.SetSoundName("", 2);
  model.SetSoundName("", 3);
  EXPECT_EQ(names(), "||");
  {
    // Cut in the time resets after the names: the load fails with the names read.
    fileimage::CFileImageAnalyser in(record.data(), record.size() - 4);
    ASSERT_FALSE(model.Load(in, 18));
  }
  EXPECT_EQ(names(), "|loaded on|loaded click");
  ASSERT_TRUE(model.LoadEX(reader->GetTree("R"), [](const std::string&) { return 0; }));
  EXPECT_EQ(names(), "|loaded on|text click");
  reader->Release();
}

// Other parts clip with slot 1's drawable, so it follows the part while another state shows.
TEST_F(PartsView, AClipperShowingAnotherStateKeepsItsMaskInPlace)
{
  ASSERT_TRUE(View(21).SetCG("hole", 0, 1));
  ASSERT_TRUE(View(21).SetCG("red", 0, 2));
  View(21).SetState(2);
  Part(20).SetAlphaClipper(21);
  auto* mask = dynamic_cast<spriteengine::CSprite*>(View(21).GetClipperDrawable());
  ASSERT_NE(mask, nullptr);
  for (int32_t x : {100, 200, 300}) {
    Part(21).SetComponentPos(x, 100);
    Frame(21);
    EXPECT_NEAR(mask->GetScreenTerms()[0].px, float(x), 0.01) << x;
  }
  EXPECT_EQ(View(21).GetState(), 2);
}

}  // namespace
}  // namespace sprites_test
