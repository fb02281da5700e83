#pragma once
// The spin box (view type 11): a value shown in a text box with a "▲" and a "▼" button
// at its right end. The buttons (repeating while held), the up and down keys and the
// wheel step the value and raise Fixed each time; typing a number sets it; Changed comes
// in the update after the value changed. While the input method is busy, keys and the
// wheel leave the value alone.
#include "parts/controls/model_view.h"
#include "parts/controls/spin_box_model.h"

namespace parts::controls {

inline constexpr int32_t kSpinBoxViewType = 11;

class CGUITextBoxView;

class CGUISpinBoxView final : public TModelView<CGUISpinBoxModel, EResizeRebuild::kAlways> {
public:
  explicit CGUISpinBoxView(core::CGUIComponent& part);

  core::CGUIComponent& GetValuePart() const { return m_valueBox; }
  core::CGUIComponent& GetUpPart() const { return m_up; }
  core::CGUIComponent& GetDownPart() const { return m_down; }
  // The value box's text box view, made when the child has another view.
  CGUITextBoxView* GetValueBox();

  void SetCharProperty(const sprites::CCharSpriteProperty& font) { m_model.SetCharProperty(font); }
  // The value box's model text becomes the value as the decimals show it.
  void UpdateValueText();
  // The value moved by one step up (+1) or down (-1); Fixed in every case.
  void Step(int32_t direction);

  void BeginInput() override;
  void EndInput() override;
  bool Load(fileimage::CFileImageAnalyser& in, int32_t) override { return m_model.Load(in); }

protected:
  void GetSize(int32_t& width, int32_t& height) const override;
  void Rebuild() override;
  void PrepareLayout() override;
  void Layout(int32_t ox, int32_t oy) override;
  bool OnChildEvent(core::IEventSender* sender, const core::IEventArgs& args) override;

private:
  // Moves the value by `steps` steps, rewrites the text and raises Fixed.
  void Apply(float steps);

  core::CGUIComponent& m_valueBox;
  core::CGUIComponent& m_up;
  core::CGUIComponent& m_down;
  float m_reported = 0.0f;
};

}  // namespace parts::controls
