// The text sprite's settings and its per-frame layout of the runs.
#include "parts/sprites/text_sprite.h"

#include <algorithm>
#include <utility>

#include "foundation/common/saturate.h"
#include "parts/core/geometry/draw_state.h"
#include "parts/core/geometry/part_geometry.h"
#include "parts/sprites/sprite_services.h"

namespace parts::sprites {
namespace {

// The row's horizontal shift for a run position: centre, right or none.
int64_t HorizontalShift(int32_t position, int64_t textWidth, int64_t rowWidth)
{
  // Positions run 1 to 9 in rows of three, so the column picks the shift. With a text 300 wide and
  // a row 100 wide, the centre shift is 100 and the right shift 200.
  switch (position) {
  case 2:
  case 5:
  case 8: return static_cast<int64_t>(double(textWidth - rowWidth) * 0.5);
  case 3:
  case 6:
  case 9: return textWidth - rowWidth;
  default: return 0;
  }
}

// The run's vertical shift inside its row: middle, bottom or top.
int64_t VerticalShift(int32_t position, int64_t rowHeight, int64_t runHeight)
{
  // A run 20 high in a row 40 high moves down 10 for the middle and 20 for the bottom.
  if (position >= 4 && position <= 6) return static_cast<int64_t>(double(rowHeight - runHeight) * 0.5);
  if (position >= 7 && position <= 9) return rowHeight - runHeight;
  return 0;
}

}  // namespace

CTextSprite::CTextSprite(const SSpriteServices& services) : m_services(&services)
{
  m_rubyDecoration.property.fontSize = 10;
}
CTextSprite::~CTextSprite() = default;

void CTextSprite::Report(const std::string& text) const { m_services->Report(text); }

void CTextSprite::SetText(const std::string& text)
{
  if (text == m_text) return;
  // The runs the change left as they were are kept, so an edit builds only what it changed.
  if (!ResumeRuns(text)) {
    // The old runs are set aside rather than destroyed, so BuildRuns can take over those still of
    // the same kind. The new text must be stored first, because the runs are made from m_text.
    Runs previous;
    previous.swap(m_runs);
    m_text = text;
    BuildRuns(previous);
  }
  m_updated = true;
}

void CTextSprite::BuildText(const std::string& text)
{
  // With no previous runs to take from, every run is made anew, which is what a changed decoration
  // or setting needs.
  Runs none;
  m_runs.clear();
  m_text += text;
  BuildRuns(none);
  m_updated = true;
}

void CTextSprite::RebuildText()
{
  std::string text;
  // BuildText appends to m_text, so it has to be empty here or the text would be doubled.
  text.swap(m_text);
  BuildText(text);
}

void CTextSprite::RemoveFirstLine()
{
  // A byte search is enough: in code page 932 a trail byte is never a line feed. "ab\ncd" becomes
  // "cd".
  const size_t at = m_text.find('\n');
  if (at == std::string::npos) return;
  std::string rest = m_text.substr(at + 1);
  m_text.clear();
  BuildText(rest);
}

void CTextSprite::SetSurfaceArea(int32_t x, int32_t y, int32_t width, int32_t height)
{
  // Zero is accepted; with width and height both zero, Layout shows the whole text. No rebuild is
  // needed, since Layout reads the area each time.
  if (x < 0 || y < 0 || width < 0 || height < 0) return;
  const SArea area{x, y, width, height};
  if (area == m_area) return;
  m_area = area;
  m_updated = true;
}

void CTextSprite::ReplaceDecoration(const CTextDecoration& decoration)
{
  if (decoration.Equals(m_decoration)) return;
  m_decoration = decoration;
  RebuildText();
}

void CTextSprite::SetCharProperty(const CCharSpriteProperty& property)
{
  CTextDecoration d = m_decoration;
  d.property = property;
  ReplaceDecoration(d);
}

void CTextSprite::SetRubyCharProperty(const CCharSpriteProperty& property)
{
  if (property.Equals(m_rubyDecoration.property)) return;
  m_rubyDecoration.property = property;
  RebuildText();
}

void CTextSprite::SetFontType(int32_t type)
{
  // The font setters change a copy and pass it on. Changing m_decoration directly would make the
  // comparison in ReplaceDecoration find no difference and skip the rebuild.
  CCharSpriteProperty p = m_decoration.property;
  p.fontType = type;
  SetCharProperty(p);
}

void CTextSprite::SetFontSize(int32_t size)
{
  CCharSpriteProperty p = m_decoration.property;
  p.fontSize = size;
  SetCharProperty(p);
}

void CTextSprite::SetFontColor(int32_t r, int32_t g, int32_t b)
{
  CCharSpriteProperty p = m_decoration.property;
  p.SetColor(r, g, b);
  SetCharProperty(p);
}

void CTextSprite::SetFontEdgeColor(int32_t r, int32_t g, int32_t b)
{
  CCharSpriteProperty p = m_decoration.property;
  p.SetEdgeColor(r, g, b);
  SetCharProperty(p);
}

void CTextSprite::SetFontWeight(float weight)
{
  CCharSpriteProperty p = m_decoration.property;
  p.weight = weight;
  SetCharProperty(p);
}

void CTextSprite::SetFontEdge(float edge)
{
  CCharSpriteProperty p = m_decoration.property;
  p.edge = edge;
  SetCharProperty(p);
}

void CTextSprite::SetCharSpacing(int32_t spacing)
{
  CTextDecoration d = m_decoration;
  d.charSpacing = spacing;
  ReplaceDecoration(d);
}

void CTextSprite::SetLineSpacing(int32_t spacing)
{
  CTextDecoration d = m_decoration;
  d.lineSpacing = spacing;
  ReplaceDecoration(d);
}

void CTextSprite::SetRubyCharSpacing(int32_t spacing)
{
  if (spacing == m_rubyDecoration.charSpacing) return;
  m_rubyDecoration.charSpacing = spacing;
  m_updated = true;
}

void CTextSprite::SetShowLineBreaks(bool on)
{
  if (on == m_showLineBreaks) return;
  m_showLineBreaks = on;
  RebuildText();
}

void CTextSprite::SetTagProcessing(bool on)
{
  if (on == m_tagProcessing) return;
  m_tagProcessing = on;
  RebuildText();
}

void CTextSprite::SetDashJoin(bool on)
{
  if (on == m_dashJoin) return;
  m_dashJoin = on;
  RebuildText();
}

void CTextSprite::SetTextPosition(int32_t position)
{
  if (position == m_position) return;
  m_position = position;
  RebuildText();
}

void CTextSprite::SetMsPerChar(int32_t ms)
{
  if (ms == m_msPerChar) return;
  m_msPerChar = ms;
  m_updated = true;
}

// The sum is made in 64 bits, so a clock near the 32-bit limit stays there instead of overflowing.
void CTextSprite::AddTime(int32_t elapsedMs) { m_elapsed = common::SaturateToInt32(int64_t{m_elapsed} + elapsedMs); }

void CTextSprite::AddHighlight(int32_t start, int32_t count, int32_t r, int32_t g, int32_t b)
{
  m_highlights.push_back(MakeHighlight(start, count, r, g, b));
  m_updated = true;
}

void CTextSprite::ClearHighlight()
{
  m_highlights.clear();
  // Runs get ranges and rectangles only from a layout with highlights.
  if (m_runsHighlighted)
    for (auto& run : m_runs) run->ClearHighlights();
  m_runsHighlighted = false;
  m_updated = true;
}

void CTextSprite::CompleteDisplay()
{
  // Only the runs are changed; m_msPerChar keeps its value for the next rebuild.
  for (auto& run : m_runs) run->SetMsPerChar(0);
}

bool CTextSprite::IsDisplayComplete() const
{
  // Judged by the runs' speeds, not by the clock; a sprite without runs counts as complete.
  return std::none_of(m_runs.begin(), m_runs.end(), [](const auto& run) { return run->GetMsPerChar() > 0; });
}

const std::vector<CDecoratedText>& CTextSprite::GetDecoratedTexts()
{
  // The list is a member, so the returned reference stays valid, but the next call overwrites what
  // it shows.
  m_decoratedTexts.assign(1, CDecoratedText{});
  m_decoratedTexts[0].decoration = m_decoration;
  m_decoratedTexts[0].text = m_text;
  return m_decoratedTexts;
}

CTextSprite::SExtent CTextSprite::GetTextExtent() const
{
  // Runs of 30 and 50 in one row, all 20 high, a break of the same height with line spacing 4,
  // then a run of 60 give a width of 80 and a height of 20 + 4 + 20 = 44.
  int64_t width = 0, height = 0, rowWidth = 0, rowHeight = 0;
  for (const auto& run : m_runs) {
    if (run->IsLineBreak()) {
      width = std::max(width, rowWidth);
      // An empty row takes the height of its line break. as_const picks the const Decoration();
      // the other one would drop the run's kept size and placement on a mere query.
      height += std::max<int64_t>(rowHeight, run->GetHeight()) + std::as_const(*run).Decoration().lineSpacing;
      rowWidth = rowHeight = 0;
    } else {
      rowWidth += run->GetWidth();
      rowHeight = std::max<int64_t>(rowHeight, run->GetHeight());
    }
  }
  width = std::max(width, rowWidth);
  // The last row has no break to close it, so it is added here. A text that ends in a line break
  // gets one more row of that break's height.
  if (rowHeight > 0)
    height += rowHeight;
  else if (!m_runs.empty() && m_runs.back()->IsLineBreak())
    height += m_runs.back()->GetHeight();
  return {common::SaturateToInt32(width), common::SaturateToInt32(height)};
}

int32_t CTextSprite::GetWidth() const
{
  const int32_t w = GetTextExtent().width;
  // The area only limits the width: a text 120 wide in an area 200 wide still gives 120.
  return m_area.width > 0 && m_area.height > 0 ? std::min(w, m_area.width) : w;
}

int32_t CTextSprite::GetHeight() const
{
  const int32_t h = GetTextExtent().height;
  return m_area.width > 0 && m_area.height > 0 ? std::min(h, m_area.height) : h;
}

// Turns the whole-text ranges into ranges counted from each run's first character. Runs of 5 and 4
// characters with a highlight on 3 to 6 get start 3, count 2 and start 0, count 2. Line breaks
// take up no index.
void CTextSprite::DistributeHighlights()
{
  if (!m_highlights.empty()) m_runsHighlighted = true;
  int64_t first = 0;
  for (auto& run : m_runs) {
    run->ClearHighlightRanges();
    if (run->IsLineBreak()) continue;
    const int64_t n = static_cast<int64_t>(run->GlyphCount()), last = first + n;
    for (const CTextHighlightModel& h : m_highlights) {
      const int64_t s = h.start, e = h.end;
      // `last` is one past the run's final character, so a range that merely touches it passes
      // this test; the count then comes out as zero and the range is dropped below.
      if (!((s <= first && first <= e) || (s <= last && last <= e) || (first <= s && e <= last))) continue;
      const int64_t start = std::max(s, first), count = std::min(last, e + 1) - start;
      if (count > 0)
        run->AddHighlight(
            MakeHighlight(common::SaturateToInt32(start - first), common::SaturateToInt32(count), h.r, h.g, h.b));
    }
    first = last;
  }
}

void CTextSprite::Layout(const core::SDrawState& state)
{
  // The whole text is measured first because centred and right-aligned rows are shifted against
  // its widest row. The highlights must reach the runs before Place, which lays their rectangles.
  const SExtent text = GetTextExtent();
  DistributeHighlights();
  SArea visible{0, 0, text.width, text.height};
  if (m_area.width > 0 || m_area.height > 0) {
    visible.x = std::max(m_area.x, 0);
    visible.y = std::max(m_area.y, 0);
    // The window is cut at the end of the text: x 30 and width 80 on a text 100 wide leave 70.
    visible.width = int64_t{visible.x} + m_area.width > text.width
                        ? common::SaturateToInt32(int64_t{text.width} - visible.x)
                        : m_area.width;
    visible.height = int64_t{visible.y} + m_area.height > text.height
                         ? common::SaturateToInt32(int64_t{text.height} - visible.y)
                         : m_area.height;
  }
  // The origin is taken from the visible part, not the whole text. The clip is moved by the same
  // offset, so it shares the coordinates of the pen below.
  const core::SOriginOffset o = core::GetOriginOffset(state.GetOriginMode(), visible.width, visible.height);
  const SArea clip{common::SaturateToInt32(int64_t{m_area.x} + o.x), common::SaturateToInt32(int64_t{m_area.y} + o.y),
                   m_area.width, m_area.height};
  const SPlacementKey key = MakePlacementKey(state);
  // The first layout has nothing to compare with, so m_placed keeps it from counting as a repeat.
  // A repeat lets the runs leave their holders as they are.
  const bool sameState = m_placed && key == m_placedWith;
  m_placedWith = key;
  m_placed = true;
  int64_t penX = o.x, penY = o.y, rowWidth = 0, rowHeight = 0;
  bool rowStart = true;
  for (size_t k = 0; k < m_runs.size(); ++k) {
    CTextLineSprite& run = *m_runs[k];
    if (rowStart) {
      rowWidth = rowHeight = 0;
      // A run's shift depends on its whole row, so the row is measured ahead, up to its line
      // break. The break adds its height but not its width, as in GetTextExtent.
      for (size_t j = k; j < m_runs.size(); ++j) {
        rowHeight = std::max<int64_t>(rowHeight, m_runs[j]->GetHeight());
        if (m_runs[j]->IsLineBreak()) break;
        rowWidth += m_runs[j]->GetWidth();
      }
      rowStart = false;
    }
    const int64_t runHeight = run.GetHeight();
    const int64_t x = penX + HorizontalShift(run.GetPosition(), text.width, rowWidth);
    const int64_t y = penY + VerticalShift(run.GetPosition(), rowHeight, runHeight);
    const CTextLineSprite::SSize size =
        run.Place(common::SaturateToInt32(x), common::SaturateToInt32(y), o.x, o.y, clip, m_elapsed, state, sameState);
    if (run.IsLineBreak()) {
      penX = o.x;
      // rowHeight already includes the line break's own height, so the pen goes down by the same
      // amount GetTextExtent counts for the row.
      penY += int64_t{std::as_const(run).Decoration().lineSpacing} + rowHeight;
      rowStart = true;
    } else {
      penX += size.width;
    }
  }
  // Kept for HitTest, which tests against this size when no pixel test is asked for.
  m_visibleWidth = visible.width;
  m_visibleHeight = visible.height;
}

// Draw only draws what was placed here, so the state has to be set before drawing.
void CTextSprite::SetDrawState(const core::SDrawState& state) { Layout(state); }

void CTextSprite::Draw()
{
  for (auto& run : m_runs) run->Draw();
}

void CTextSprite::SetMipmap(bool on)
{
  for (auto& run : m_runs) run->SetMipmap(on);
}

void CTextSprite::GetSurfaces(std::vector<CSpriteSurface*>& list)
{
  for (auto& run : m_runs) run->GetSurfaces(list);
}

bool CTextSprite::HitTest(int32_t x, int32_t y, const core::SDrawState& state, bool pixelTest)
{
  const core::SDrawState copy(state);
  // Laid out again with the given state, so that the glyph positions and the visible size belong
  // to the state being tested.
  Layout(copy);
  // Without the pixel test the whole visible rectangle counts, gaps between characters included;
  // with it, the first run that is hit ends the search.
  if (!pixelTest) return core::HitTestProjectedRect(x, y, copy, m_visibleWidth, m_visibleHeight);
  for (auto& run : m_runs)
    if (run->HitTest(x, y, copy, true)) return true;
  return false;
}

}  // namespace parts::sprites
