#pragma once
// A control view that owns its model and writes, dumps and reads its definition lines
// through it, and grows the model's size (width and height) with an enclosing container.
// Each control still reads its record itself (the versions it takes differ).
#include <cstdint>
#include <string>

#include "foundation/common/saturate.h"
#include "parts/controls/control_view.h"

namespace parts::controls {

// Whether a resize rebuilds the control only when the model's size changed, or always.
enum class EResizeRebuild { kWhenChanged, kAlways };

template <class Model, EResizeRebuild kResizeRebuild = EResizeRebuild::kWhenChanged>
class TModelView : public CControlView {
public:
  using CControlView::CControlView;

  Model& GetModel() { return m_model; }
  const Model& GetModel() const { return m_model; }

  bool Save(fileimage::CFileImageMaker& out) const override
  {
    m_model.Save(out);
    return true;
  }
  bool Dump(const std::string& prefix, std::string& text, const core::PartNamer&) const override
  {
    m_model.Dump(prefix, text);
    return true;
  }
  bool LoadEX(IEXTreeReader* node, int32_t, const core::PartResolver&) override { return m_model.LoadEX(node); }

protected:
  bool IsModelChanged() const override { return m_model.IsChanged(); }
  // Models without a width and height (the scroll bar's length) resize in their own view.
  void Resize(int32_t widthChange, int32_t heightChange) override
  {
    if constexpr (requires(Model& m) { m.SetSize(int32_t{}, int32_t{}); }) {
      m_model.SetSize(common::SaturateToInt32(int64_t{m_model.GetWidth()} + widthChange),
                      common::SaturateToInt32(int64_t{m_model.GetHeight()} + heightChange));
      if constexpr (kResizeRebuild == EResizeRebuild::kAlways) m_model.SetChanged(true);
    }
  }

  Model m_model;
};

}  // namespace parts::controls
