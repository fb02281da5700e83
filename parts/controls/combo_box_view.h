#pragma once
// The combo box (view type 6): the closed face of a drop-down field. Three children: the
// background (the CG, or white), the text in a font sized to the height, and a 16-pixel
// drop button at the right edge with down-arrow faces. It opens nothing; the program hears
// the children's events and sets the text. The background is tinted while focused.
#include "parts/controls/combo_box_model.h"
#include "parts/controls/model_view.h"
#include "parts/controls/plain_cg.h"

namespace parts::controls {

inline constexpr int32_t kComboBoxViewType = 6;
inline constexpr int32_t kComboButtonWidth = 16;

class CGUIComboBoxView final : public TModelView<CGUIComboBoxModel> {
public:
  explicit CGUIComboBoxView(core::CGUIComponent& part);

  core::CGUIComponent& GetBackgroundPart() const { return m_background; }
  core::CGUIComponent& GetTextPart() const { return m_text; }
  core::CGUIComponent& GetButtonPart() const { return m_button; }
  // The model's font with its size fitted to the height inside the vertical margins.
  sprites::CCharSpriteProperty GetDrawnFont() const;

  bool Load(fileimage::CFileImageAnalyser& in, int32_t version) override;

protected:
  void GetSize(int32_t& width, int32_t& height) const override;
  void Rebuild() override;
  void Layout(int32_t ox, int32_t oy) override;
  bool HoverAfterChildren() const override { return true; }

private:
  core::CGUIComponent& m_background;
  core::CGUIComponent& m_text;
  core::CGUIComponent& m_button;
  CGUIPlainCG m_arrows[3];  // the drop button's normal, on-cursor and pressed faces
};

}  // namespace parts::controls
