// A text box typed into in the running engine: a click focuses it and opens the input
// method; committed text, Shift+Left, Ctrl+C, Backspace, Ctrl+V and Enter arrive frame by
// frame; the program reads Changed in the frame of each edit and Fixed after Enter or at
// once when the focus moves away. The caret stays inside the box as the text scrolls.
#include "engine_fixture.h"
#include "foundation/desktop/clipboard.h"
#include "parts/controls/text_box_view.h"
#include "parts/sprites/glyph_source.h"
#include "parts/sprites/text_sprite.h"

namespace engine_test {
namespace {

using Texts = std::vector<std::string>;
using parts_test::Mouse;

// Every character 12 pixels wide.
class EvenGlyphs final : public parts::sprites::IGlyphSource {
public:
  ISurface* GetGlyph(const parts::sprites::CCharSpriteProperty&, std::string_view) override { return nullptr; }
  bool GetWidth(const parts::sprites::CCharSpriteProperty&, std::string_view, int& width) override
  {
    width = 12;
    return true;
  }
  ISurface* CreateDash(const parts::sprites::CCharSpriteProperty&, int, int) override { return nullptr; }
};

constexpr int32_t kBackspace = 8, kEnter = 13, kShift = 16, kCtrl = 17, kLeft = 37;

class TextBoxScenario : public EngineTest {
protected:
  void SetUp() override
  {
    EngineTest::SetUp();
    m_services.glyphs = &glyphs;
    parts::core::CGUIScene& a = Engine().GetSceneA();
    a.GetControllers().EnableInput();
    parts::core::CGUIComponent& part = *a.GetOrCreateComponent(100);
    ASSERT_TRUE(part.SetType(4, 1));
    box = dynamic_cast<parts::controls::CGUITextBoxView*>(part.GetView());
    ASSERT_NE(box, nullptr);
    box->GetModel().SetSize(100, 30);
    part.SetComponentPos(100, 100);
    catcher = a.GetControllers().GetActiveController()->GetInputPart().GetNumber();
    Step(Mouse(1000, 700));
  }
  // One frame; the Changed and Fixed messages of part 100.
  Texts Step(const parts::core::SInputFrame& input)
  {
    Frame(input, 16);
    Texts out;
    for (const std::string& t : parts_test::InputScene::WithoutCatcher(Drain(Engine().GetSceneA()), catcher))
      if (t == "100 Changed" || t == "100 Fixed") out.push_back(t);
    return out;
  }
  // Pressed in one frame, released in the next; the messages of both.
  Texts Press(std::initializer_list<int32_t> keys)
  {
    Texts out = Step(Mouse(1000, 700, keys));
    for (const std::string& t : Step(Mouse(1000, 700))) out.push_back(t);
    return out;
  }
  float CaretX() const { return box->GetCaretPart().GetModel().Data().x - 3.0f; }

  EvenGlyphs glyphs;
  parts::controls::CGUITextBoxView* box = nullptr;
  int32_t catcher = 0;
};

TEST_F(TextBoxScenario, TypedIntoFrameByFrame)
{
  Step(Mouse(110, 110, {1}));
  Step(Mouse(110, 110));
  EXPECT_TRUE(box->HasFocus());
  EXPECT_TRUE(textEntry.open);
  EXPECT_TRUE(textEntry.collecting);

  textEntry.typed = "ab\x82\xA0";  // committed text: two letters and a double-byte character
  EXPECT_EQ(Step(Mouse(1000, 700)), Texts{"100 Changed"});
  EXPECT_EQ(box->GetModel().GetText(), "ab\x82\xA0");
  Step(Mouse(1000, 700));  // the caret is placed before the frame's typed text goes in
  EXPECT_EQ(CaretX(), 36.0f);

  for (int i = 0; i < 2; ++i) {
    Step(Mouse(1000, 700, {kShift, kLeft}));
    Step(Mouse(1000, 700, {kShift}));
  }
  Step(Mouse(1000, 700));
  EXPECT_EQ(box->GetEditor().GetSelectedText(), "b\x82\xA0");
  auto* text = dynamic_cast<parts::sprites::CGUIPartsView*>(box->GetTextPart().GetView())->GetTextSprite(1);
  ASSERT_EQ(text->GetHighlights().size(), 1u);

  Step(Mouse(1000, 700, {kCtrl}));
  Press({kCtrl, 'C'});
  EXPECT_EQ(desktop::CClipboard::GetText(), "b\x82\xA0");
  EXPECT_EQ(Press({kBackspace}), Texts{"100 Changed"});
  EXPECT_EQ(box->GetModel().GetText(), "a");

  desktop::CClipboard().SetText("a\tb\r\nc");
  Step(Mouse(1000, 700, {kCtrl}));
  EXPECT_EQ(Press({kCtrl, 'V'}), Texts{"100 Changed"});
  EXPECT_EQ(box->GetModel().GetText(), "aa b c");

  // A long text scrolls; the caret stays inside the box.
  textEntry.typed = std::string(20, 'x');
  Step(Mouse(1000, 700));
  Step(Mouse(1000, 700));
  EXPECT_EQ(CaretX(), 93.0f);
  for (int i = 0; i < 30; ++i) {
    Press({kLeft});
    EXPECT_GE(CaretX(), 0.0f);
    EXPECT_LE(CaretX(), 93.0f);
  }

  // Enter: Fixed at the first update after the release.
  EXPECT_EQ(Step(Mouse(1000, 700, {kEnter})), Texts{});
  EXPECT_EQ(Step(Mouse(1000, 700)), Texts{"100 Fixed"});

  // The focus goes elsewhere: Fixed at once, the input method closed.
  parts::core::CGUIComponent& other = *Engine().GetSceneA().GetOrCreateComponent(101);
  ASSERT_TRUE(other.SetType(4, 1));
  other.SetComponentPos(400, 400);
  Step(Mouse(1000, 700));
  EXPECT_EQ(Step(Mouse(410, 410, {1})), Texts{"100 Fixed"});
  EXPECT_FALSE(box->HasFocus());
}

TEST_F(TextBoxScenario, AReadOnlyBoxCopiesButTakesNoEdits)
{
  box->GetModel().SetReadOnly(true);
  box->GetModel().SetText("keep");
  Step(Mouse(110, 110, {1}));
  Step(Mouse(110, 110));
  textEntry.typed = "x";
  Step(Mouse(1000, 700));
  EXPECT_EQ(textEntry.typed, "");
  Press({kBackspace});
  Step(Mouse(1000, 700, {kCtrl}));
  Press({kCtrl, 'A'});
  Step(Mouse(1000, 700, {kCtrl}));
  Press({kCtrl, 'C'});
  Step(Mouse(1000, 700, {kCtrl}));
  Press({kCtrl, 'X'});
  EXPECT_EQ(box->GetModel().GetText(), "keep");
  EXPECT_EQ(desktop::CClipboard::GetText(), "keep");
}

}  // namespace
}  // namespace engine_test
