#pragma once
// The button (view type 0): one face child whose three state slots show the button's
// pictures (flat, CG with text, or the default face with text), all disabled pictures
// while the button is disabled. The child's own input picks the shown state; the button
// passes its events on and drops clicks while disabled.
#include "parts/controls/button_model.h"
#include "parts/controls/model_view.h"

namespace parts::controls {

inline constexpr int32_t kButtonViewType = 0;

class CGUIButtonView final : public TModelView<CGUIButtonModel, EResizeRebuild::kAlways> {
public:
  explicit CGUIButtonView(core::CGUIComponent& part);

  core::CGUIComponent& GetFacePart() const { return m_face; }

  bool Load(fileimage::CFileImageAnalyser& in, int32_t version) override;

protected:
  // The normal flat's size, else the normal CG's, else the model's; 0 x 0 for a name whose
  // picture cannot be found.
  void GetSize(int32_t& width, int32_t& height) const override;
  void Rebuild() override;
  void Layout(int32_t ox, int32_t oy) override;
  bool OnChildEvent(core::IEventSender* sender, const core::IEventArgs& args) override;

private:
  core::CGUIComponent& m_face;
  // The normal flat's size, looked up again when its name changes.
  mutable std::string m_flatSizeName;
  mutable bool m_flatFound = false;
  mutable int32_t m_flatWidth = 0;
  mutable int32_t m_flatHeight = 0;
};

}  // namespace parts::controls
