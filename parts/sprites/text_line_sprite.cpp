/*
 * Lays out one run of text as a row of glyph holders, with ruby above it and highlight rectangles
 * behind it. SetText builds the holders and advances the caller's clock, Place gives each its
 * position, window cut and faded alpha, and Draw then draws them. Place remembers its inputs and
 * skips work when they are unchanged, so whatever alters the holders must clear m_placedValid. The
 * drawing state it is given is held just for the duration of the call.
 */
#include "parts/sprites/text_line_sprite.h"

#include <algorithm>
#include <cstring>

#include "contracts/graphics/graph.h"
#include "foundation/common/saturate.h"
#include "parts/sprites/glyph_source.h"
#include "parts/sprites/sprite_services.h"
#include "parts/sprites/text_chars.h"

namespace parts::sprites {
namespace {

constexpr std::string_view kBar = "\x81\x5C";  // the horizontal bar

int32_t WidthOf(const CPlacedSurface& p) { return p.width; }
int32_t HeightOf(const CPlacedSurface& p) { return p.height; }

// Sum of the widths plus the spacing between neighbours; 0 without holders.
int64_t RowWidth(const std::deque<CPlacedSurface>& holders, int32_t spacing)
{
  // Without this, size() - 1 would wrap around for an empty row.
  if (holders.empty()) return 0;
  // Widths 10, 12 and 8 with spacing 2 give 34; no spacing follows the last holder.
  int64_t w = int64_t{spacing} * int64_t(holders.size() - 1);
  for (const auto& h : holders) w += WidthOf(h);
  return w;
}

// The part's state with the holder's translation, window cut and alpha.
void StateAt(const CPlacedSurface& h, const core::SDrawState& state, core::SDrawState& scratch)
{
  // Inheriting comes first, as it would overwrite the holder's own values set below.
  scratch.InheritFrom(state);
  scratch.MakeTransformUnique().PushTranslate(static_cast<float>(h.at.x), static_cast<float>(h.at.y));
  scratch.SetAreaX(h.at.source.x);
  scratch.SetAreaY(h.at.source.y);
  scratch.SetAreaWidth(h.at.source.width);
  scratch.SetAreaHeight(h.at.source.height);
  scratch.SetOriginMode(1);
  // The holder's alpha already includes the part's, so it replaces the inherited one.
  scratch.SetAlpha(h.alpha);
}

// The bytes and glyphs of the characters two run texts start with, up to the last of them
// that is no bar when bars join (a bar may join those after it).
void SharedStart(std::string_view a, std::string_view b, bool dashJoin, size_t& bytes, size_t& glyphs)
{
  // With joined bars, "A" and one bar against "A" and two bars keeps just the "A": the lone bar is
  // an ordinary glyph, but in the longer text it becomes the left piece of a joined one.
  bytes = glyphs = 0;
  size_t at = 0, seen = 0;
  while (at < a.size() && at < b.size()) {
    const size_t n = DisplayCharLength(a, at);
    // Lengths and bytes must both match, so a shared lead byte with a different second byte isn't
    // kept.
    if (n != DisplayCharLength(b, at) || a.substr(at, n) != b.substr(at, n)) break;
    const std::string_view c = a.substr(at, n);
    at += n;
    if (c.front() != '\n') ++seen;  // a line feed has no glyph
    // A bar is counted as seen but kept only once a different character follows it in both texts.
    if (!dashJoin || c != kBar) {
      bytes = at;
      glyphs = seen;
    }
  }
}

}  // namespace

// Copies the values that affect drawing, so a later state can be compared with them after the
// original has changed. The projection is represented by its id.
SPlacementKey MakePlacementKey(const core::SDrawState& state)
{
  SPlacementKey k;
  const core::STransformStack& stack = state.GetTransform();
  std::memcpy(k.composed, stack.GetComposed().m, sizeof k.composed);
  k.projection = stack.GetProjection().GetId();
  k.centerX = stack.GetCenterX();
  k.centerY = stack.GetCenterY();
  k.alpha = state.GetAlpha();
  std::copy(state.GetMulColor(), state.GetMulColor() + 3, k.mulColor);
  std::copy(state.GetAddColor(), state.GetAddColor() + 3, k.addColor);
  k.drawFilter = state.GetDrawFilter();
  k.textureFiltering = state.GetTextureFiltering();
  k.show = state.IsShown();
  k.clipper = state.GetClipperDrawable();
  return k;
}

CTextHighlightModel MakeHighlight(int32_t start, int32_t count, int32_t r, int32_t g, int32_t b)
{
  // The end is inclusive: start 3 with count 4 ends at 6. A count of 0 ends before the start and
  // so matches no glyph.
  return {start, count, common::SaturateToInt32(int64_t{start} + count - 1), r, g, b};
}

// Cuts a w by h picture at (gx, gy) to the window `clip`, whose top left corner is shown at (ox,
// oy).
SClipResult ClipToWindow(int32_t gx, int32_t gy, int32_t w, int32_t h, const SArea& clip, int32_t ox, int32_t oy)
{
  SClipResult r;
  r.x = gx;
  r.y = gy;
  // A window without area cuts nothing and moves nothing.
  if (clip.width < 1 || clip.height < 1) return r;
  const int64_t cx = clip.x, cy = clip.y, cr = cx + clip.width, cb = cy + clip.height;
  const int64_t x = gx, y = gy, right = x + w, bottom = y + h;
  // Touching edges share no pixel, so they count as outside.
  if (cr <= x || cb <= y || right <= cx || bottom <= cy) {
    r.visible = false;
    return r;
  }
  // A picture strictly inside the window needs no cut. At gx 90 with width 20 and a window from
  // 100 to 150, the source starts at 10 and is 10 wide.
  if (!(cx < x && cy < y && right < cr && bottom < cb)) {
    r.source.x = common::SaturateToInt32(std::max<int64_t>(cx - x, 0));
    r.source.y = common::SaturateToInt32(std::max<int64_t>(cy - y, 0));
    r.source.width = common::SaturateToInt32(std::min(cr, right) - std::max(cx, x));
    r.source.height = common::SaturateToInt32(std::min(cb, bottom) - std::max(cy, y));
  }
  // Positions are moved from window to screen: with cx 100 and ox 5, x 120 is shown at 25, while a
  // picture cut on the left starts at ox.
  r.x = x >= cx ? common::SaturateToInt32(x - (cx - ox)) : ox;
  r.y = y >= cy ? common::SaturateToInt32(y - (cy - oy)) : oy;
  return r;
}

// Draws a dash several cells long and cuts one cell from it, so neighbouring pieces join without
// the gaps at a dash's ends. With width 24, a middle piece takes columns 24 to 47 of a dash 72
// wide.
bool CreateBarPiece(CSpriteSurface& holder, const CCharSpriteProperty& property, EBarPiece piece, int32_t width,
                    int32_t height)
{
  if (width <= 0 || height <= 0) return false;
  const int64_t factor = piece == EBarPiece::Middle ? 3 : 2;
  // Tested in 64 bits before the narrowing cast below.
  if (width * factor > INT32_MAX) return false;
  ISurfaceFactory* factory = holder.GetServices().factory;
  IGraph* graph = holder.GetServices().graph;
  if (!factory || !graph) return false;
  ISurface* bar = holder.GetServices().Glyphs().CreateDash(property, int(width * factor), height);
  if (!bar) return false;
  ISurface* cut = factory->CreateColorAlphaSurface(width, height, 32);
  bool ok = cut != nullptr;
  if (ok) {
    graph->FillColorAlpha(cut, 0, 0, width, height, 0, 0, 0, 0);
    graph->Copy(cut, 0, 0, bar, piece == EBarPiece::Left ? 0 : width, 0, width, height);
    // The holder is given the surface before the local reference is released.
    holder.SetSurface(cut);
    cut->Release();
  }
  bar->Release();
  return ok;
}

void CTextLineSprite::MakeGlyphs(const std::string& text, const CTextDecoration& decoration, bool dashJoin,
                                 Holders& out)
{
  IGlyphSource& source = m_services->Glyphs();
  const CCharSpriteProperty& property = decoration.property;
  const std::vector<std::string_view> chars = SplitDisplayChars(text);
  for (size_t i = 0; i < chars.size();) {
    size_t bars = 0;
    if (dashJoin)
      while (i + bars < chars.size() && chars[i + bars] == kBar) ++bars;
    // A single bar is drawn as an ordinary glyph.
    if (bars >= 2) {
      int width = 0;
      // Without a width the pieces can't be made, but their holders are still added.
      if (!source.GetWidth(property, kBar, width)) width = 0;
      const int32_t height = CellHeight(property);
      for (size_t k = 0; k < bars; ++k) {
        out.emplace_back(*m_services);
        // Two bars give Left and Right; four give Left, Middle, Middle, Right.
        const EBarPiece piece = k == 0 ? EBarPiece::Left : k + 1 == bars ? EBarPiece::Right : EBarPiece::Middle;
        CreateBarPiece(out.back().surface, property, piece, width, height);
        out.back().KeepSize();
      }
      i += bars;
      continue;
    }
    // A holder is added even if no glyph is found, so a holder's index stays the character's
    // index, which fading and highlights rely on.
    out.emplace_back(*m_services);
    if (ISurface* glyph = source.GetGlyph(property, chars[i])) {
      out.back().surface.SetSurface(glyph);
      out.back().KeepSize();
      glyph->Release();
    }
    ++i;
  }
}

void CTextLineSprite::SetText(const std::string& text, const std::string& ruby, bool dashJoin, int32_t msPerChar,
                              int32_t& clock)
{
  // The start time is compared too, because an earlier run that changes length shifts this one.
  if (text == m_text && ruby == m_rubyText && dashJoin == m_dashJoin && msPerChar == m_msPerChar &&
      m_startTime == clock) {
    if (!IsLineBreak()) clock = m_endTime;  // a run kept as it was still passes its time on
    return;
  }
  // The glyphs of the characters both texts start with stay when the decoration is the
  // one they were made with.
  size_t keptBytes = 0, keptGlyphs = 0;
  if (m_glyphsCurrent && dashJoin == m_dashJoin && ruby.empty() && m_rubyText.empty() && !IsLineBreak())
    SharedStart(m_text, text, dashJoin, keptBytes, keptGlyphs);
  while (m_glyphs.size() > keptGlyphs) m_glyphs.pop_back();
  m_ruby.clear();
  m_sizeValid = false;
  m_mipmapApplied = false;
  m_placedValid = false;
  m_glyphsCurrent = false;
  // A line break has no glyphs and takes no time, so the clock isn't advanced.
  if (text == "\n") {
    m_text = text;
    m_rubyText.clear();
    return;
  }
  // Only the characters after the kept ones are made; keptBytes lies on a character boundary.
  MakeGlyphs(text.substr(keptBytes), m_decoration, dashJoin, m_glyphs);
  MakeGlyphs(ruby, m_rubyDecoration, dashJoin, m_ruby);
  m_glyphsCurrent = true;
  m_text = text;
  m_rubyText = ruby;
  m_dashJoin = dashJoin;
  m_msPerChar = msPerChar;
  m_startTime = clock;
  // Clock 1000 with 50 ms and 4 characters ends at 1200. Line feeds add no time.
  m_endTime = common::SaturateToInt32(int64_t{clock} + int64_t{msPerChar} * CountDisplayChars(text));
  clock = m_endTime;
}

void CTextLineSprite::Reapply()
{
  if (IsLineBreak()) return;
  // Copies are needed, since the members are cleared before SetText receives the texts. The
  // emptied m_text shares no start with the new one, so every glyph is made again.
  const std::string text = m_text, ruby = m_rubyText;
  int32_t clock = m_startTime;
  m_text.clear();
  m_rubyText.clear();
  m_startTime = clock == 0 ? 1 : 0;  // differs from the clock, so the run is built
  SetText(text, ruby, m_dashJoin, m_msPerChar, clock);
}

int32_t CTextLineSprite::CharCount() const { return CountDisplayChars(m_text); }

void CTextLineSprite::UpdateSize() const
{
  if (m_sizeValid) return;
  m_width = common::SaturateToInt32(RowWidth(m_glyphs, m_decoration.charSpacing));
  // The cell height is the minimum, so a run without glyphs still has a height; a taller glyph
  // raises it.
  m_height = CellHeight(m_decoration.property);
  for (const auto& g : m_glyphs) m_height = std::max(m_height, HeightOf(g));
  m_sizeValid = true;
}

int32_t CTextLineSprite::GetWidth() const
{
  UpdateSize();
  return m_width;
}

int32_t CTextLineSprite::GetHeight() const
{
  UpdateSize();
  return m_height;
}

float CTextLineSprite::Fade(float moment) const
{
  if (m_msPerChar < 1) return 1.0f;
  // A glyph takes 200 ms to appear: at 1100, one that starts at 1000 has reached 0.5.
  return std::clamp(static_cast<float>((double(m_elapsed) - double(moment)) * 0.005), 0.0f, 1.0f);
}

void CTextLineSprite::Apply(CPlacedSurface& holder, const core::SDrawState& state, core::SDrawState& scratch) const
{
  if (!holder.surface.HasDrawable()) return;
  if (holder.at.visible) {
    StateAt(holder, state, scratch);
  } else {
    // Already hidden, so there is no state to set again.
    if (!holder.surface.IsShown()) return;
    scratch.InheritFrom(state);
    scratch.SetShown(false);  // hidden by the window until a later placement shows it
  }
  holder.surface.SetDrawState(scratch);
}

// Works only during Place, which sets m_state and the window members.
void CTextLineSprite::PlaceOne(CPlacedSurface& holder, int32_t gx, int32_t gy, int32_t w, int32_t h, float f)
{
  holder.at = ClipToWindow(gx, gy, w, h, m_clip, m_ox, m_oy);
  holder.alpha = core::MultiplyChannel(static_cast<int32_t>(f * 255.0f), m_state->GetAlpha());
  // An unchanged holder is skipped only if the part's state is unchanged as well.
  if (m_sameState && holder.placed && holder.placedAt == holder.at && holder.placedAlpha == holder.alpha) return;
  Apply(holder, *m_state, m_scratch);
  holder.placed = true;
  holder.placedAt = holder.at;
  holder.placedAlpha = holder.alpha;
}

// Returns a surface owned by the cache, one per size and colour, which stays until
// ClearHighlights.
ISurface* CTextLineSprite::RectSurface(int32_t w, int32_t h, const CTextHighlightModel& highlight)
{
  // A rectangle larger than any screen is cut to a side of kMaxHighlightSide: the sizes
  // come from the text's fonts and spacings, which a game's text sets.
  w = std::min(w, kMaxHighlightSide);
  h = std::min(h, kMaxHighlightSide);
  // Clamped before the search, so 300 and 255 find the same entry.
  const int32_t r = std::clamp(highlight.r, 0, 255), g = std::clamp(highlight.g, 0, 255),
                b = std::clamp(highlight.b, 0, 255);
  for (const SRectSurface& k : m_rectSurfaces)
    if (k.width == w && k.height == h && k.r == r && k.g == g && k.b == b) return k.surface.Get();
  ISurfaceFactory* factory = m_services->factory;
  IGraph* graph = m_services->graph;
  if (w <= 0 || h <= 0 || !factory || !graph) return nullptr;
  auto surface = common::CRef<ISurface>::Adopt(factory->CreateColorAlphaSurface(w, h, 32));
  if (!surface) return nullptr;
  // Painted opaque; fading comes from the holder's alpha.
  graph->FillColorAlpha(surface.Get(), 0, 0, w, h, r, g, b, 255);
  m_rectSurfaces.push_back({w, h, r, g, b, surface});
  return surface.Get();
}

void CTextLineSprite::PlaceRect(int32_t gx, int32_t gy, int32_t w, int32_t h, float f,
                                const CTextHighlightModel& highlight)
{
  // Rectangles are reused in order at each placement, and the list grows only when they run out. A
  // new holder hasn't received the mipmap setting yet.
  if (m_rectsUsed == m_rects.size()) {
    m_rects.emplace_back(*m_services);
    m_mipmapApplied = false;
  }
  CPlacedSurface& rect = m_rects[m_rectsUsed++];
  // Compares the size and colour as requested, not as cut by RectSurface, so an oversized
  // rectangle isn't replaced at each placement.
  if (rect.width != w || rect.height != h || rect.r != highlight.r || rect.g != highlight.g || rect.b != highlight.b) {
    if (ISurface* s = RectSurface(w, h, highlight))
      rect.surface.SetSurface(s);
    else
      rect.surface.ReleaseDrawable();
    // Forces PlaceOne to set the state on the new surface even at the same position.
    rect.placed = false;
    rect.width = w;
    rect.height = h;
    rect.r = highlight.r;
    rect.g = highlight.g;
    rect.b = highlight.b;
  }
  PlaceOne(rect, gx, gy, w, h, f);
}

CTextLineSprite::SSize CTextLineSprite::Place(int32_t x, int32_t y, int32_t ox, int32_t oy, const SArea& clip,
                                              int32_t elapsed, const core::SDrawState& state, bool sameState)
{
  const SPlaceInputs inputs{x, y, ox, oy, clip};
  // While the run is fading, the result also depends on the elapsed time, so this shortcut waits
  // until the pace is 0.
  if (sameState && m_placedValid && m_msPerChar < 1 && inputs == m_placedInputs && m_highlights == m_placedHighlights)
    return {GetWidth(), GetHeight()};
  // A run that lies wholly above or below the window, as it did at the last placement,
  // keeps every holder hidden: a window moved sideways or scrolled elsewhere leaves it be.
  const int32_t height = GetHeight();
  // Ruby rules this out because it lies above y and may show when the run itself doesn't.
  const bool hidden = m_ruby.empty() && clip.width >= 1 && clip.height >= 1 &&
                      (int64_t{y} + height <= clip.y || int64_t{y} >= int64_t{clip.y} + clip.height);
  if (hidden && m_placedHidden && m_placedValid && m_msPerChar < 1 && m_highlights == m_placedHighlights)
    return {GetWidth(), height};
  m_state = &state;
  m_sameState = sameState;
  m_clip = clip;
  m_ox = ox;
  m_oy = oy;
  m_elapsed = elapsed;
  m_rectsUsed = 0;
  const int64_t bottom = int64_t{y} + height;
  const int32_t spacing = m_decoration.charSpacing;
  bool allVisible = true;
  int64_t advance = 0;
  for (size_t i = 0; i < m_glyphs.size(); ++i) {
    CPlacedSurface& glyph = m_glyphs[i];
    const int32_t gw = WidthOf(glyph), gh = HeightOf(glyph);
    // Glyphs stand on a common bottom edge: at y 100 with height 30, one 20 high starts at 110.
    const int32_t gx = common::SaturateToInt32(x + advance), gy = common::SaturateToInt32(bottom - gh);
    advance += int64_t{gw} + spacing;
    // With 50 ms per character, the third glyph starts 100 ms after the run.
    const float f = Fade(static_cast<float>(double(i) * m_msPerChar + m_startTime));
    if (f < 1.0f) allVisible = false;
    PlaceOne(glyph, gx, gy, gw, gh, f);
    const int32_t index = static_cast<int32_t>(i);
    // The first matching range wins. Its rectangle includes the spacing, so those of neighbouring
    // glyphs meet.
    for (const CTextHighlightModel& h : m_highlights)
      if (h.start <= index && index <= h.end) {
        PlaceRect(gx, y, common::SaturateToInt32(int64_t{gw} + spacing), height, f, h);
        break;
      }
  }
  // Once all glyphs are opaque, the pace drops to 0 and later calls can return early. This
  // precedes PlaceRuby, so the ruby is at full strength from then on.
  if (allVisible) m_msPerChar = 0;
  PlaceRuby(x, y);
  m_state = nullptr;
  m_placedValid = true;
  m_placedHidden = hidden;
  m_placedInputs = inputs;
  m_placedHighlights = m_highlights;
  return {GetWidth(), height};
}

void CTextLineSprite::PlaceRuby(int32_t x, int32_t y)
{
  if (m_ruby.empty()) return;
  // The run's time is shared evenly among the ruby glyphs: 1000 to 1200 with two of them gives 100
  // ms each.
  const double perChar = double(int64_t{m_endTime} - m_startTime) / double(m_ruby.size());
  const int64_t textWidth = RowWidth(m_glyphs, m_decoration.charSpacing);
  const int64_t rubyWidth = RowWidth(m_ruby, m_rubyDecoration.charSpacing);
  // Centres the ruby: text 60 wide with ruby 40 wide starts at x + 10, and wider ruby starts left
  // of x.
  double pen = double(x) + double(textWidth - rubyWidth) * 0.5;
  for (size_t j = 0; j < m_ruby.size(); ++j) {
    CPlacedSurface& glyph = m_ruby[j];
    const int32_t gw = WidthOf(glyph), gh = HeightOf(glyph);
    const int32_t gx = common::SaturateToInt32(static_cast<int64_t>(pen)),
                  gy = common::SaturateToInt32(int64_t{y} - gh);
    pen += double(m_rubyDecoration.charSpacing) + gw;
    PlaceOne(glyph, gx, gy, gw, gh, Fade(static_cast<float>(double(j) * perChar + m_startTime)));
  }
}

void CTextLineSprite::Draw()
{
  // Rectangles go first, behind the text. Those past m_rectsUsed are left over from an earlier
  // placement.
  for (size_t i = 0; i < m_rectsUsed; ++i) m_rects[i].surface.Draw();
  for (auto& g : m_glyphs) g.surface.Draw();
  for (auto& g : m_ruby) g.surface.Draw();
}

void CTextLineSprite::SetMipmap(bool on)
{
  // The holders keep it for the drawables they make later; only new holders need it again.
  if (m_mipmapApplied && m_mipmap == on) return;
  m_mipmap = on;
  m_mipmapApplied = true;
  // Includes rectangles not in use, which a later placement may take up again.
  for (auto* list : {&m_glyphs, &m_ruby, &m_rects})
    for (auto& g : *list) g.surface.SetMipmap(on);
}

// The pointers stay valid until SetText or ClearHighlights drops their holders.
void CTextLineSprite::GetSurfaces(std::vector<CSpriteSurface*>& list)
{
  m_placedValid = false;  // the holders may change outside
  for (auto& g : m_glyphs) list.push_back(&g.surface);
  for (auto& g : m_ruby) list.push_back(&g.surface);
  for (size_t i = 0; i < m_rectsUsed; ++i) list.push_back(&m_rects[i].surface);
}

bool CTextLineSprite::HitTest(int32_t x, int32_t y, const core::SDrawState& state, bool pixelTest)
{
  auto hit = [&](CPlacedSurface& h) {
    // Uses the position and cut from the last Place, combined with the state given here.
    if (!h.at.visible || !h.surface.HasDrawable()) return false;
    StateAt(h, state, m_scratch);
    return h.surface.HitTest(x, y, m_scratch, pixelTest);
  };
  for (auto& g : m_glyphs)
    if (hit(g)) return true;
  for (auto& g : m_ruby)
    if (hit(g)) return true;
  for (size_t i = 0; i < m_rectsUsed; ++i)
    if (hit(m_rects[i])) return true;
  return false;
}

void CTextLineSprite::ClearHighlights()
{
  // Without ranges or rectangles the placement stays as it was.
  if (m_highlights.empty() && m_rects.empty() && m_rectSurfaces.empty()) return;
  // Makes the next Place run in full.
  m_placedValid = false;
  m_highlights.clear();
  m_rects.clear();
  m_rectSurfaces.clear();
  // Draw and HitTest index m_rects up to this count, so it must fall with the list.
  m_rectsUsed = 0;
}

}  // namespace parts::sprites
