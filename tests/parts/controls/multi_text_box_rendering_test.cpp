// A multi-line text box scrolled down and right, drawn through the system's Japanese font,
// the real text-surface manager and the sprite scene on llvmpipe, compared with the CPU
// drawing of its framed background and of each character's picture at the place the
// scroll gives it, cut to the text area.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "foundation/common/sjis.h"
#include "graphics/textsurface/text_surface_manager.h"
#include "parts/construction/construction_sprite.h"
#include "parts/controls/multi_text_box_view.h"
#include "parts/sprites/parts_view.h"
#include "rendering_fixture.h"

namespace multi_text_box_rendering_test {

using namespace spriteengine_test;
using controls_rendering_test::ControlRendering;
using parts::controls::CGUIMultiTextBoxView;

constexpr int kWidth = 160, kHeight = 80, kPadding = 3;

class MultiTextBoxRendering : public ControlRendering {
protected:
  MultiTextBoxRendering() : ControlRendering(kWidth, kHeight) {}

  void Frame() { m_part->Update(16, false, parts::core::SDrawState(kWidth, kHeight), 0.0f, 0.0f); }

  // The picture a construction child of the box was built into.
  Picture Built(parts::core::CGUIComponent& child)
  {
    auto& view = dynamic_cast<parts::sprites::CGUIPartsView&>(*child.GetView());
    auto* sprite = dynamic_cast<parts::construction::CConstructionSprite*>(view.GetHolder().GetSprite(1));
    EXPECT_NE(sprite, nullptr);
    if (!sprite) return Picture(0, 0);
    bool failed = true;
    auto surface = common::CRef<ISurface>::Adopt(m_maker->Make(m_services, sprite->GetProcessList(), failed));
    EXPECT_TRUE(surface);
    return surface ? graphics_test::ToPicture(surface.Get()) : Picture(0, 0);
  }
  // The background, then the lines' characters side by side, `lineHeight` apart, moved
  // up by `v` and left by `h` and cut to the text area inside the padding.
  Picture Expected(const Picture& background, const std::vector<std::string>& lines,
                   const parts::sprites::CCharSpriteProperty& font, int lineHeight, int v, int h)
  {
    CReferenceTarget target(kWidth, kHeight);
    target.Draw({&background, 0, 0});
    const Picture area = Solid(kWidth - 2 * kPadding, kHeight - 2 * kPadding);
    textsurface::CTextSurfaceProperty style;
    parts::sprites::ToTextStyle(font, style);
    for (size_t row = 0; row < lines.size(); ++row) {
      int x = kPadding - h;
      for (size_t i = 0; i < lines[row].size();) {
        const size_t n = common::IsSjisLeadByte(static_cast<unsigned char>(lines[row][i])) ? 2 : 1;
        auto glyph = common::CRef<ISurface>::Adopt(m_text->Manager().GetTextSurface(style, lines[row].substr(i, n)));
        EXPECT_TRUE(glyph);
        if (!glyph) return Picture(0, 0);
        const Picture p = graphics_test::ToPicture(glyph.Get());
        ReferenceSprite s{&p, x, kPadding + static_cast<int>(row) * lineHeight - v + lineHeight - p.height};
        s.clipper = &area;
        s.clipX = s.clipY = kPadding;
        target.Draw(s);
        x += p.width;
        i += n;
      }
    }
    return Opaque(target.Result());
  }
  static Picture Solid(int w, int h)
  {
    Picture p(w, h);
    for (size_t i = 0; i < p.rgba.size(); ++i) p.rgba[i] = 255;
    return p;
  }
};

TEST_F(MultiTextBoxRendering, AScrolledBoxShowsItsTextMovedByTheScrollAndCutToTheTextArea)
{
  auto& box = MakePart<CGUIMultiTextBoxView>(parts::controls::kMultiTextBoxViewType);
  auto& m = box.GetModel();
  const parts::sprites::CCharSpriteProperty font(0, 16, 20, 20, 20, 0.0f, 0.0f, 0, 0, 0);
  m.SetCharProperty(font);
  m.SetSize(kWidth, kHeight);
  m.SetVScrollShown(false);
  m.SetHScrollShown(false);
  const std::vector<std::string> lines = {"Line 0: the first of ten",
                                          common::SJIS("Line 1: 日本語の行"),
                                          "Line 2: wider than the box is",
                                          "Line 3",
                                          common::SJIS("Line 4: かなと漢字"),
                                          "Line 5: five",
                                          "Line 6: six and more",
                                          "Line 7",
                                          "Line 8: eight",
                                          "Line 9: the last one"};
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
  m.SetText(text);
  Frame();
  const int lineHeight = box.GetLineHeight();
  ASSERT_GT(lineHeight, 0);
  // Two lines and a part of the third up, and a little to the right.
  const int v = 2 * lineHeight + 5, h = 13;
  box.GetVScrollbar().GetModel().SetScrollPosition(v);
  box.GetHScrollbar().GetModel().SetScrollPosition(h);
  Frame();
  ASSERT_EQ(box.GetVScrollbar().GetModel().GetScrollPosition(), v);
  ASSERT_EQ(box.GetHScrollbar().GetModel().GetScrollPosition(), h);

  const Picture background = Built(box.GetBackgroundPart());
  const Picture actual = Capture();
  EXPECT_TRUE(SamePicture("multi_text_box_scrolled", actual, Expected(background, lines, font, lineHeight, v, h)));
  // The comparison tells a scroll of one pixel more either way.
  const auto differs = [&](const Picture& other) {
    for (size_t i = 0; i < actual.rgba.size(); ++i)
      if (std::abs(int(actual.rgba[i]) - int(other.rgba[i])) > 1) return true;
    return false;
  };
  EXPECT_TRUE(differs(Expected(background, lines, font, lineHeight, v + 1, h)));
  EXPECT_TRUE(differs(Expected(background, lines, font, lineHeight, v, h + 1)));
}

}  // namespace multi_text_box_rendering_test
