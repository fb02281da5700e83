// The message window showing marked-up text through the system's Japanese font, the real
// text-surface manager and the sprite scene on llvmpipe: the runs the markup makes, each
// glyph's fade at chosen elapsed times, the tinted default picture and the default mark,
// compared with the CPU drawing of the manager's own character pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "foundation/common/path_text.h"
#include "foundation/common/sjis.h"
#include "graphics/textsurface/text_surface_manager.h"
#include "parts/construction/construction_sprite.h"
#include "parts/controls/message_program.h"
#include "parts/controls/message_window_view.h"
#include "parts/controls/plain_cg.h"
#include "parts/sprites/parts_view.h"
#include "rendering_fixture.h"

namespace {

using namespace spriteengine_test;
using controls_rendering_test::ControlRendering;
using parts::controls::CGUIMessageWindowView;
using parts::sprites::CTextSprite;

constexpr int kWidth = 200, kHeight = 96;

class MessageWindowRendering : public ControlRendering {
protected:
  MessageWindowRendering() : ControlRendering(kWidth, kHeight) {}
  void SetUp() override
  {
    ControlRendering::SetUp();
    if (!m_ready || HasFatalFailure()) return;
    parts::controls::SMessageProgram program;
    program.speedRate = [] { return 1.0f; };
    m_controls.messageProgram = std::move(program);
    m_host.arrays[common::SJIS("Ｅ＿メッセージウィンドウ.明るさ乗算色")] = {0, 0, 0};
  }

  CGUIMessageWindowView& MakeWindow()
  {
    return MakePart<CGUIMessageWindowView>(parts::controls::kMessageWindowViewType);
  }
  static CTextSprite& TextOf(parts::core::CGUIComponent& child)
  {
    return *dynamic_cast<parts::sprites::CGUIPartsView&>(*child.GetView()).GetTextSprite(1);
  }
  void Frame(int32_t elapsedMs, float brightness = 1.0f)
  {
    parts::core::SDrawState state(kWidth, kHeight);
    state.SetMessageWindowBrightness(brightness);
    m_part->Update(elapsedMs, false, state, 0.0f, 0.0f);
  }
  // The text surfaces' picture of one character in a decoration.
  Picture Glyph(const parts::sprites::CCharSpriteProperty& property, const std::string& c)
  {
    textsurface::CTextSurfaceProperty style;
    parts::sprites::ToTextStyle(property, style);
    auto s = common::CRef<ISurface>::Adopt(m_text->Manager().GetTextSurface(style, c));
    EXPECT_TRUE(s) << c;
    return s ? graphics_test::ToPicture(s.Get()) : Picture(0, 0);
  }
  // Draws every glyph of a text part's runs at the part's position, each with the alpha
  // the caller gives for its place in reading order (ruby glyphs after their run's base).
  template <class AlphaOf>
  void DrawText(CReferenceTarget& target, parts::core::CGUIComponent& part, AlphaOf alphaOf)
  {
    CTextSprite& text = TextOf(part);
    const int px = static_cast<int>(part.GetModel().Data().x), py = static_cast<int>(part.GetModel().Data().y);
    int index = 0;
    for (size_t r = 0; r < text.RunCount(); ++r) {
      const parts::sprites::CTextLineSprite& run = text.Run(r);
      if (run.IsLineBreak()) continue;
      const std::vector<std::string> chars = Characters(run.GetText());
      const int first = index;
      for (size_t g = 0; g < run.GlyphCount(); ++g, ++index) {
        const Picture glyph = Glyph(run.Decoration().property, chars.at(g));
        target.Draw({&glyph, px + run.Glyph(g).at.x, py + run.Glyph(g).at.y, 0, alphaOf(index, false)});
      }
      const std::vector<std::string> ruby = Characters(run.GetRubyText());
      for (size_t g = 0; g < run.RubyCount(); ++g) {
        const Picture glyph = Glyph(run.RubyDecoration().property, ruby.at(g));
        target.Draw({&glyph, px + run.RubyGlyph(g).at.x, py + run.RubyGlyph(g).at.y, 0, alphaOf(first, true)});
      }
    }
  }
  static std::vector<std::string> Characters(const std::string& text)
  {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
      const size_t n = common::IsSjisLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
      out.push_back(text.substr(i, n));
      i += n;
    }
    return out;
  }
};

