/*
 * Keys, pasted text and the characters the main window collects all edit m_editor, and SyncModel
 * then copies its text into the model. Layout works the other way first, taking over a model text
 * that differs, then scrolls to the caret, takes typed characters, draws the text with its
 * highlight and raises the events due. Update supplies what the later steps rely on: the blink
 * clock and whether the part is shown. The key handlers share m_shift, m_ctrl and the selection
 * anchor, so a selection grows from the anchor set at a click or a Shift press to wherever the
 * caret moves next.
 */
#include "parts/controls/text_box_view.h"

#include <algorithm>
#include <cmath>

#include "foundation/common/saturate.h"
#include "foundation/desktop/clipboard.h"
#include "parts/controls/control_face.h"
#include "parts/controls/control_keys.h"
#include "parts/controls/control_services.h"
#include "parts/controls/text_entry_parts.h"
#include "parts/core/geometry/draw_state.h"
#include "parts/sprites/glyph_source.h"
#include "parts/sprites/text_sprite.h"

namespace parts::controls {
namespace {

constexpr int32_t kBlinkPeriodMs = 1000;
constexpr int32_t kBlinkOnMs = 500;

// 24 stays 24 and 25 becomes 26; a negative odd value also moves up, -5 to -4.
int64_t RoundUpEven(int64_t v) { return v + (v & 1); }

int64_t CeilPixels(float v)
{
  // The clamp keeps the cast within range, and the finite test comes first because a NaN would
  // pass through the clamp.
  return std::isfinite(v) ? static_cast<int64_t>(std::ceil(std::clamp(v, -1e6f, 1e6f))) : 0;
}

}  // namespace

CGUITextBoxView::CGUITextBoxView(core::CGUIComponent& part)
    : TModelView(part, kTextBoxViewType, {core::kScroll, core::kChangedFlg, core::kSelected}),
      m_background(CreateChild()),
      m_text(CreateChild()),
      m_caret(CreateChild())
{
}

sprites::CCharSpriteProperty CGUITextBoxView::GetEffectiveCharProperty() const
{
  sprites::CCharSpriteProperty font = m_model.GetCharProperty();
  // The thicker of weight and edge is taken off twice. A box 30 high with an edge of 1.5 and no
  // weight gives 24 - 2 * 2 = 20.
  const int64_t thickness = std::max(CeilPixels(font.weight), CeilPixels(font.edge));
  font.fontSize = common::SaturateToInt32(RoundUpEven(int64_t{GetHeight(1)} - 6) - 2 * thickness);
  return font;
}

SLineMetrics CGUITextBoxView::GetMetrics() const
{
  SLineMetrics metrics;
  metrics.spacing = m_model.GetCharSpacing();
  // The function holds its own copy of the font, so metrics already handed out do not follow a
  // later change of font or box height; callers fetch them anew for each operation. A character
  // without a known width counts as 0 wide.
  metrics.glyphWidth = [font = GetEffectiveCharProperty(),
                        glyphs = &sprites::GlyphsOf(SpriteServices())](std::string_view character) {
    int width = 0;
    return glyphs->GetWidth(font, character, width) ? static_cast<int32_t>(width) : 0;
  };
  return metrics;
}

void CGUITextBoxView::GetSize(int32_t& width, int32_t& height) const
{
  width = std::max(m_model.GetWidth(), 0);
  height = std::max(m_model.GetHeight(), 0);
  int32_t cgWidth = 0, cgHeight = 0;
  // The CG can only enlarge the box: a 200 x 30 model with a 180 x 40 CG gives 200 x 40.
  if (!m_model.GetCGName().empty() && GetCGSize(SpriteServices(), m_model.GetCGName(), cgWidth, cgHeight)) {
    width = std::max(width, cgWidth);
    height = std::max(height, cgHeight);
  }
}

void CGUITextBoxView::Update(int32_t elapsedMs, bool skip, const core::SDrawState& state, float& offsetX,
                             float& offsetY)
{
  // Only the clock's place in the blink period matters.
  m_blinkMs = static_cast<int32_t>((int64_t{m_blinkMs} + std::max(elapsedMs, 0)) % kBlinkPeriodMs);
  // Kept for PrepareLayout, which is not given the draw state.
  m_shown = state.IsShown();
  CControlView::Update(elapsedMs, skip, state, offsetX, offsetY);
}

void CGUITextBoxView::Rebuild()
{
  m_model.SetChanged(false);
  const int32_t w = GetWidth(1);
  const int32_t h = GetHeight(1);
  // With no width or height nothing is built, and the children keep the pictures they had.
  if (w > 0 && h > 0) {
    BuildEntryBackground(m_background, m_model, m_model.GetCGName(), w, h);
    BuildEntryCaret(m_caret, h - 6);
  }
  m_background.GetModel().Set(&core::SModelData::click, true);
}

void CGUITextBoxView::PrepareLayout()
{
  // The caret starts each pass hidden; Layout shows it again only with the focus and in the first
  // half of the blink period.
  m_caret.GetModel().Set(&core::SModelData::show, false);
  // Layout raises the events at its end; a hidden box raises them here without relying on it.
  if (!m_shown) RaiseTextEvents();
}

bool CGUITextBoxView::IsInActiveController() const { return controls::IsInActiveController(m_part); }

void CGUITextBoxView::Layout(int32_t ox, int32_t oy)
{
  // A text set on the model from outside reaches the editor here. Comparing first leaves the
  // editor's state alone while both agree.
  if (m_model.GetText() != m_editor.GetText()) m_editor.ResetText(m_model.GetText());
  const int32_t w = GetWidth(1);
  const int32_t h = GetHeight(1);
  const sprites::CCharSpriteProperty font = GetEffectiveCharProperty();
  sprites::CTextSprite* text = TextSpriteSlot(m_text);
  for (core::CGUIComponent* child : {&m_background, &m_text, &m_caret})
    PassDown(*child, {.mipmap = true, .pixelDecide = false, .click = false, .sounds = true, .passCursor = true});
  Place(m_background, ox, oy);
  // Three pixels in clears the double frame, which takes the outer two; the sizes below therefore
  // lose 6.
  Place(m_text, common::SaturateToInt32(int64_t{ox} + 3), common::SaturateToInt32(int64_t{oy} + 3));
  if (text) {
    if (!text->GetCharProperty().Equals(font)) text->SetCharProperty(font);
    if (text->GetDecoration().charSpacing != m_model.GetCharSpacing()) text->SetCharSpacing(m_model.GetCharSpacing());
  }
  const bool focused = HasFocus() && IsInActiveController();
  if (focused) {
    // This has to run before GetScroll is read, since it may change the scroll. A scroll of -40
    // with the caret at 100 in the text puts it 63 from the box's left edge.
    const int32_t c = m_editor.ScrollToCaret(w, GetMetrics());
    const int64_t caretX = int64_t{m_editor.GetScroll()} + 3 + c;
    Place(m_caret, common::SaturateToInt32(ox + caretX), common::SaturateToInt32(int64_t{oy} + 3));
    if (m_blinkMs < kBlinkOnMs) m_caret.GetModel().Set(&core::SModelData::show, true);
    // The composition window is placed on the game screen, so the part's screen position is used
    // instead of ox and oy.
    const core::SPoint2 corner = m_part.GetScreenPos(m_part.GetDrawState(), 1);
    RunTextEntry(common::SaturateToInt32(static_cast<int64_t>(corner.x) + caretX),
                 common::SaturateToInt32(static_cast<int64_t>(corner.y) + 3));
  }
  if (text) {
    // Set after RunTextEntry, so characters typed since the last pass are drawn in this one.
    text->SetText(m_editor.GetText());
    UpdateHighlight(focused);
    text->SetSurfaceArea(-m_editor.GetScroll(), 0, common::SaturateToInt32(int64_t{w} - 6),
                         common::SaturateToInt32(int64_t{h} - 6));
  }
  SyncModel();
  m_caret.GetModel().Set(&core::SModelData::passCursor, true);
  m_text.GetModel().Set(&core::SModelData::passCursor, true);
  RaiseTextEvents();
}

void CGUITextBoxView::UpdateHighlight(bool focused)
{
  if (sprites::CTextSprite* text = TextSpriteSlot(m_text))
    UpdateSelectionHighlight(*text, m_editor, focused, m_model.GetSelectColor());
}

void CGUITextBoxView::RaiseTextEvents()
{
  // At most one event goes out per call. If the text changed and Enter was released as well,
  // Changed is raised now and Fixed waits for a call that finds the text unchanged. Both fields
  // are updated before Notify, so a handler that leads back here does not raise the same event
  // twice.
  const std::string now = m_editor.GetText();
  if (now != m_reported) {
    m_reported = now;
    m_subject.Notify(core::SChangedEventArgs());
  } else if (m_fixedPending) {
    m_fixedPending = false;
    m_subject.Notify(core::SFixedEventArgs());
  }
}

void CGUITextBoxView::RunTextEntry(int32_t caretScreenX, int32_t caretScreenY)
{
  ITextEntry* entry = GetTextEntry(SpriteServices());
  if (!entry) return;
  entry->SetCompositionPos(caretScreenX, caretScreenY);
  const sprites::CCharSpriteProperty font = GetEffectiveCharProperty();
  entry->SetCompositionFont(sprites::CellHeight(font), CompositionFaceName(font.fontType), 0);
  // Taken before the read-only test, so that characters typed into a read-only box are dropped and
  // not kept for later.
  std::string typed = entry->TakeText();
  if (m_model.IsReadOnly()) return;
  // The box has a single line. Erasing by byte cannot split a character, as a line feed is never
  // the second byte of one in code page 932.
  typed.erase(std::remove(typed.begin(), typed.end(), '\n'), typed.end());
  if (!typed.empty()) InsertText(typed);
}

void CGUITextBoxView::InsertText(std::string_view text)
{
  m_editor.Insert(text, m_model.GetMaxChars(), GetMetrics());
  SyncModel();
}

void CGUITextBoxView::BeginInput()
{
  m_blinkMs = 0;
  ITextEntry* entry = GetTextEntry(SpriteServices());
  if (!entry) return;
  // Switching collection on also drops what was collected before, so the box starts without
  // leftover characters.
  entry->SetCollecting(true);
  if (m_model.GetInputState())
    entry->OpenInputMethod();
  else
    entry->CloseInputMethod();
}

void CGUITextBoxView::EndInput()
{
  // Losing the focus raises Fixed at once, whether or not Enter was pressed.
  m_subject.Notify(core::SFixedEventArgs());
  if (ITextEntry* entry = GetTextEntry(SpriteServices())) {
    entry->CloseInputMethod();
    entry->SetCollecting(false);
  }
  m_editor.ClearSelection();
  m_shift = false;
}

void CGUITextBoxView::PlaceCaretAtCursor()
{
  int32_t x = 0, y = 0;
  GetCursorPosition(SpriteServices(), x, y);
  const core::SPoint2 corner = m_part.GetScreenPos(m_part.GetDrawState(), 1);
  // From screen to text area: a cursor at 150 over a box whose left edge is at 100 gives 47.
  const int32_t local = common::SaturateToInt32(int64_t{x} - static_cast<int64_t>(corner.x) - 3);
  m_editor.PlaceCaretAtX(local, sprites::CellHeight(GetEffectiveCharProperty()) / 4, GetMetrics());
}

bool CGUITextBoxView::OnChildEvent(core::IEventSender* sender, const core::IEventArgs& args)
{
  const int32_t type = args.GetType();
  // The range test needs the four key event types to have consecutive numbers, from kKeyTrigger to
  // kKeyUp.
  if (type < core::kKeyTrigger || type > core::kKeyUp) return true;
  PassOn(sender, args);
  const int32_t key = EventKey(args);
  // Keys belong to the input method while it is busy. The release of Shift is still noted, or
  // m_shift would stay set afterwards.
  if (IsImeBusy(SpriteServices())) {
    if (type == core::kKeyUp && key == kKeyShift) m_shift = false;
    return false;
  }
  switch (type) {
  case core::kKeyTrigger: OnKeyTrigger(key); break;
  case core::kKeyDown: OnKeyDown(key); break;
  case core::kKeyPress: OnKeyPress(key); break;
  default: OnKeyUp(key); break;
  }
  return false;
}

void CGUITextBoxView::OnKeyTrigger(int32_t key)
{
  // A plain click moves the anchor along with the caret. With Shift the anchor stays, and
  // OnKeyDown moves only the caret, which extends the selection.
  if (key == kKeyLeftButton && !m_shift) {
    PlaceCaretAtCursor();
    m_editor.SetAnchor(m_editor.GetCaret());
  } else if (key == kKeyEnter) {
    // Lets OnKeyUp tell an Enter pressed in this box from one whose press it never saw.
    m_enterPressed = true;
  }
}

void CGUITextBoxView::OnKeyDown(int32_t key)
{
  switch (key) {
  case kKeyLeftButton:
    PlaceCaretAtCursor();
    m_blinkMs = 0;
    break;
  case kKeyShift:
    // An existing selection keeps its anchor, so pressing Shift again extends it.
    if (!m_editor.HasSelection()) m_editor.SetAnchor(m_editor.GetCaret());
    m_shift = true;
    break;
  case kKeyCtrl: m_ctrl = true; break;
  case kKeyBackspace:
  case kKeyEnter:
  case kKeyEnd:
  case kKeyHome:
  case kKeyLeft:
  case kKeyRight:
  // Restarting the blink period keeps the caret visible while these keys are held.
  case kKeyDelete: m_blinkMs = 0; break;
  default: break;
  }
}

void CGUITextBoxView::OnKeyPress(int32_t key)
{
  const bool editable = !m_model.IsReadOnly();
  switch (key) {
  case kKeyLeft:
  case kKeyRight:
  case kKeyHome:
  case kKeyEnd:
    if (key == kKeyLeft) m_editor.MoveLeft();
    if (key == kKeyRight) m_editor.MoveRight();
    if (key == kKeyHome) m_editor.MoveHome();
    if (key == kKeyEnd) m_editor.MoveEnd();
    // With Shift held the anchor stays, and the selection follows the caret.
    if (!m_shift) m_editor.ClearSelection();
    break;
  case kKeyBackspace:
    if (!editable) break;
    m_editor.DeleteBackward(GetMetrics());
    SyncModel();
    break;
  case kKeyDelete:
    if (!editable) break;
    m_editor.DeleteForward(GetMetrics());
    SyncModel();
    break;
  case kKeyC:
    // Copying is allowed in a read-only box; cutting and pasting are not.
    if (m_ctrl && m_editor.HasSelection()) desktop::CClipboard().SetText(m_editor.GetSelectedText());
    break;
  case kKeyX:
    if (!m_ctrl || !editable || !m_editor.HasSelection()) break;
    // The copy comes first, because the deletion removes the selected text.
    desktop::CClipboard().SetText(m_editor.GetSelectedText());
    m_editor.DeleteRange(m_editor.GetAnchor(), m_editor.GetCaret(), GetMetrics());
    SyncModel();
    break;
  case kKeyV:
    if (m_ctrl && editable) InsertText(FilterPastedText(desktop::CClipboard::GetText()));
    break;
  case kKeyA:
    if (m_ctrl) m_editor.SelectAll();
    break;
  default: break;
  }
}

void CGUITextBoxView::OnKeyUp(int32_t key)
{
  // A click without a drag, or Shift without a movement, leaves an empty selection, which is
  // dropped here.
  if ((key == kKeyLeftButton || key == kKeyShift) && m_editor.GetCaret() == m_editor.GetAnchor())
    m_editor.ClearSelection();
  if (key == kKeyEnter) {
    // Only noted here; RaiseTextEvents sends the event.
    m_fixedPending = m_enterPressed;
    m_enterPressed = false;
  }
  if (key == kKeyCtrl) m_ctrl = false;
  if (key == kKeyShift) m_shift = false;
}

}  // namespace parts::controls
