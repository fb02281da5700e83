#pragma once
// The check box (view type 1): a box child whose three state slots show the pictures of
// the current (checked, enabled) set, and a label child with the text beside it (hidden in
// button mode, where the text is drawn on the box's face instead). A completed left click
// over either child toggles the state; a change raises ChangedFlg on the check subject
// (radio-button boxes listen there) and then on the part. Both children show the same
// hover and pressed states.
#include "parts/controls/check_box_model.h"
#include "parts/controls/model_view.h"

namespace parts::controls {

inline constexpr int32_t kCheckBoxViewType = 1;

class CGUICheckBoxView final : public TModelView<CGUICheckBoxModel, EResizeRebuild::kAlways> {
public:
  explicit CGUICheckBoxView(core::CGUIComponent& part);

  core::CGUIComponent& GetBoxPart() const { return m_box; }
  core::CGUIComponent& GetLabelPart() const { return m_label; }

  // Nothing while disabled or when equal; else stores the state and raises ChangedFlg
  // (the new state) on the check subject, then on the part when the state is still the
  // new one.
  void SetCheck(bool on);
  // Null and repeated observers are ignored.
  void AddCheckObserver(core::IEventObserver* observer) { m_checkSubject.AddObserver(observer); }
  void RemoveCheckObserver(core::IEventObserver* observer) { m_checkSubject.RemoveObserver(observer); }
  bool IsCheckBox() const override { return true; }
  bool IsChecked() const override { return m_model.IsChecked(); }
  void OnEvent(core::IEventSender* sender, const core::IEventArgs& args) override;

  bool Load(fileimage::CFileImageAnalyser& in, int32_t version) override;

protected:
  // The box's picture size (normal flat, normal CG or the model's), widened by the label's
  // text and as high as the higher of the two.
  void GetSize(int32_t& width, int32_t& height) const override;
  void Rebuild() override;
  void PrepareLayout() override;
  void Layout(int32_t ox, int32_t oy) override;

private:
  bool ShowsLabel() const { return !m_model.GetText().empty() && !m_model.IsButtonMode(); }
  void SetChildrenState(int32_t state);
  void BuildLabel();

  core::CEventSubject m_checkSubject;
  core::CGUIComponent& m_box;
  core::CGUIComponent& m_label;
  bool m_pressed = false;
};

}  // namespace parts::controls