TEST_F(MessageWindowRendering, MarkedUpTextRevealsOverTheTintedDefaultPicture)
{
  CGUIMessageWindowView& window = MakeWindow();
  auto& m = window.GetModel();
  m.SetCharProperty({0, 16, 255, 255, 255, 0.0f, 0.0f, 0, 0, 0});
  m.SetInactiveColor(128, 128, 128);
  m.SetTextArea(8, 6, 0, 0);
  m.SetKeyWaitMarkPos(170, 60, 0);
  m.SetKeyWaitMarkShow(true);
  const std::string text =
      common::SJIS("第一${font size=32 r=255 g=0}強調${/font}${ruby text=\"かんじ\"}漢字${/ruby}\n${pos 右上}右");
  window.SetText(text, 0, "", 0, 0);
  Frame(50, 0.5f);

  // The runs: plain, the decorated pair (blue kept), the ruby run, the break, "右" aligned right.
  CTextSprite& sprite = TextOf(window.GetTextPart());
  EXPECT_EQ(sprite.GetMsPerChar(), 23);
  ASSERT_EQ(sprite.RunCount(), 5u);
  EXPECT_EQ(sprite.Run(0).GetText(), common::SJIS("第一"));
  EXPECT_EQ(sprite.Run(1).GetText(), common::SJIS("強調"));
  const auto& strong = sprite.Run(1).Decoration().property;
  EXPECT_EQ(strong.fontSize, 32);
  EXPECT_EQ((std::vector<int>{strong.color[0], strong.color[1], strong.color[2]}), (std::vector<int>{255, 0, 255}));
  EXPECT_EQ(sprite.Run(2).GetText(), common::SJIS("漢字"));
  EXPECT_EQ(sprite.Run(2).GetRubyText(), common::SJIS("かんじ"));
  EXPECT_TRUE(sprite.Run(3).IsLineBreak());
  EXPECT_EQ(sprite.Run(4).GetText(), common::SJIS("右"));
  // Row 2 ends where the widest row ends.
  const auto& right = sprite.Run(4);
  EXPECT_EQ(right.Glyph(0).at.x + right.Glyph(0).width, sprite.GetTextExtent().width);
  EXPECT_FALSE(window.IsTextDisplayComplete());

  // 23 ms apart, each fading in over 200 ms.
  const auto fadeAt = [](int32_t elapsed) {
    return [elapsed](int index, bool) {
      const double f = std::clamp((elapsed - 23.0 * index) / 200.0, 0.0, 1.0);
      return static_cast<int>(static_cast<float>(f) * 255.0f);
    };
  };
  const auto expected = [&](int32_t elapsed, int tint) {
    CReferenceTarget target(kWidth, kHeight);
    parts::construction::CConstructionSprite face(m_services, nullptr);
    face.AddCreatePixelSurface(1024, 256);
    parts::controls::CGUIPlainCG(200, 200, 200, parts::controls::EPlainRoutine::kNormal).AddStepsTo(face, 1024, 256);
    bool failed = true;
    auto surface = common::CRef<ISurface>::Adopt(m_maker->Make(m_services, face.GetProcessList(), failed));
    EXPECT_TRUE(surface);
    const Picture background = surface ? graphics_test::ToPicture(surface.Get()) : Picture(0, 0);
    ReferenceSprite b{&background, 0, 0};
    b.mul = {tint, tint, tint};
    target.Draw(b);
    DrawText(target, window.GetTextPart(), fadeAt(elapsed));
    DrawText(target, window.GetMarkPart(), [](int, bool) { return 255; });
    return Opaque(target.Result());
  };
  EXPECT_TRUE(SamePicture("message_window_50ms", Capture(), expected(50, 64)));

  Frame(950);  // 1000 ms in: every character shown; full brightness gives the inactive colour
  EXPECT_TRUE(window.IsTextDisplayComplete());
  EXPECT_TRUE(SamePicture("message_window_1000ms", Capture(), expected(1000, 128)));
}

TEST_F(MessageWindowRendering, ATagHoldingATrailByteLikeABraceKeepsItsText)
{
  CGUIMessageWindowView& window = MakeWindow();
  // "マ" is 0x83 0x7D: its second byte is "}".
  window.SetText(common::SJIS("${ruby text=\"マ\"}X${/ruby}"), 0, "", 0, 0);
  Frame(16);
  CTextSprite& sprite = TextOf(window.GetTextPart());
  ASSERT_EQ(sprite.RunCount(), 1u);
  EXPECT_EQ(sprite.Run(0).GetText(), "X");
  EXPECT_EQ(sprite.Run(0).GetRubyText(), common::SJIS("マ"));
}

}  // namespace
