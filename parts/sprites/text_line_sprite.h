#pragma once
// One run of a text sprite: a piece of text drawn with one decoration (optionally with
// ruby text above it), or a line break (text exactly "\n", no glyphs). Each character
// has its own holder with the text-surface manager's picture; runs of two or more
// horizontal bars are joined into one stroke. Every frame the run places its glyphs at
// the position the text sprite gives, clips them to the sprite's window, fades each one
// in at its own moment and lays highlight rectangles behind highlighted characters.
// Highlight rectangles of one size and colour share one surface, kept while the run has
// highlights, so a steady frame makes no surface.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "foundation/common/interface.h"
#include "parts/core/geometry/draw_state.h"
#include "parts/sprites/char_property.h"
#include "parts/sprites/sprite_surface.h"
#include "parts/sprites/surface_area.h"

namespace parts::sprites {

// A highlighted range of characters: start, count and the inclusive end, and its colour
// (not clamped).
struct CTextHighlightModel {
  int32_t start = 0;
  int32_t count = 0;
  int32_t end = -1;
  int32_t r = 0, g = 0, b = 0;
  bool operator==(const CTextHighlightModel&) const = default;
};
CTextHighlightModel MakeHighlight(int32_t start, int32_t count, int32_t r, int32_t g, int32_t b);

// Where a w x h rectangle at (gx, gy) shows inside the window `clip` (no window when its
// width or height is below 1): whether it is seen, its output position and the part of
// it seen (empty: the whole). The window's top-left is drawn at the origin (ox, oy).
struct SClipResult {
  bool visible = true;
  int32_t x = 0, y = 0;
  SArea source;
  bool operator==(const SClipResult&) const = default;
};
SClipResult ClipToWindow(int32_t gx, int32_t gy, int32_t w, int32_t h, const SArea& clip, int32_t ox, int32_t oy);

// The largest side of a highlight rectangle's picture.
inline constexpr int32_t kMaxHighlightSide = 4096;

// What a holder's drawing takes from the part's draw state: when it and the holder's own
// placement are as last frame, the holder is not placed again.
struct SPlacementKey {
  float composed[16] = {};
  uint64_t projection = 0;
  float centerX = 0.0f, centerY = 0.0f;
  int32_t alpha = 0, mulColor[3] = {}, addColor[3] = {}, drawFilter = 0, textureFiltering = 0;
  bool show = false;
  const void* clipper = nullptr;
  bool operator==(const SPlacementKey&) const = default;
};
SPlacementKey MakePlacementKey(const core::SDrawState& state);

// A holder and where the last placement put it.
struct CPlacedSurface {
  explicit CPlacedSurface(const SSpriteServices& services) : surface(services) {}

  CSpriteSurface surface;
  SClipResult at;
  int32_t alpha = 255;
  // What its drawable was last given (placed false: nothing yet, or a new picture).
  bool placed = false;
  SClipResult placedAt;
  int32_t placedAlpha = 0;
  // The picture's size (a glyph's from its build; a highlight rectangle's as asked for),
  // and the colour a rectangle's surface was made for.
  int32_t width = 0, height = 0, r = -1, g = -1, b = -1;
  void KeepSize()
  {
    width = surface.GetWidth();
    height = surface.GetHeight();
  }
};

// Which piece of a joined bar a holder shows: the left half of a bar twice as wide, the
// middle third of one three times as wide, or the right half of one twice as wide.
enum class EBarPiece { Left, Middle, Right };
// Binds a width x height surface with the piece; false (holder left as it was) unless both
// sizes are positive and the bar picture is there.
bool CreateBarPiece(CSpriteSurface& holder, const CCharSpriteProperty& property, EBarPiece piece, int32_t width,
                    int32_t height);

class CTextLineSprite {
public:
  explicit CTextLineSprite(const SSpriteServices& services) : m_services(&services) {}
  CTextLineSprite(const CTextLineSprite&) = delete;
  CTextLineSprite& operator=(const CTextLineSprite&) = delete;

  // Builds the run starting at `clock` and moves the clock to its end (not for a line
  // break); the glyphs of the characters the old and new text start with are kept. When every input equals the stored
  // one and the start is the clock, the run stays as it is and only the clock moves.
  void SetText(const std::string& text, const std::string& ruby, bool dashJoin, int32_t msPerChar, int32_t& clock);
  // Builds again with the same inputs and start (after a decoration changed).
  void Reapply();

  struct SSize {
    int32_t width = 0, height = 0;
  };
  // Places glyphs, highlight rectangles and ruby for this frame; (x, y) is the run's
  // top-left, (ox, oy) the sprite's origin offset, `clip` its window, `elapsed` its clock.
  // `sameState`: the part's state draws as in the last placement (SPlacementKey).
  SSize Place(int32_t x, int32_t y, int32_t ox, int32_t oy, const SArea& clip, int32_t elapsed,
              const core::SDrawState& state, bool sameState = false);
  // Highlight rectangles, then glyphs, then ruby glyphs.
  void Draw();
  void SetMipmap(bool on);
  void GetSurfaces(std::vector<CSpriteSurface*>& list);
  // Any holder the last placement showed is hit (glyphs, ruby, highlights).
  bool HitTest(int32_t x, int32_t y, const core::SDrawState& state, bool pixelTest);

