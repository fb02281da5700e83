// The text input: typed bytes kept while input is active, and the composition font and
// position placed in client pixels only when they change.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "services/textinput/input_string.h"

namespace {

using korv40::CInputString;
using korv40::CompositionFont;

// Keeps every font and position it is given, so a test can count how often CInputString applied
// one and not just see the last.
class RecordingMethod : public korv40::IInputMethod {
public:
  std::vector<CompositionFont> fonts;
  std::vector<std::pair<int, int>> positions;
  int opens = 0, closes = 0;
  void SetFont(const CompositionFont& f) override { fonts.push_back(f); }
  void SetPosition(int x, int y) override { positions.emplace_back(x, y); }
  void Open() override { ++opens; }
  void Close() override { ++closes; }
  std::string CompositionText() override { return ""; }
  int CompositionCursor() override { return 0; }
};

TEST(InputString, FontHeightFollowsTheHorizontalScale)
{
  // The height is the negated product of scale and size with the fraction cut off: 0.75 x 25 is
  // 18.75 and gives -18, not -19. A size of 0 is still applied once.
  const struct {
    float scale;
    int size;
    int height;
  } cases[] = {{1.0f, 20, -20}, {1.5f, 20, -30}, {0.75f, 25, -18}, {2.0f, 0, 0}};
  for (const auto& c : cases) {
    RecordingMethod method;
    CInputString input(method);
    input.SetScreenTransform(c.scale, 0, 0, 1.0f);
    input.SetCompositionFont(c.size, "MS Gothic", 400);
    input.SetCompositionFont(c.size, "MS Gothic", 400);
    ASSERT_EQ(method.fonts.size(), 1u) << "an equal font is not applied again";
    EXPECT_EQ(method.fonts[0].height, c.height) << c.scale << " x " << c.size;
    EXPECT_EQ(method.fonts[0].weight, 400);
  }
  RecordingMethod method;
  CInputString input(method);
  input.SetCompositionFont(16, std::string(40, 'F'), 700);
  // A face name of 40 bytes is cut to 31.
  EXPECT_EQ(method.fonts.at(0).faceName, std::string(31, 'F'));
}

TEST(InputString, PositionIsPlacedOnceAndAgainWhenTheTransformChanges)
{
  RecordingMethod method;
  CInputString input(method);
  input.SetCompositionPos(100, 50);
  input.SetCompositionPos(100, 50);
  // Without a transform the position passes through unchanged, and the second equal call applies
  // nothing.
  EXPECT_EQ(method.positions, (std::vector<std::pair<int, int>>{{100, 50}}));

  input.SetScreenTransform(1.5f, 10, 20, 2.0f);
  input.SetScreenTransform(1.5f, 10, 20, 2.0f);
  EXPECT_EQ(method.positions.size(), 2u) << "an unchanged transform applies nothing";
  // The stored position is placed again with the new transform: 100 x 1.5 + 10 = 160 and 50 x 2.0
  // + 20 = 120.
  EXPECT_EQ(method.positions.back(), std::make_pair(160, 120));
  EXPECT_TRUE(method.fonts.empty()) << "no font was given";

  input.Reapply();
  EXPECT_EQ(method.positions.size(), 3u) << "a reapply always applies";
}

TEST(InputString, KeepsPrintableBytesWhileInputIsActive)
{
  RecordingMethod method;
  CInputString input(method);
  input.OnChar('a');
  input.BeginInput();
  EXPECT_EQ(input.GetText(), "") << "nothing typed before the input began";
  // 0x82 0xA0 is one two-byte character that arrives a byte at a time, so bytes from 0x80 up must
  // be kept although they are not ASCII.
  for (uint8_t b : {uint8_t('A'), uint8_t(0x09), uint8_t(0x7F), uint8_t(0x1B), uint8_t(' '), uint8_t(0x82),
                    uint8_t(0xA0), uint8_t(0x0D)}) {
    input.OnChar(b);
  }
  EXPECT_EQ(input.GetText(), "A \x82\xA0") << "tab, DEL, escape and return are not text";
  input.EndInput();
  input.OnChar('z');
  EXPECT_EQ(input.GetText(), "A \x82\xA0") << "the text stays after the input ends";
  // The text is cleared when the next input begins, not when one ends, so a caller can still read
  // it after EndInput.
  input.BeginInput();
  EXPECT_EQ(input.GetText(), "");

  input.OnStartComposition();
  EXPECT_TRUE(input.IsComposing());
  input.CloseIME();
  EXPECT_FALSE(input.IsComposing()) << "closing drops the composition";
  EXPECT_EQ(method.closes, 1);
  // With no candidates to show, the update answers false and the list is empty.
  EXPECT_FALSE(input.UpdateCandidates());
  EXPECT_TRUE(input.Candidates().empty());
}

}  // namespace
