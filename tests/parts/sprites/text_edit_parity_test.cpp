// A text sprite edited step by step keeps the runs an edit left alone and makes only the
// others again; after every step its runs and its frame must be those of a sprite given
// the same text at once.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "text_fixture.h"

namespace text_test {
namespace {

class TextEditParity : public TextTest {
protected:
  // Each run: its text, place, clock, glyphs, size and pictures.
  static std::string Describe(CTextSprite& s)
  {
    std::string out;
    for (size_t i = 0; i < s.RunCount(); ++i) {
      const CTextLineSprite& run = s.Run(i);
      out += "[" + run.GetText() + "|" + run.GetRubyText() + "] pos " + std::to_string(run.GetPosition()) + " time " +
             std::to_string(run.GetStartTime()) + "-" + std::to_string(run.GetEndTime()) + " ms " +
             std::to_string(run.GetMsPerChar()) + " glyphs " + std::to_string(run.GlyphCount()) + " size " +
             std::to_string(run.GetWidth()) + "x" + std::to_string(run.GetHeight()) + " font " +
             std::to_string(run.Decoration().property.fontSize) + " pixels";
      // A glyph's first pixel tells which piece of a joined bar it shows.
      for (size_t g = 0; g < run.GlyphCount(); ++g) {
        ISurface* picture = run.Glyph(g).surface.PeekSurface();
        out += " " + (picture ? std::to_string(picture->GetPixelAddress(0, 0)[0]) : std::string("-"));
      }
      out += "\n";
    }
    const CTextSprite::SExtent extent = s.GetTextExtent();
    return out + "extent " + std::to_string(extent.width) + "x" + std::to_string(extent.height);
  }
};

// Consecutive texts, each an edit of the one before.
std::vector<std::string> Edits()
{
  return {
      "abc\ndef\nghi\njkl",
      "Xabc\ndef\nghi\njkl",                 // inserted at the start
      "abc\ndef\nghi\njkl",                  // deleted at the start (undone)
      "abc\ndeYf\nghi\njkl",                 // inserted in the middle
      "abc\nde\nYf\nghi\njkl",               // a line split
      "abc\ndeYf\nghi\njkl",                 // joined again
      "abhi\njkl",                           // deleted across line breaks
      "abhi\njkl\n",                         // a line feed at the end
      "abhi\njkl\nm",                        // a character after it
      "abhi\njkl\n",                         // deleted at the end
      "abhi\x82\njkl\n",                     // a lead byte takes the line feed after it
      "abhi\x82\njkXl\n",                    // an edit on the line that line feed no longer ends
      "abhi\njkl\n",                         // and gives it back
      "abhi\njkl\x82",                       // a lead byte alone at the end
      "abhi\njkl\x82\nm",                    // takes the line feed typed after it
      "\x82\xa0\x82\xa2\n\x82\xa4\x82\xa6",  // double-byte lines
      "\x82\xa0\x82\xa4\n\x82\xa4\x82\xa6",  // a trail byte changed
      "a\x81\x5C\x81\x5C"
      "b\ncd",  // joined bars
      "a\x81\x5C\x81\x5C\x81\x5C"
      "b\ncd",  // one more bar
      "x\nx\nx\nx",
      "x\nx\n\nx\nx",  // an empty line among equal ones
      "x\nx\nx",
      "\n\n",
      "",
      "abc\ndef\nghi\njkl",
      "$a${b}\n${c",  // markup, read as text unless tags are on
      "$a${b}x\n${c}",
  };
}

TEST_F(TextEditParity, EveryEditEqualsTheSameTextBuiltAtOnce)
{
  using Setting = std::function<void(CTextSprite&)>;
  const struct {
    const char* name;
    Setting set;
  } settings[] = {
      {"plain", [](CTextSprite&) {}},
      {"shown line breaks", [](CTextSprite& s) { s.SetShowLineBreaks(true); }},
      {"right aligned, spaced",
       [](CTextSprite& s) {
         s.SetTextPosition(9);
         s.SetCharSpacing(2);
         s.SetLineSpacing(3);
       }},
      {"no bar joining", [](CTextSprite& s) { s.SetDashJoin(false); }},
      {"tags", [](CTextSprite& s) { s.SetTagProcessing(true); }},
      {"revealed", [](CTextSprite& s) { s.SetMsPerChar(30); }},
  };
  const std::vector<std::string> edits = Edits();
  for (const auto& setting : settings) {
    OwnedText played{m_services};
    setting.set(*played);
    for (size_t step = 0; step < edits.size(); ++step) {
      const parts::core::SDrawState state = StateAt(10, 20);
      // A window that moves sideways each step, so rows go out of it and come back.
      const int32_t left = step % 3 == 0 ? 0 : 8 * int32_t(step % 3);
      played->SetText(edits[step]);
      played->SetSurfaceArea(left, 16, 24, 24);
      played->AddTime(45);
      OwnedText fresh{m_services};
      setting.set(*fresh);
      fresh->SetText(edits[step]);
      fresh->SetSurfaceArea(left, 16, 24, 24);
      fresh->AddTime(played->GetElapsedTime());
      const std::string where = std::string(setting.name) + ", step " + std::to_string(step);
      EXPECT_EQ(Describe(*played), Describe(*fresh)) << where;
      EXPECT_TRUE(Queued(*played, state) == Queued(*fresh, state)) << where;
    }
  }
}

TEST_F(TextEditParity, AnEditBuildsOnlyTheLinesItChanged)
{
  OwnedText s{m_services};
  s->SetText("abc\ndef\nghi");
  const struct {
    const char* text;
    int glyphs;
  } cases[] = {
      {"X\nabc\ndef\nghi", 1},   // a new first line: the lines after are moved, not made again
      {"X\nabc\ndYef\nghi", 3},  // the changed line keeps the glyph before the change
      {"X\nabc\ndYef\nghi\njk", 2},
      {"X\nabc\nghi\njk", 0},
  };
  for (const auto& c : cases) {
    const int made = m_glyphs.glyphs;
    s->SetText(c.text);
    EXPECT_EQ(m_glyphs.glyphs - made, c.glyphs) << c.text;
  }
}

}  // namespace
}  // namespace text_test
