#pragma once
// The text box (view type 4): one line of editable text in a framed box (or on a CG) with
// a blinking caret, a selection highlight and horizontal scrolling. Three children: the
// background (which takes the focus and the clicks), the text and the caret. While the
// box has the focus in the active controller it takes keys, the clipboard and the main
// window's collected characters; it raises Changed in the update after its text changed
// and Fixed after Enter or when it loses the focus.
#include "parts/controls/line_edit.h"
#include "parts/controls/model_view.h"
#include "parts/controls/text_box_model.h"

namespace parts::controls {

inline constexpr int32_t kTextBoxViewType = 4;

class CGUITextBoxView final : public TModelView<CGUITextBoxModel, EResizeRebuild::kAlways> {
public:
  explicit CGUITextBoxView(core::CGUIComponent& part);

  core::CGUIComponent& GetBackgroundPart() const { return m_background; }
  core::CGUIComponent& GetTextPart() const { return m_text; }
  core::CGUIComponent& GetCaretPart() const { return m_caret; }
  const CLineEditor& GetEditor() const { return m_editor; }

  void SetCharProperty(const sprites::CCharSpriteProperty& font) { m_model.SetCharProperty(font); }
  // The font the text is drawn with: the model's, its size following the box height.
  sprites::CCharSpriteProperty GetEffectiveCharProperty() const;
  // The edit state from the model text: all of it selected, the caret at its end.
  void ReloadText() { m_editor.ReloadText(m_model.GetText()); }

  void Update(int32_t elapsedMs, bool skip, const core::SDrawState& state, float& offsetX, float& offsetY) override;
  void BeginInput() override;
  void EndInput() override;
  bool Load(fileimage::CFileImageAnalyser& in, int32_t version) override { return m_model.Load(in, version); }

protected:
  // The model's size, raised to the CG's when there is one.
  void GetSize(int32_t& width, int32_t& height) const override;
  void Rebuild() override;
  void PrepareLayout() override;
  void Layout(int32_t ox, int32_t oy) override;
  bool OnChildEvent(core::IEventSender* sender, const core::IEventArgs& args) override;

private:
  SLineMetrics GetMetrics() const;
  bool IsInActiveController() const;
  void PlaceCaretAtCursor();
  void OnKeyTrigger(int32_t key);
  void OnKeyDown(int32_t key);
  void OnKeyPress(int32_t key);
  void OnKeyUp(int32_t key);
  // The edited text into the model (cut to its maximum).
  void SyncModel() { m_model.SetText(m_editor.GetText()); }
  void InsertText(std::string_view text);
  void RunTextEntry(int32_t caretScreenX, int32_t caretScreenY);
  void UpdateHighlight(bool focused);
  void RaiseTextEvents();

  core::CGUIComponent& m_background;
  core::CGUIComponent& m_text;
  core::CGUIComponent& m_caret;
  CLineEditor m_editor;
  bool m_shift = false;
  bool m_ctrl = false;
  int32_t m_blinkMs = 0;
  std::string m_reported;
  bool m_enterPressed = false;
  bool m_fixedPending = false;
  bool m_shown = false;
};

}  // namespace parts::controls
