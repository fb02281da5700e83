/*
 * Draws a message window from its model with three child parts: a background, the text and a
 * key-wait mark. ApplyModel turns the model's settings into sprites, while Layout handles what
 * depends on the frame: tint, alpha and positions. Update lends the frame's draw state to Layout
 * through m_frame for the length of the base class call. Reveal progress belongs to the text
 * sprite and not to the model, so SetText restarts it for a new text and Load completes it after
 * applying the model.
 */
#include "parts/controls/message_window_view.h"

#include <algorithm>
#include <cmath>

#include "foundation/common/saturate.h"
#include "foundation/common/sjis.h"
#include "parts/construction/construction_sprite.h"
#include "parts/controls/control_face.h"
#include "parts/controls/control_services.h"
#include "parts/controls/message_program.h"
#include "parts/controls/plain_cg.h"
#include "parts/core/geometry/draw_state.h"
#include "parts/sprites/loop_cg_sprite.h"

namespace parts::controls {
namespace {

constexpr int32_t kFlatKind = 24;
constexpr int32_t kDefaultMarkSize = 24;
constexpr float kDefaultMarkEdge = 1.0f;
constexpr int32_t kDefaultColor = 200;

// A float turned into an int, saturated; NaN gives the fallback.
int32_t SaturateFloat(double v, int32_t fallback)
{
  // Tested first because a clamp lets NaN through, and converting NaN to an int is undefined.
  if (std::isnan(v)) return fallback;
  // Both int limits are exact as doubles, so the clamped value fits. The cast drops the fraction:
  // 11.5 becomes 11.
  return static_cast<int32_t>(std::clamp(v, double{INT32_MIN}, double{INT32_MAX}));
}

// The row alignment of the text sprite for an anchor 1..9: left, centre or right.
int32_t RowAlignment(int32_t position)
{
  // Anchors run three to a row, so 5 gives (5 - 1) % 3 = 1, the centre. Callers check for 1..9
  // first.
  switch ((position - 1) % 3) {
  case 0: return 7;
  case 1: return 8;
  default: return 9;
  }
}

}  // namespace

CGUIMessageWindowView::CGUIMessageWindowView(core::CGUIComponent& part)
    : TModelView(part, kMessageWindowViewType, {core::kScroll, core::kChangedFlg, core::kSelected}),
      m_background(CreateChild()),
      m_text(CreateChild()),
      m_mark(CreateChild())
{
  // Read once here, so a later change of the definition does not reach an existing window.
  const std::string key = common::SJIS("Ｅ＿メッセージウィンドウ.明るさ乗算色");
  for (int32_t i = 0; i < 3; ++i)
    m_brightness[static_cast<size_t>(i)] = part.GetHost().GetDefinitionArrayInt(key, i, 0);
  if (sprites::CGUIPartsView* text = TextView()) {
    if (sprites::CTextSprite* sprite = text->GetTextSprite(1)) sprite->SetTagProcessing(true);
  }
}

sprites::CGUIPartsView* CGUIMessageWindowView::TextView() const { return MakePlainChild(m_text); }

void CGUIMessageWindowView::GetSize(int32_t& width, int32_t& height) const
{
  width = height = 0;
  const std::string& flat = m_model.GetFlatName();
  if (!flat.empty()) {
    // The size is kept by flat name, so the lookup runs only when the name changes. A failed
    // lookup is remembered too and is not tried again for the same name.
    if (flat != m_flatSizeName) {
      m_flatSizeName = flat;
      m_flatWidth = m_flatHeight = 0;
      FindFlat(SpriteServices(), flat, m_flatWidth, m_flatHeight);
    }
    width = m_flatWidth;
    height = m_flatHeight;
  } else if (!m_model.GetCGName().empty()) {
    GetCGSize(SpriteServices(), m_model.GetCGName(), width, height);
  } else {
    width = kMessageWindowWidth;
    height = kMessageWindowHeight;
  }
}

void CGUIMessageWindowView::SetText(const std::string& text, int32_t messageNumber, const std::string& name, int32_t id,
                                    int32_t length)
{
  // Compared before the model takes the text, since afterwards the two would be equal. An
  // unchanged text keeps its reveal running.
  if (text != m_model.GetText()) {
    if (sprites::CGUIPartsView* view = TextView()) {
      if (sprites::CSprite* sprite = view->GetHolder().GetSprite(1)) sprite->ResetTime();
    }
  }
  m_model.SetText(text, messageNumber, name, id, length, SpriteServices());
}

void CGUIMessageWindowView::CompleteTextDisplay()
{
  if (sprites::CGUIPartsView* view = TextView()) view->CompleteTextDisplay(1);
}

bool CGUIMessageWindowView::IsTextDisplayComplete()
{
  // While a change is pending the sprite may still hold the earlier text, and its being complete
  // would say nothing about the new one.
  if (m_model.IsChanged()) return false;
  sprites::CGUIPartsView* view = TextView();
  return view && view->IsTextDisplayComplete(1);
}

void CGUIMessageWindowView::ApplyModel()
{
  // Cleared before the children are updated, so a change made meanwhile marks the model again.
  m_model.SetChanged(false);
  if (sprites::CGUIPartsView* view = MakePlainChild(m_background)) ApplyBackground(*view);
  if (sprites::CGUIPartsView* view = TextView()) ApplyText(*view);
  if (sprites::CGUIPartsView* view = MakePlainChild(m_mark)) ApplyMark(*view);
}

// Tries the flat, then the CG, then a plain grey face of the default window size. A flat that is
// found but whose sprite cannot be made also falls through to the CG.
void CGUIMessageWindowView::ApplyBackground(sprites::CGUIPartsView& view)
{
  sprites::CLLParts& holder = view.GetHolder();
  int32_t w = 0, h = 0;
  if (FindFlat(SpriteServices(), m_model.GetFlatName(), w, h) && holder.SetSpriteType(kFlatKind, 1)) {
    SetFlatOf(SpriteServices(), *holder.GetSprite(1), m_model.GetFlatName());
    return;
  }
  if (GetCGSize(SpriteServices(), m_model.GetCGName(), w, h)) {
    view.SetCG(m_model.GetCGName(), 0, 1);
    return;
  }
  if (!holder.SetSpriteType(construction::kConstructionSpriteKind, 1)) return;
  auto* sprite = dynamic_cast<construction::CConstructionSprite*>(holder.GetSprite(1));
  if (!sprite) return;
  // The sprite may be left from an earlier call; without clearing, its old steps would be run
  // again before the new ones.
  sprite->ClearProcess();
  sprite->AddCreatePixelSurface(kMessageWindowWidth, kMessageWindowHeight);
  CGUIPlainCG face(kDefaultColor, kDefaultColor, kDefaultColor, EPlainRoutine::kNormal);
  face.AddStepsTo(*sprite, kMessageWindowWidth, kMessageWindowHeight);
  sprite->Build();
}

void CGUIMessageWindowView::ApplyText(sprites::CGUIPartsView& view)
{
  sprites::CTextSprite* sprite = view.GetTextSprite(1);
  if (!sprite) return;
  // A speed of 23 ms with a program factor of 0.5 gives 11.5, cut to 11 ms per character. If the
  // product is NaN the model's own speed is used.
  const double ms = static_cast<double>(m_model.GetCharSpeed()) * double{GetMessageSpeedRate(SpriteServices())};
  const int32_t msPerChar = SaturateFloat(ms, m_model.GetCharSpeed());
  if (sprite->GetMsPerChar() != msPerChar) sprite->SetMsPerChar(msPerChar);
  const int32_t position = m_model.GetTextPosition();
  // The anchor is also the child's origin mode, to go with Layout, which puts the child at that
  // anchor of the text area. The row alignment changes only for anchors 1..9.
  m_text.GetModel().Set(&core::SModelData::originMode, position);
  if (position >= 1 && position <= 9) sprite->SetTextPosition(RowAlignment(position));
  sprite->SetCharSpacing(m_model.GetCharSpacing());
  sprite->SetLineSpacing(m_model.GetLineSpacing());
  // A copy, so the read colour never gets into the model and the own colour returns when the read
  // flag is cleared.
  sprites::CCharSpriteProperty font = m_model.GetCharProperty();
  if (m_model.IsRead()) {
    int32_t r = font.color[0], g = font.color[1], b = font.color[2];
    GetReadMessageTextColor(SpriteServices(), r, g, b);
    font.SetColor(r, g, b);
  }
  sprite->SetCharProperty(font);
  sprite->SetText(m_model.GetText());
}

// Tries the flat, then the loop, then a single CG, and last a text character. One loop value other
// than 0 is enough to choose the loop, so a single CG needs all three at 0.
void CGUIMessageWindowView::ApplyMark(sprites::CGUIPartsView& view)
{
  const SKeyWaitMark& mark = m_model.GetKeyWaitMark();
  sprites::CLLParts& holder = view.GetHolder();
  int32_t w = 0, h = 0;
  if (FindFlat(SpriteServices(), mark.flatName, w, h) && holder.SetSpriteType(kFlatKind, 1)) {
    SetFlatOf(SpriteServices(), *holder.GetSprite(1), mark.flatName);
  } else if (mark.loopStart != 0 || mark.loopCount != 0 || mark.loopTime != 0) {
    if (holder.SetSpriteType(sprites::kLoopCGSpriteKind, 1)) {
      if (auto* loop = dynamic_cast<sprites::CLoopCGSprite*>(holder.GetSprite(1)))
        loop->SetLoopCG(mark.cgName, mark.loopStart, mark.loopCount, mark.loopTime);
    }
  } else if (GetCGSize(SpriteServices(), mark.cgName, w, h)) {
    view.SetCG(mark.cgName, 0, 1);
  } else if (sprites::CTextSprite* sprite = view.GetTextSprite(1)) {
    sprite->SetText(common::SJIS("▼"));
    sprite->SetFontSize(kDefaultMarkSize);
    sprite->SetFontEdge(kDefaultMarkEdge);
  }
  // Set whichever picture was chosen. The mark's x and y are left to Layout because they depend on
  // the window's offset.
  core::CGUIModel& model = m_mark.GetModel();
  model.Set(&core::SModelData::z, mark.z);
  model.Set(&core::SModelData::show, mark.shown);
}

void CGUIMessageWindowView::Update(int32_t elapsedMs, bool skip, const core::SDrawState& state, float& offsetX,
                                   float& offsetY)
{
  // Borrowed for this call and cleared after it, so a Layout outside Update skips the tint and
  // does not read a state that may be gone.
  m_frame = &state;
  CControlView::Update(elapsedMs, skip, state, offsetX, offsetY);
  m_frame = nullptr;
}

void CGUIMessageWindowView::Layout(int32_t ox, int32_t oy)
{
  if (m_frame) {
    // t = 1 gives the window's own colour, t = 0 the brightness colour.
    const float t = m_frame->GetMessageWindowBrightness();
    const std::array<int32_t, 3> own =
        m_model.IsActive() ? std::array<int32_t, 3>{255, 255, 255} : m_model.GetInactiveColor();
    std::array<int32_t, 3> tint{};
    // Blends each component on its own: with own colour 255, brightness colour 55 and t = 0.25 the
    // result is (55 - 255) * 0.75 + 255 = 105. NaN gives the own colour.
    for (size_t i = 0; i < 3; ++i) {
      const double c = own[i];
      tint[i] = SaturateFloat((static_cast<double>(m_brightness[i]) - c) * (1.0 - double{t}) + c, own[i]);
    }
    core::CGUIModel& background = m_background.GetModel();
    background.SetMulColor(tint[0], tint[1], tint[2]);
    // A window alpha of 0.5 gives 127.5, cut to 127; NaN gives 0, fully transparent.
    background.SetAlpha(SaturateFloat(double{m_frame->GetMessageWindowAlpha() * 255.0f}, 0));
  }
  Place(m_background, ox, oy);
  const STextArea& a = m_model.GetTextArea();
  const double x = static_cast<double>(a.x) + ox, y = static_cast<double>(a.y) + oy;
  const double halfW = a.width / 2.0, halfH = a.height / 2.0;
  const int32_t position = m_model.GetTextPosition();
  // Places the text's anchor point within its area. Anchor 5 in an area at 10, 15 sized 501 by 100
  // gives 10 + 250.5 and 15 + 50, so 260, 65 after rounding down to whole pixels, with the offsets
  // added. Other anchors leave the text where it was.
  if (position >= 1 && position <= 9) {
    const int32_t column = (position - 1) % 3, row = (position - 1) / 3;
    const double tx = std::floor(x + column * halfW), ty = std::floor(y + row * halfH);
    m_text.GetModel().SetPosition(static_cast<float>(tx), static_cast<float>(ty));
  }
  const SKeyWaitMark& mark = m_model.GetKeyWaitMark();
  Place(m_mark, common::SaturateToInt32(int64_t{mark.x} + ox), common::SaturateToInt32(int64_t{mark.y} + oy));
}

bool CGUIMessageWindowView::Load(fileimage::CFileImageAnalyser& in, int32_t)
{
  if (!m_model.Load(in)) return false;
  // Applied at once and not at the next update, because completing the display acts on the sprite,
  // which must already hold the loaded text. A loaded message thus appears whole and is not
  // revealed again.
  ApplyModel();
  CompleteTextDisplay();
  return true;
}

}  // namespace parts::controls
