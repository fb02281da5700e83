/*
 * Runs an editable text box of several lines, made of a background, a text, a caret and two scroll
 * bars as child parts. Key events change m_editor, and SyncModel copies a new text into the model
 * at once. Rebuild refreshes the pictures, measures the text and sizes the bars; Layout places the
 * parts, takes typed text, scrolls to the caret and fills the text sprite from the editor. The
 * bars hold the live scroll positions, which Layout copies to the model. RaiseChanged reports a
 * text that differs from the last one reported.
 */
#include "parts/controls/multi_text_box_view.h"

#include <algorithm>

#include "foundation/common/saturate.h"
#include "foundation/common/sjis.h"
#include "foundation/desktop/clipboard.h"
#include "parts/controls/control_face.h"
#include "parts/controls/control_keys.h"
#include "parts/controls/control_services.h"
#include "parts/controls/multi_line_edit.h"
#include "parts/controls/text_entry_parts.h"
#include "parts/core/geometry/draw_state.h"
#include "parts/sprites/glyph_source.h"
#include "parts/sprites/text_chars.h"
#include "parts/sprites/text_difference.h"

namespace parts::controls {
namespace {

constexpr int32_t kMultiBlinkPeriodMs = 1000;
constexpr int32_t kMultiBlinkOnMs = 500;

int32_t ChildWidth(const core::CGUIComponent& child) { return child.GetView() ? child.GetView()->GetWidth(1) : 0; }

int32_t ChildHeight(const core::CGUIComponent& child) { return child.GetView() ? child.GetView()->GetHeight(1) : 0; }

}  // namespace

CGUIMultiTextBoxView::CGUIMultiTextBoxView(core::CGUIComponent& part)
    : TModelView(part, kMultiTextBoxViewType, {core::kScroll, core::kChangedFlg, core::kSelected}),
      m_background(CreateChild()),
      m_text(CreateChild()),
      m_caret(CreateChild()),
      m_vbar(CreateChild()),
      m_hbar(CreateChild())
{
  // Made directly: the bars must exist whatever view makers are installed.
  m_vbar.AdoptView(new CGUIScrollbarView(m_vbar, true));
  m_hbar.AdoptView(new CGUIScrollbarView(m_hbar, false));
}

CGUIScrollbarView& CGUIMultiTextBoxView::GetVScrollbar() const
{
  // The children are made scroll bars with the box; nothing changes their views after.
  return *static_cast<CGUIScrollbarView*>(m_vbar.GetView());
}

CGUIScrollbarView& CGUIMultiTextBoxView::GetHScrollbar() const
{
  return *static_cast<CGUIScrollbarView*>(m_hbar.GetView());
}

int32_t CGUIMultiTextBoxView::GetCellHeight() const { return sprites::CellHeight(m_model.GetCharProperty()); }

int32_t CGUIMultiTextBoxView::GetLineHeight() const
{
  return common::SaturateToInt32(int64_t{GetCellHeight()} + m_model.GetLineSpacing());
}

sprites::IGlyphSource& CGUIMultiTextBoxView::Glyphs() const { return sprites::GlyphsOf(SpriteServices()); }

// What cached widths depend on: another font, character spacing or glyph source makes the caret
// place and the measured lines stale. Line spacing is left out because heights are worked out
// afresh from line counts.
CGUIMultiTextBoxView::SMeasureKey CGUIMultiTextBoxView::GetMeasureKey() const
{
  return {m_model.GetCharProperty(), m_model.GetCharSpacing(), &Glyphs()};
}

SLineMetrics CGUIMultiTextBoxView::GetMetrics() const
{
  SLineMetrics metrics;
  metrics.spacing = m_model.GetCharSpacing();
  // The lambda holds its own copy of the font but only a pointer to the glyph source, so the
  // metrics must not outlive that source. A character whose width cannot be had counts as 0.
  metrics.glyphWidth = [font = m_model.GetCharProperty(), glyphs = &Glyphs()](std::string_view character) {
    int width = 0;
    return glyphs->GetWidth(font, character, width) ? static_cast<int32_t>(width) : 0;
  };
  return metrics;
}

// What the padding and the vertical bar leave of the background: 256 wide with padding 3 on each
// side and a bar of 16 gives 234. The result can be negative, for instance before the background
// has a view.
int32_t CGUIMultiTextBoxView::GetVisibleWidth() const
{
  const auto& p = m_model.GetPadding();
  return common::SaturateToInt32(int64_t{ChildWidth(m_background)} - p[2] - p[3] - m_vw);
}

int32_t CGUIMultiTextBoxView::GetVisibleHeight() const
{
  const auto& p = m_model.GetPadding();
  return common::SaturateToInt32(int64_t{ChildHeight(m_background)} - p[0] - p[1] - m_hh);
}

CGUIMultiTextBoxView::SRect CGUIMultiTextBoxView::GetVisibleRect() const
{
  const auto& p = m_model.GetPadding();
  SRect r{};
  r.left = int64_t{m_ox} + p[2];
  r.top = int64_t{m_oy} + p[0];
  r.right = r.left + GetVisibleWidth();
  r.bottom = r.top + GetVisibleHeight();
  return r;
}

// The result is relative to the layout origin; callers add m_ox and m_oy. Only the number of lines
// above and the x within the line are cached, while padding, line height and scrolling are applied
// on every call. With padding 3, two line feeds before the caret, line height 20 and scroll
// position 10, y is 3 + 40 - 10 = 33.
void CGUIMultiTextBoxView::GetCaretPosition(int32_t& x, int32_t& y) const
{
  const SMeasureKey key = GetMeasureKey();
  if (!m_caretPlace || m_caretPlace->revision != m_editRevision || !(m_caretPlace->key == key)) {
    const std::string& before = m_editor.GetBefore();
    const std::string& after = m_editor.GetAfter();
    const bool atLineEnd = after.empty() || after.front() == '\n';
    const size_t lineFeed = before.rfind('\n');
    const std::string_view line =
        lineFeed == std::string::npos ? std::string_view(before) : std::string_view(before).substr(lineFeed + 1);
    const SLineMetrics metrics = GetMetrics();
    int64_t lineX = MeasureLine(metrics, line, false);
    // No character follows at a line's end, so the spacing after the last one is dropped.
    if (atLineEnd) lineX -= metrics.spacing;
    m_caretPlace = SCaretPlace{m_editRevision, key, CountLineFeeds(before), lineX};
  }
  const auto& p = m_model.GetPadding();
  x = common::SaturateToInt32(int64_t{p[2]} + m_caretPlace->lineX - GetHScrollbar().GetModel().GetScrollPosition());
  y = common::SaturateToInt32(int64_t{p[0]} + m_caretPlace->lines * GetLineHeight() -
                              GetVScrollbar().GetModel().GetScrollPosition());
}

void CGUIMultiTextBoxView::MeasureLines(const SLineMetrics& metrics, std::string_view text, size_t from,
                                        std::vector<size_t>& starts, std::vector<int64_t>& widths)
{
  // The bound is <= so that a text ending in a line feed yields its last, empty line: "ab\n" gives
  // lines starting at 0 and 3.
  for (size_t start = from; start <= text.size();) {
    const size_t end = std::min(text.find('\n', start), text.size());
    starts.push_back(start);
    widths.push_back(MeasureLine(metrics, text.substr(start, end - start), false));
    start = end + 1;
  }
}

void CGUIMultiTextBoxView::ExtentOfLines(const std::vector<int64_t>& widths, int32_t spacing, int32_t& width,
                                         int32_t& height) const
{
  const int64_t widest = widths.empty() ? 0 : *std::max_element(widths.begin(), widths.end());
  // A widest line measured as 30 with spacing 2 is 28 wide without its trailing gap. Three lines
  // of cell height 16 and line spacing 4 make 3 * 20 - 4 = 56, as no gap follows the last line.
  width = common::SaturateToInt32(widest - spacing);
  height = common::SaturateToInt32(static_cast<int64_t>(widths.size()) * GetLineHeight() - m_model.GetLineSpacing());
}

void CGUIMultiTextBoxView::MeasureTextExtent(const std::string& text, int32_t& width, int32_t& height) const
{
  width = height = 0;
  if (text.empty()) return;
  const SLineMetrics metrics = GetMetrics();
  std::vector<size_t> starts;
  std::vector<int64_t> widths;
  MeasureLines(metrics, text, 0, starts, widths);
  ExtentOfLines(widths, metrics.spacing, width, height);
}

// Keeps the lines of the last text, so an edit measures only from the line where the two texts
// first differ. If "ab\ncd\nef" (starts 0, 3, 6) becomes "ab\ncX\nef", same is 4, the first start
// past it has index 2, kept becomes 1 and measuring resumes at byte 3. An empty text returns early
// and leaves the cache, which still fits the text stored with it.
void CGUIMultiTextBoxView::MeasureModelText(int32_t& width, int32_t& height)
{
  width = height = 0;
  const std::string& text = m_model.GetText();
  if (text.empty()) return;
  const SLineMetrics metrics = GetMetrics();
  const SMeasureKey key = GetMeasureKey();
  if (!m_measured || !(m_measured->key == key)) m_measured = SMeasuredLines{{}, {}, {}, key};
  // The lines that end before the first changed byte keep their starts and widths.
  const size_t same = sprites::SharedPrefixLength(m_measured->text, text);
  std::vector<size_t>& starts = m_measured->starts;
  // The first line starting after `same` ends after it too; so does the one before it.
  size_t kept = static_cast<size_t>(std::upper_bound(starts.begin(), starts.end(), same) - starts.begin());
  kept = kept > 0 ? kept - 1 : 0;
  // Read before the resize below drops this entry; with nothing cached, measuring starts at 0.
  const size_t from = kept < starts.size() ? starts[kept] : 0;
  starts.resize(kept);
  m_measured->widths.resize(kept);
  MeasureLines(metrics, text, from, starts, m_measured->widths);
  m_measured->text = text;
  ExtentOfLines(m_measured->widths, metrics.spacing, width, height);
}

// x and y are relative to the text area's corner, so the walk starts at minus the scroll
// positions. On the clicked line it stops before the first character whose left edge plus a
// quarter cell reaches x. With cell height 16, glyphs 8 wide and no spacing or scrolling, x = 11
// stops before the second character (8 + 4 >= 11) and x = 13 before the third. A click below the
// last line runs on to the end of the text.
void CGUIMultiTextBoxView::PlaceCaretAt(int32_t x, int32_t y)
{
  std::string rest = m_editor.GetText();
  std::string before;
  const SLineMetrics metrics = GetMetrics();
  const int64_t q = GetCellHeight() / 4;
  const int64_t hp = GetHScrollbar().GetModel().GetScrollPosition();
  int64_t lineBottom = int64_t{GetLineHeight()} + q - GetVScrollbar().GetModel().GetScrollPosition();
  int64_t runX = -hp;
  size_t at = 0;
  while (at < rest.size()) {
    if (q + runX >= x && lineBottom >= y) break;
    const size_t length = sprites::DisplayCharLength(rest, at);
    if (rest[at] == '\n') {
      if (lineBottom >= y) break;  // the caret stops at the end of the clicked line
      lineBottom += GetLineHeight();
      runX = -hp;
    } else {
      runX += (metrics.glyphWidth ? metrics.glyphWidth(std::string_view(rest).substr(at, length)) : 0) +
              int64_t{metrics.spacing};
    }
    at += length;
  }
  Edit().Split(rest.substr(0, at), rest.substr(at));
}

// Moves each bar by just the distance the caret sticks out, and not at all when it is inside. With
// the right edge at 210 and the caret at 215 the position grows by 6, as the caret counts as one
// pixel wide; vertically the whole cell has to fit.
void CGUIMultiTextBoxView::ScrollToCaret()
{
  const int32_t cell = GetCellHeight();
  if (cell < 2) return;
  int32_t cx = 0, cy = 0;
  GetCaretPosition(cx, cy);
  const SRect r = GetVisibleRect();
  const int64_t c = int64_t{cx} + m_ox;
  const int64_t y = int64_t{cy} + m_oy;
  CGUIScrollbarModel& h = GetHScrollbar().GetModel();
  CGUIScrollbarModel& v = GetVScrollbar().GetModel();
  if (r.left > c)
    h.SetScrollPosition(common::SaturateToInt32(h.GetScrollPosition() - (r.left - c)));
  else if (r.right < c + 1)
    h.SetScrollPosition(common::SaturateToInt32(h.GetScrollPosition() + (c + 1 - r.right)));
  if (r.top > y)
    v.SetScrollPosition(common::SaturateToInt32(v.GetScrollPosition() - (r.top - y)));
  else if (r.bottom < y + cell)
    v.SetScrollPosition(common::SaturateToInt32(v.GetScrollPosition() + (y + cell - r.bottom)));
}

void CGUIMultiTextBoxView::GetSize(int32_t& width, int32_t& height) const
{
  width = m_model.GetWidth();
  height = m_model.GetHeight();
}

void CGUIMultiTextBoxView::Update(int32_t elapsedMs, bool skip, const core::SDrawState& state, float& offsetX,
                                  float& offsetY)
{
  // Only the clock's place in the blink period matters.
  m_blinkMs = static_cast<int32_t>((int64_t{m_blinkMs} + std::max(elapsedMs, 0)) % kMultiBlinkPeriodMs);
  m_shown = state.IsShown();
  CControlView::Update(elapsedMs, skip, state, offsetX, offsetY);
}

int32_t CGUIMultiTextBoxView::BarThickness(const std::string& barCGName, bool vertical) const
{
  int32_t w = 0, h = 0;
  GetCGSize(SpriteServices(), barCGName + common::SJIS("／背景"), w, h);
  const int32_t size = vertical ? w : h;
  return size != 0 ? size : kDefaultBarThickness;
}

void CGUIMultiTextBoxView::SizeBars(int32_t textWidth, int32_t textHeight)
{
  const int64_t w = m_model.GetWidth();
  const int64_t h = m_model.GetHeight();
  const auto& p = m_model.GetPadding();
  GetVScrollbar().GetModel().SetCGName(m_model.GetVScrollCGName());
  GetHScrollbar().GetModel().SetCGName(m_model.GetHScrollCGName());
  // Both thicknesses are settled before either bar is sized, since each bar's length stops short
  // of the other. In a 256 by 256 box with bars of 16 and padding 3, each bar is 240 long with 234
  // visible; a hidden bar counts as 0 and frees its strip.
  m_vw = m_model.IsVScrollShown() ? BarThickness(m_model.GetVScrollCGName(), true) : 0;
  m_hh = m_model.IsHScrollShown() ? BarThickness(m_model.GetHScrollCGName(), false) : 0;
  const auto size = [](core::CGUIComponent& part, CGUIScrollbarModel& bar, bool shown, int32_t thickness,
                       int64_t length, int32_t total, int64_t visible) {
    part.GetModel().Set(&core::SModelData::show, shown);
    bar.SetLength(common::SaturateToInt32(length));
    bar.SetWidth(thickness);
    bar.SetPrevSize(thickness);
    bar.SetNextSize(thickness);
    bar.SetTotal(total);
    bar.SetVisible(common::SaturateToInt32(visible));
  };
  size(m_vbar, GetVScrollbar().GetModel(), m_model.IsVScrollShown(), m_vw, h - m_hh, textHeight,
       h - p[0] - p[1] - m_hh);
  size(m_hbar, GetHScrollbar().GetModel(), m_model.IsHScrollShown(), m_hh, w - m_vw, textWidth, w - p[3] - p[2] - m_vw);
}

void CGUIMultiTextBoxView::Rebuild()
{
  // Cleared first, so a change made from here on marks the model again and is not lost.
  m_model.SetChanged(false);
  if (sprites::CTextSprite* text = TextSpriteSlot(m_text)) {
    // Settings are handed over only when they differ. The text itself is set in Layout, from the
    // editor.
    if (!text->GetCharProperty().Equals(m_model.GetCharProperty())) text->SetCharProperty(m_model.GetCharProperty());
    if (!text->GetShowLineBreaks()) text->SetShowLineBreaks(true);
    if (text->GetDashJoin()) text->SetDashJoin(false);
    if (text->GetDecoration().charSpacing != m_model.GetCharSpacing()) text->SetCharSpacing(m_model.GetCharSpacing());
    if (text->GetDecoration().lineSpacing != m_model.GetLineSpacing()) text->SetLineSpacing(m_model.GetLineSpacing());
  }
  const int32_t w = m_model.GetWidth();
  const int32_t h = m_model.GetHeight();
  if (w > 0 && h > 0) {
    // An edit of the text alone leaves the pictures as they are.
    SPictureKey key{w,
                    h,
                    GetCellHeight(),
                    m_model.GetBackCGName(),
                    m_model.IsReadOnly(),
                    m_model.GetBackColor(),
                    m_model.GetReadOnlyBackColor(),
                    m_model.GetFrameColor()};
    if (key != m_pictures) {
      BuildEntryBackground(m_background, m_model, m_model.GetBackCGName(), w, h);
      BuildEntryCaret(m_caret, GetCellHeight());
      m_pictures = std::move(key);
    }
  }
  int32_t tw = 0, th = 0;
  MeasureModelText(tw, th);
  SizeBars(tw, th);
  m_background.GetModel().Set(&core::SModelData::click, true);
}

void CGUIMultiTextBoxView::PrepareLayout()
{
  // Hidden on each pass; Layout shows it again only with the focus and in the lit half of the
  // blink. A box that is not shown reports a changed text here, a shown one at the end of Layout.
  m_caret.GetModel().Set(&core::SModelData::show, false);
  if (!m_shown) RaiseChanged();
}

// Cuts the caret to the visible area. With cell height 16 and the caret starting 5 above the top,
// clipTop is 5, the part is placed on the top edge and 11 rows are shown. When the caret is well
// outside, shown goes negative and the old surface area stays; IsCaretVisible keeps the caret
// hidden then.
void CGUIMultiTextBoxView::PlaceCaretPart()
{
  int32_t cx = 0, cy = 0;
  GetCaretPosition(cx, cy);
  const SRect r = GetVisibleRect();
  const int64_t cell = GetCellHeight();
  const int64_t y = int64_t{cy} + m_oy;
  const int64_t clipTop = std::max<int64_t>(r.top - y, 0);
  const int64_t clipBottom = std::max<int64_t>(cell + y - r.bottom, 0);
  const int64_t shown = cell - (clipTop + clipBottom);
  Place(m_caret, common::SaturateToInt32(int64_t{cx} + m_ox), common::SaturateToInt32(y + clipTop));
  auto* view = dynamic_cast<sprites::CGUIPartsView*>(m_caret.GetView());
  auto* sprite = view ? dynamic_cast<construction::CConstructionSprite*>(view->GetHolder().GetSprite(1)) : nullptr;
  if (sprite && shown >= 0) sprite->SetSurfaceArea(0, 0, 1, common::SaturateToInt32(shown));
}

bool CGUIMultiTextBoxView::IsCaretVisible() const
{
  int32_t cx = 0, cy = 0;
  GetCaretPosition(cx, cy);
  const SRect r = GetVisibleRect();
  const int64_t c = int64_t{cx} + m_ox;
  const int64_t y = int64_t{cy} + m_oy;
  // There is one pixel of slack: a caret on the right edge, or one pixel before the left one,
  // still counts as visible. Vertically any overlap is enough.
  if (c > r.right || r.left > c + 1) return false;
  return y < r.bottom && r.top < y + GetCellHeight() && m_blinkMs % kMultiBlinkPeriodMs < kMultiBlinkOnMs;
}

void CGUIMultiTextBoxView::Layout(int32_t ox, int32_t oy)
{
  // A text set from outside replaces the editor's before anything else; without this, SyncModel
  // below would write the old text back over it.
  if (!HoldsText(m_editor, m_model.GetText())) Edit().ResetText(m_model.GetText());
  m_ox = ox;
  m_oy = oy;
  for (core::CGUIComponent* child : {&m_background, &m_text, &m_caret, &m_vbar, &m_hbar})
    PassDown(*child, {.mipmap = true, .pixelDecide = false, .click = false, .sounds = true, .passCursor = true});
  const auto& p = m_model.GetPadding();
  const int64_t w = m_model.GetWidth();
  const int64_t h = m_model.GetHeight();
  Place(m_background, ox, oy);
  Place(m_text, common::SaturateToInt32(int64_t{ox} + p[2]), common::SaturateToInt32(int64_t{oy} + p[0]));
  Place(m_vbar, common::SaturateToInt32(w + ox - ChildWidth(m_vbar)), oy);
  Place(m_hbar, ox, common::SaturateToInt32(h + oy - ChildHeight(m_hbar)));
  const bool focused = HasFocus() && IsInActiveController(m_part);
  if (focused) {
    PlaceCaretPart();
    if (IsCaretVisible()) m_caret.GetModel().Set(&core::SModelData::show, true);
    RunTextEntry();
    if (m_caretMoved) {
      m_caretMoved = false;
      ScrollToCaret();
    }
  }
  // Read only now, after the caret may have moved the bars, so the text is shown at the new place
  // in the same pass.
  const int32_t v = GetVScrollbar().GetModel().GetScrollPosition();
  const int32_t hp = GetHScrollbar().GetModel().GetScrollPosition();
  if (sprites::CTextSprite* text = TextSpriteSlot(m_text)) {
    if (!HoldsText(m_editor, text->GetText())) text->SetText(m_editor.GetText());
    UpdateHighlight(focused);
    text->SetSurfaceArea(hp, v, GetVisibleWidth(), GetVisibleHeight());
  }
  SyncModel();
  m_model.SetScrollPosition(v, hp);
  m_caret.GetModel().Set(&core::SModelData::passCursor, true);
  m_text.GetModel().Set(&core::SModelData::passCursor, true);
  RaiseChanged();
}

void CGUIMultiTextBoxView::UpdateHighlight(bool focused)
{
  if (sprites::CTextSprite* text = TextSpriteSlot(m_text))
    UpdateSelectionHighlight(*text, m_editor, focused, m_model.GetSelectColor());
}

void CGUIMultiTextBoxView::RaiseChanged()
{
  // A text changed and changed back between two calls raises nothing. m_reported is updated before
  // the event goes out, so a handler that leads back here does not report the same text twice.
  if (HoldsText(m_editor, m_reported)) return;
  m_reported = m_editor.GetBefore();
  m_reported += m_editor.GetAfter();
  m_subject.Notify(core::SChangedEventArgs());
}

void CGUIMultiTextBoxView::RunTextEntry()
{
  ITextEntry* entry = GetTextEntry(SpriteServices());
  if (!entry) return;
  const SRect r = GetVisibleRect();
  int32_t cx = 0, cy = 0;
  GetCaretPosition(cx, cy);
  const core::SPoint2 corner = m_part.GetScreenPos(m_part.GetDrawState(), 1);
  const int64_t sx = static_cast<int64_t>(corner.x);
  const int64_t sy = static_cast<int64_t>(corner.y);
  const int64_t px = sx + cx + m_ox;
  const int64_t py = sy + int64_t{cy} + m_oy + std::max<int64_t>(r.top - (int64_t{cy} + m_oy), 0);
  // The min is taken before the max, so with a negative visible size the position stays at the
  // box's corner.
  entry->SetCompositionPos(common::SaturateToInt32(std::max(sx, std::min(px, sx + GetVisibleWidth()))),
                           common::SaturateToInt32(std::max(sy, std::min(py, sy + GetVisibleHeight()))));
  const sprites::CCharSpriteProperty& font = m_model.GetCharProperty();
  entry->SetCompositionFont(GetCellHeight(), CompositionFaceName(font.fontType), 0);
  // Taken even when the box is read-only, so typed text is dropped rather than left waiting.
  const std::string typed = entry->TakeText();
  if (!m_model.IsReadOnly() && !typed.empty()) InsertText(typed);
}

// Has to follow a change of the editor's text: the next Layout would otherwise see a difference
// and reset the editor to the model's old text. If SetText cuts the text to the maximum, that same
// check brings the cut text into the editor.
void CGUIMultiTextBoxView::SyncModel()
{
  if (!HoldsText(m_editor, m_model.GetText())) m_model.SetText(m_editor.GetText());
}

void CGUIMultiTextBoxView::InsertText(std::string_view text)
{
  Edit().Insert(text, m_model.GetMaxChars(), SLineMetrics{});
  SyncModel();
  // Typed text comes in through Layout, not OnKeyPress, so the scroll to the caret is requested
  // here.
  m_caretMoved = true;
}

void CGUIMultiTextBoxView::DeleteRange(int32_t a, int32_t b)
{
  Edit().DeleteRange(a, b, SLineMetrics{});
  SyncModel();
}

// With nothing selected the clipboard keeps what it had. A selected "a\nb" is copied as "a\r\nb",
// and FilterPastedMultiLineText turns it back into "a\nb" on pasting.
void CGUIMultiTextBoxView::CopySelection() const
{
  if (m_editor.HasSelection()) desktop::CClipboard().SetText(AddCarriageReturns(m_editor.GetSelectedText()));
}

void CGUIMultiTextBoxView::BeginInput()
{
  m_blinkMs = 0;
  ITextEntry* entry = GetTextEntry(SpriteServices());
  if (!entry) return;
  entry->SetCollecting(true);
  // Discards what was collected earlier, so only text typed from now on is inserted.
  entry->TakeText();
  entry->OpenInputMethod();
}

void CGUIMultiTextBoxView::EndInput()
{
  m_editor.ClearSelection();
  // A Shift still marked as held would make OnKeyTrigger ignore the next click.
  m_shift = false;
  if (ITextEntry* entry = GetTextEntry(SpriteServices())) {
    entry->CloseInputMethod();
    entry->SetCollecting(false);
    entry->TakeText();
  }
}

// Takes the screen corner, the layout offset and the padding off the cursor: x = 150 with corner
// 100, offset 0 and padding 3 gives 47. The scroll positions are left for PlaceCaretAt to apply.
void CGUIMultiTextBoxView::PlaceCaretAtCursor()
{
  int32_t x = 0, y = 0;
  GetCursorPosition(SpriteServices(), x, y);
  const core::SPoint2 corner = m_part.GetScreenPos(m_part.GetDrawState(), 1);
  const auto& p = m_model.GetPadding();
  PlaceCaretAt(common::SaturateToInt32(int64_t{x} - static_cast<int64_t>(corner.x) - m_ox - p[2]),
               common::SaturateToInt32(int64_t{y} - static_cast<int64_t>(corner.y) - m_oy - p[0]));
}

bool CGUIMultiTextBoxView::OnChildEvent(core::IEventSender* sender, const core::IEventArgs& args)
{
  const int32_t type = args.GetType();
  if (type == core::kMouseWheel) {
    const auto values = args.GetArguments();
    if (values.size() >= 2) {
      CGUIScrollbarModel& v = GetVScrollbar().GetModel();
      // The second value less the first gives the notches: 0 and 1 raise the position by
      // kWheelLines cell heights, 1 and 0 lower it by as much.
      const int64_t notches = int64_t{values[1].intValue} - values[0].intValue;
      v.SetScrollPosition(common::SaturateToInt32(v.GetScrollPosition() + notches * kWheelLines * GetCellHeight()));
    }
    return true;
  }
  if (type < core::kKeyTrigger || type > core::kKeyUp) return true;
  PassOn(sender, args);
  const int32_t key = EventKey(args);
  if (IsImeBusy(SpriteServices())) {
    // A Shift released while the input method is busy still counts; missed, it would stay marked
    // as held.
    if (type == core::kKeyUp && key == kKeyShift) m_shift = false;
    return false;
  }
  // A click on a scroll bar never moves the caret.
  const bool onBar =
      sender == static_cast<core::IEventSender*>(&m_vbar) || sender == static_cast<core::IEventSender*>(&m_hbar);
  if (key == kKeyLeftButton && onBar) return false;
  switch (type) {
  case core::kKeyTrigger: OnKeyTrigger(key); break;
  case core::kKeyDown: OnKeyDown(key); break;
  case core::kKeyPress: OnKeyPress(key); break;
  default:
    if (key == kKeyCtrl) m_ctrl = false;
    if (key == kKeyShift) m_shift = false;
    break;
  }
  return false;
}

void CGUIMultiTextBoxView::OnKeyTrigger(int32_t key)
{
  // With Shift held the anchor stays where it was, and the down event that places the caret
  // extends the selection from there.
  if (key != kKeyLeftButton || m_shift) return;
  if (ITextEntry* entry = GetTextEntry(SpriteServices())) entry->OpenInputMethod();
  PlaceCaretAtCursor();
  m_editor.SetAnchor(m_editor.GetCaret());
}

void CGUIMultiTextBoxView::OnKeyDown(int32_t key)
{
  switch (key) {
  case kKeyLeftButton:
    // The anchor is not set here, so dragging selects from where the press began.
    PlaceCaretAtCursor();
    m_caretMoved = true;
    break;
  case kKeyShift:
    if (!m_editor.HasSelection()) m_editor.SetAnchor(m_editor.GetCaret());
    m_shift = true;
    break;
  case kKeyCtrl: m_ctrl = true; break;
  case kKeyBackspace:
  case kKeyEnter:
  case kKeyEnd:
  case kKeyHome:
  case kKeyLeft:
  // Without core::, kKeyUp and kKeyDown are the arrow keys, not the event types.
  case kKeyUp:
  case kKeyRight:
  case kKeyDown:
  case kKeyDelete:
    m_blinkMs = 0;
    m_caretMoved = true;
    break;
  default: break;
  }
}

void CGUIMultiTextBoxView::OnKeyPress(int32_t key)
{
  // Keys that change the text check this, so a read-only box still moves the caret, selects and
  // copies.
  const bool editable = !m_model.IsReadOnly();
  const int32_t caret = m_editor.GetCaret();
  switch (key) {
  case kKeyLeftButton: m_blinkMs = 0; return;
  case kKeyLeft:
  case kKeyRight:
  case kKeyUp:
  case kKeyDown:
  case kKeyHome:
  case kKeyEnd:
    if (key == kKeyLeft) Edit().MoveLeft();
    if (key == kKeyRight) Edit().MoveRight();
    if (key == kKeyUp) MoveCaretUp(Edit());
    if (key == kKeyDown) MoveCaretDown(Edit());
    if (key == kKeyHome) m_ctrl ? Edit().MoveHome() : MoveToLineStart(Edit());
    if (key == kKeyEnd) m_ctrl ? Edit().MoveEnd() : MoveToLineEnd(Edit());
    if (!m_shift) m_editor.ClearSelection();
    break;
  case kKeyBackspace:
  case kKeyDelete:
    if (!editable) break;
    if (m_editor.HasSelection())
      DeleteRange(m_editor.GetAnchor(), caret);
    else
      DeleteRange(caret, key == kKeyBackspace ? caret - 1 : caret + 1);
    m_editor.ClearSelection();
    break;
  case kKeyEnter:
    if (editable) InsertText("\n");
    break;
  case kKeyC:
    if (m_ctrl) CopySelection();
    break;
  case kKeyX:
    if (!m_ctrl || !editable || !m_editor.HasSelection()) break;
    CopySelection();
    DeleteRange(m_editor.GetAnchor(), caret);
    break;
  case kKeyV:
    if (m_ctrl && editable) InsertText(FilterPastedMultiLineText(desktop::CClipboard::GetText()));
    break;
  case kKeyA:
    if (m_ctrl) {
      Edit().SelectAll();
      SyncModel();
    }
    break;
  default: break;
  }
  // Reached by every key but the left button, even one that did nothing, so such a key brings a
  // caret scrolled out of sight back into view.
  ScrollToCaret();
}

// Hands the loaded positions to the bars. Without this the next Layout would overwrite them in the
// model with the bars' old ones. Both loads call it only on success.
void CGUIMultiTextBoxView::Loaded()
{
  GetVScrollbar().GetModel().SetScrollPosition(m_model.GetVScrollPosition());
  GetHScrollbar().GetModel().SetScrollPosition(m_model.GetHScrollPosition());
}

bool CGUIMultiTextBoxView::Load(fileimage::CFileImageAnalyser& in, int32_t version)
{
  if (!m_model.Load(in, version)) return false;
  Loaded();
  return true;
}

bool CGUIMultiTextBoxView::LoadEX(IEXTreeReader* node, int32_t, const core::PartResolver&)
{
  if (!m_model.LoadEX(node)) return false;
  Loaded();
  return true;
}

}  // namespace parts::controls
