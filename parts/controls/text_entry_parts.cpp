/*
 * Builds the child pictures of text-entry views and answers their questions about input. Each
 * picture starts from a child made plain with a sprite of the needed kind in state 1; drawing
 * steps are then queued on it and Build carries them out. The slot functions return null when the
 * child cannot provide the sprite, and the builders then do nothing. The highlight relies on the
 * editor remembering the caret position it was last drawn for.
 */
#include "parts/controls/text_entry_parts.h"

#include <algorithm>

#include "foundation/common/sjis.h"
#include "parts/controls/control_face.h"
#include "parts/core/tree/controller_stack.h"
#include "parts/sprites/text_chars.h"

namespace parts::controls {

int32_t EventKey(const core::IEventArgs& args)
{
  const std::vector<core::CGUIMessageVariable> values = args.GetArguments();
  return values.empty() ? 0 : values[0].intValue;
}

const char* CompositionFaceName(int32_t fontType)
{
  // Types from 256 up are external fonts, so 300 gets that name, while 0 or 7 falls back to the
  // Gothic face. The @ marks the face for vertical writing.
  switch (fontType) {
  case 1: return common::SJIS("ＭＳ 明朝");
  case 2: return common::SJIS("@ＭＳ ゴシック");
  case 3: return common::SJIS("@ＭＳ 明朝");
  default: return fontType >= 256 ? common::SJIS("外部フォント") : common::SJIS("ＭＳ ゴシック");
  }
}

construction::CConstructionSprite* ClearedConstructionSlot(core::CGUIComponent& child)
{
  sprites::CGUIPartsView* view = MakePlainChild(child);
  if (!view) return nullptr;
  ClearClickReport(*view);
  view->GetHolder().SetSpriteType(construction::kConstructionSpriteKind, 1);
  auto* sprite = dynamic_cast<construction::CConstructionSprite*>(view->GetHolder().GetSprite(1));
  // Steps queued by an earlier build are removed, or the next Build would repeat them.
  if (sprite) sprite->ClearProcess();
  return sprite;
}

sprites::CTextSprite* TextSpriteSlot(core::CGUIComponent& child)
{
  sprites::CGUIPartsView* view = MakePlainChild(child);
  if (!view) return nullptr;
  view->GetHolder().SetSpriteType(sprites::kTextSpriteKind, 1);
  return view->GetTextSprite(1);
}

void BuildEntryBackground(core::CGUIComponent& background, const CTextEntryModel& model, const std::string& cgName,
                          int32_t w, int32_t h)
{
  construction::CConstructionSprite* back = ClearedConstructionSlot(background);
  if (!back) return;
  if (cgName.empty()) {
    const SColor3& fill = model.IsReadOnly() ? model.GetReadOnlyBackColor() : model.GetBackColor();
    const SColor3& frame = model.GetFrameColor();
    back->AddCreatePixelSurface(w, h);
    // The fill comes first, as it would cover the frame. In a 200 x 30 box the inner outline is
    // 198 x 28 at (1, 1), and the fill stays visible from pixel 2 inwards.
    back->AddFill(w, h, fill[0], fill[1], fill[2]);
    back->AddRectangle(1, 1, w - 2, h - 2, frame[0], frame[1], frame[2]);
    back->AddRectangle(0, 0, w, h, frame[0], frame[1], frame[2]);
  } else {
    int32_t cgWidth = 0, cgHeight = 0;
    GetCGSize(background.GetHost().GetSpriteServices(), cgName, cgWidth, cgHeight);
    // The larger of both sizes, so that a 180 x 40 CG in a 200 x 30 box gets a 200 x 40 surface
    // and is not cut.
    back->AddCreateSurface(std::max(w, cgWidth), std::max(h, cgHeight));
    back->AddCGPartCopy(cgName, cgWidth, cgHeight, cgWidth, cgHeight);
  }
  back->Build();
}

void BuildEntryCaret(core::CGUIComponent& caret, int32_t height)
{
  construction::CConstructionSprite* sprite = ClearedConstructionSlot(caret);
  if (!sprite) return;
  sprite->AddCreatePixelSurface(1, height);
  sprite->AddFill(1, height, 0, 0, 0);
  sprite->Build();
}

void UpdateSelectionHighlight(sprites::CTextSprite& text, CLineEditor& editor, bool focused, const SColor3& color)
{
  if (!editor.HasSelection() || !focused) {
    text.ClearHighlight();
    return;
  }
  const int32_t caret = editor.GetCaret();
  if (caret == editor.GetHighlighted()) return;
  const std::string whole = editor.GetText();
  // Turns an editor index into a displayed one by counting the displayed characters before it. In
  // "ab", line feed, "cd", index 4 becomes 3; an anchor at 1 then highlights 2 characters from 1.
  const auto shown = [&](int32_t index) { return sprites::CountDisplayChars(TruncateSjisChars(whole, index)); };
  const int32_t lo = shown(std::min(editor.GetAnchor(), caret));
  const int32_t hi = shown(std::max(editor.GetAnchor(), caret));
  text.ClearHighlight();
  // A selection of nothing but line feeds has no displayed characters and gets no highlight.
  if (lo != hi) text.AddHighlight(lo, hi - lo, color[0], color[1], color[2]);
  editor.SetHighlighted(caret);
}

bool IsInActiveController(core::CGUIComponent& part)
{
  core::CGUIComponentList* table = part.GetTable();
  auto* stack = table ? dynamic_cast<core::CGUIControllerStack*>(table->GetComponentMaker()) : nullptr;
  // Without a table, or with a maker that is no controller stack, the part counts as active.
  if (!stack) return true;
  core::CGUIComponent* root = part.GetControllerRoot();
  const int32_t active = stack->GetActiveIndex();
  // A negative index means no controller is active, and the answer is then false.
  core::CGUIController* controller = active >= 0 ? stack->GetStacked(static_cast<size_t>(active)) : nullptr;
  return root && controller && &controller->GetRootPart() == root;
}

}  // namespace parts::controls
