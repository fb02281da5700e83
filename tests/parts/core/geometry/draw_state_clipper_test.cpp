// A draw state's alpha clipper, with no part tree behind it: the state holds one
// reference on the clipper part and one on its drawable for as long as it names them
// (copies, moves, inheriting and letting go balance out), and a part that names the
// clipper brings the clipper's drawable as it is now, also on a frame that keeps
// everything else.
#include <gtest/gtest.h>

#include <utility>

#include "foundation/common/ref_forms.h"
#include "parts/core/geometry/draw_state.h"

namespace draw_state_clipper_test {
namespace {

using namespace parts::core;

struct CDrawable final : common::CKeptRefCount<IInterface> {};

struct CClipper final : common::CKeptRefCount<IClipperPart> {
  IInterface* GetClipperDrawable() const override { return drawable; }
  IInterface* drawable = nullptr;
};

TEST(DrawStateClipper, ReferencesBalanceOverCopiesMovesAndInheriting)
{
  CClipper clipper;
  CDrawable drawable;
  clipper.drawable = &drawable;
  {
    SDrawState parent(64, 64);
    parent.SetClipper(&clipper, &drawable);
    EXPECT_EQ(clipper.RefCount(), 2);
    EXPECT_EQ(drawable.RefCount(), 2);
    SDrawState copy(parent);
    SDrawState moved(std::move(copy));
    SDrawState child(64, 64);
    child.InheritFrom(parent);
    SDrawState composed(64, 64);
    composed.ComposeFrom(parent, SPartValues{});
    EXPECT_EQ(clipper.RefCount(), 5);
    EXPECT_EQ(drawable.RefCount(), 5);
    EXPECT_EQ(composed.GetClipperPart(), &clipper);
    EXPECT_EQ(composed.GetClipperDrawable(), &drawable);
    child.SetClipper(nullptr, nullptr);
    moved = parent;
    EXPECT_EQ(clipper.RefCount(), 4);
  }
  EXPECT_EQ(clipper.RefCount(), 1);
  EXPECT_EQ(drawable.RefCount(), 1);
}

TEST(DrawStateClipper, KeptFrameTakesTheClippersDrawableAsItIsNow)
{
  CClipper clipper;
  CDrawable first, second;
  {
    // A parent an update made, so that its serial names it and the child's kept case applies.
    const SDrawState root(64, 64);
    SDrawState parent(64, 64);
    parent.UpdateFrom(root, SPartValues{}, false);
    ASSERT_NE(parent.GetSerial(), 0u);
    SDrawState state(64, 64);
    SPartValues part;
    part.clipper = &clipper;
    state.UpdateFrom(parent, part, false);  // no drawable yet
    EXPECT_EQ(state.GetClipperPart(), &clipper);
    EXPECT_EQ(state.GetClipperDrawable(), nullptr);
    clipper.drawable = &first;
    state.UpdateFrom(parent, part, true);
    EXPECT_EQ(state.GetClipperDrawable(), &first);
    const uint64_t serial = state.GetSerial();
    EXPECT_NE(serial, 0u);
    state.UpdateFrom(parent, part, true);  // nothing changed: the state keeps its serial
    EXPECT_EQ(state.GetSerial(), serial);
    clipper.drawable = &second;
    state.UpdateFrom(parent, part, true);
    EXPECT_EQ(state.GetClipperDrawable(), &second);
    EXPECT_NE(state.GetSerial(), serial);
    EXPECT_EQ(first.RefCount(), 1);
    EXPECT_EQ(second.RefCount(), 2);
  }
  EXPECT_EQ(clipper.RefCount(), 1);
  EXPECT_EQ(second.RefCount(), 1);
}

}  // namespace
}  // namespace draw_state_clipper_test
