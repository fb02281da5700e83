#pragma once
// The panel (view type 12): one background child showing a rectangle of the panel's
// colour whose alpha fades out toward the edges that have a gradient depth, drawn by
// construction steps. Its size changes reach the anchored children of its part; its
// background can clip other parts as their alpha clipper.
#include "parts/controls/model_view.h"
#include "parts/controls/panel_model.h"

namespace parts::controls {

inline constexpr int32_t kPanelViewType = 12;

class CGUIPanelView final : public TModelView<CGUIPanelModel> {
public:
  explicit CGUIPanelView(core::CGUIComponent& part);

  core::CGUIComponent& GetBackground() const { return m_background; }
  // The background's state-1 drawable when it shows a CG or construction sprite.
  IInterface* GetDrawableSprite() const;
  IInterface* GetClipperDrawable() const override { return GetDrawableSprite(); }

  bool Load(fileimage::CFileImageAnalyser& in, int32_t) override { return m_model.Load(in); }

protected:
  void GetSize(int32_t& width, int32_t& height) const override;
  // A size below 1 x 1 keeps the picture the background had.
  void Rebuild() override;
  void Layout(int32_t ox, int32_t oy) override;

private:
  core::CGUIComponent& m_background;
};

}  // namespace parts::controls
