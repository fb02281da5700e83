// The "TextSurfaceManager" library through the dispatcher the binder finds: the style
// setters, the width written through a reference, indexes outside the table, and the
// text surfaces it is bound to.
#include <gtest/gtest.h>

#include "graphics/textsurface/library/textsurface_library.h"
#include "graphics/textsurface/text_surfaces.h"
#include "tests/vm/pages/page_host_double.h"
#include "vm/hll/active_machine.h"
#include "vm/hll/hll_binder.h"
#include "vm/pages/page_manager.h"

namespace {

using namespace korv43vm;

class Library : public ::testing::Test {
protected:
  // Registration is done once for the suite; the binder can then look the library up by name in
  // each test.
  static void SetUpTestSuite() { textsurface::RegisterScriptLibrary(); }
  void SetUp() override { textsurface::BindTextSurfaces(&m_text); }
  // Runs before the fixture's members are destroyed, so the library never keeps a pointer to a
  // dead m_text.
  void TearDown() override { textsurface::BindTextSurfaces(nullptr); }

  static CHLLValue Int(int32_t v)
  {
    CHLLValue r;
    r.SetInt(v);
    return r;
  }
  static CHLLValue Float(float v)
  {
    CHLLValue r;
    r.SetFloat(v);
    return r;
  }
  CHLLNativeValue Call(int index, CHLLArgs args)
  {
    HLLDispatcher d = korv43vm::hll::CHLLBinder("TextSurfaceManager").FindDispatcher();
    EXPECT_NE(d, nullptr);
    CHLLNativeValue result;
    // A type that no test expects, so a dispatcher that leaves the result untouched is noticed.
    result.type = 99;
    EXPECT_EQ(d(&result, index, &args), &result);
    return result;
  }

  textsurface::CTextSurfaces m_text;
  pages_test::HostDouble m_host;
  // Declaration order matters: the page manager takes the host's address and the active scope
  // takes the page manager's, so each must be built after the one it points to and destroyed
  // before it.
  CPageManager m_pages{&m_host};
  hll::CActiveScope m_active{&m_pages, nullptr};
};

TEST_F(Library, SettersWriteTheCurrentStyle)
{
  const textsurface::CTextSurfaceProperty& s = m_text.Style();
  EXPECT_EQ(Call(0, {Int(3)}).type, 0);
  EXPECT_EQ(Call(1, {Float(24.9f)}).type, 0);  // ints by the record's conversion
  // Colours are clamped to 0-255: -5 becomes 0 and 300 becomes 255. The fourth component stays
  // 255.
  EXPECT_EQ(Call(2, {Int(-5), Int(300), Int(128)}).type, 0);
  EXPECT_EQ(Call(3, {Int(2)}).type, 0);
  EXPECT_EQ(Call(4, {Float(1.5f)}).type, 0);
  EXPECT_EQ(Call(5, {Int(1), Int(2), Int(3)}).type, 0);
  EXPECT_EQ(s.m_fontType, 3);
  EXPECT_EQ(s.m_fontSize, 24);
  EXPECT_EQ((std::vector<int>(s.m_textColor, s.m_textColor + 4)), (std::vector<int>{0, 255, 128, 255}));
  EXPECT_EQ(s.m_boldWeight, 2.0f);
  EXPECT_EQ(s.m_edgeWeight, 1.5f);
  EXPECT_EQ((std::vector<int>(s.m_edgeColor, s.m_edgeColor + 4)), (std::vector<int>{1, 2, 3, 255}));
  Call(1, {Int(-7)});  // no range check
  EXPECT_EQ(s.m_fontSize, -7);
}

TEST_F(Library, WidthThroughAReference)
{
  // The weight is rounded up to whole pixels on both sides: 8 for the character plus 2 * 2 gives
  // 12.
  Call(3, {Float(1.2f)});
  CHLLValue text;
  text.SetString("A");
  CHLLValue width;
  ASSERT_TRUE(width.MakeRefInt(0));
  width.type = 18;
  CHLLNativeValue r = Call(6, {text, width});
  EXPECT_EQ(r.type, 47);
  EXPECT_EQ(r.value, 1);
  EXPECT_EQ(width.GetInt(), 12);
  // A pack font without a pack: false, and the estimate plus margin still written.
  Call(0, {Int(256)});
  r = Call(6, {text, width});
  EXPECT_EQ(r.value, 0);
  EXPECT_EQ(width.GetInt(), 12);
  text.Release();
  width.Release();
}

TEST_F(Library, IndexesOutsideTheTableFail)
{
  // The table ends at index 6. Three arguments are passed so that the index, not a short list,
  // causes the failure.
  for (int index : {7, 8, -1}) EXPECT_EQ(Call(index, {Int(1), Int(1), Int(1)}).type, -1) << index;
  EXPECT_EQ(Call(6, {}).type, -1);  // too few arguments
}

TEST_F(Library, CallsReachOnlyTheBoundTextSurfaces)
{
  // This object dies before TearDown runs, but the test has unbound it by then.
  textsurface::CTextSurfaces other;
  textsurface::BindTextSurfaces(&other);
  Call(1, {Int(30)});
  Call(2, {Int(1), Int(2), Int(3)});
  EXPECT_EQ(other.Style().m_fontSize, 30);
  EXPECT_EQ(other.Style().m_textColor[0], 1);
  // The fixture's own object keeps its defaults, 16 and 255, because binding replaces the earlier
  // target.
  EXPECT_EQ(m_text.Style().m_fontSize, 16);
  EXPECT_EQ(m_text.Style().m_textColor[0], 255);
  // Unbound: the setters do nothing and a width fails with 0.
  textsurface::BindTextSurfaces(nullptr);
  Call(1, {Int(40)});
  Call(5, {Int(9), Int(9), Int(9)});
  EXPECT_EQ(other.Style().m_fontSize, 30);
  EXPECT_EQ(other.Style().m_edgeColor[0], m_text.Style().m_edgeColor[0]);
  CHLLValue text;
  text.SetString("A");
  CHLLValue width;
  // Starts at 7 so that the 0 read back proves the failed call wrote to the reference.
  ASSERT_TRUE(width.MakeRefInt(7));
  width.type = 18;
  EXPECT_EQ(Call(6, {text, width}).value, 0);
  EXPECT_EQ(width.GetInt(), 0);
  text.Release();
  width.Release();
}

}  // namespace