  // Destroys the highlight rectangles and removes the ranges.
  void ClearHighlights();
  // Removes the ranges only: the rectangles' surfaces stay for the next placement.
  void ClearHighlightRanges() { m_highlights.clear(); }
  void AddHighlight(const CTextHighlightModel& highlight) { m_highlights.push_back(highlight); }
  const std::vector<CTextHighlightModel>& GetHighlights() const { return m_highlights; }

  bool IsLineBreak() const { return m_text == "\n"; }
  int32_t CharCount() const;
  int32_t GetWidth() const;
  int32_t GetHeight() const;

  const std::string& GetText() const { return m_text; }
  const std::string& GetRubyText() const { return m_rubyText; }
  CTextDecoration& Decoration()
  {
    m_sizeValid = false;
    m_placedValid = false;
    m_glyphsCurrent = false;
    return m_decoration;
  }
  const CTextDecoration& Decoration() const { return m_decoration; }
  CTextDecoration& RubyDecoration()
  {
    m_placedValid = false;
    m_glyphsCurrent = false;
    return m_rubyDecoration;
  }
  const CTextDecoration& RubyDecoration() const { return m_rubyDecoration; }
  int32_t GetPosition() const { return m_position; }
  void SetPosition(int32_t position) { m_position = position; }
  int32_t GetMsPerChar() const { return m_msPerChar; }
  void SetMsPerChar(int32_t ms)
  {
    m_msPerChar = ms;
    m_placedValid = false;
  }
  int32_t GetStartTime() const { return m_startTime; }
  int32_t GetEndTime() const { return m_endTime; }
  bool GetDashJoin() const { return m_dashJoin; }
  size_t GlyphCount() const { return m_glyphs.size(); }
  const CPlacedSurface& Glyph(size_t i) const { return m_glyphs[i]; }
  size_t RubyCount() const { return m_ruby.size(); }
  const CPlacedSurface& RubyGlyph(size_t i) const { return m_ruby[i]; }
  // The highlight rectangles of the last placement.
  size_t RectCount() const { return m_rectsUsed; }
  const CPlacedSurface& Rect(size_t i) const { return m_rects[i]; }

private:
  // Holders stay where they are made (their surfaces are listed by address).
  using Holders = std::deque<CPlacedSurface>;
  void MakeGlyphs(const std::string& text, const CTextDecoration& decoration, bool dashJoin, Holders& out);
  // Places one holder of a w x h picture at (gx, gy) with fade factor f.
  void PlaceOne(CPlacedSurface& holder, int32_t gx, int32_t gy, int32_t w, int32_t h, float f);
  void PlaceRect(int32_t gx, int32_t gy, int32_t w, int32_t h, float f, const CTextHighlightModel& highlight);
  void PlaceRuby(int32_t x, int32_t y);
  // The shared surface of a highlight rectangle (null when none can be made).
  ISurface* RectSurface(int32_t w, int32_t h, const CTextHighlightModel& highlight);
  float Fade(float moment) const;
  void Apply(CPlacedSurface& holder, const core::SDrawState& state, core::SDrawState& scratch) const;

  const SSpriteServices* m_services;  // borrowed
  std::string m_text;
  std::string m_rubyText;
  CTextDecoration m_decoration;
  CTextDecoration m_rubyDecoration;
  Holders m_glyphs;
  // The glyphs were made from m_text with the decorations as they are.
  bool m_glyphsCurrent = false;
  Holders m_ruby;
  Holders m_rects;  // the first m_rectsUsed are this placement's
  size_t m_rectsUsed = 0;
  struct SRectSurface {
    int32_t width, height, r, g, b;
    common::CRef<ISurface> surface;
  };
  std::vector<SRectSurface> m_rectSurfaces;
  std::vector<CTextHighlightModel> m_highlights;
  int32_t m_position = 7;
  bool m_dashJoin = true;
  int32_t m_msPerChar = 0;
  int32_t m_startTime = 0;
  int32_t m_endTime = 0;

  // The placement in progress.
  const core::SDrawState* m_state = nullptr;
  core::SDrawState m_scratch{1, 1};
  SArea m_clip;
  int32_t m_ox = 0, m_oy = 0, m_elapsed = 0;
  bool m_sameState = false;
  // The mipmap setting every holder has been given (none while m_mipmapApplied is false).
  bool m_mipmap = false;
  bool m_mipmapApplied = false;
  // The inputs of the last placement: a frame that repeats them, with the same part state
  // and no fade running, leaves every holder as it is and skips the walk over them.
  struct SPlaceInputs {
    int32_t x = 0, y = 0, ox = 0, oy = 0;
    SArea clip;
    bool operator==(const SPlaceInputs&) const = default;
  };
  bool m_placedValid = false;
  // The last placement found the run wholly above or below the window (no ruby).
  bool m_placedHidden = false;
  SPlaceInputs m_placedInputs;
  std::vector<CTextHighlightModel> m_placedHighlights;
  // The run's size, kept from the glyphs of the last build.
  void UpdateSize() const;
  mutable bool m_sizeValid = false;
  mutable int32_t m_width = 0, m_height = 0;
};

}  // namespace parts::sprites
