#pragma once
// A control view that owns its model and writes, dumps and reads its definition lines
// through it. Each control still reads its record itself (the versions it takes differ).
#include <cstdint>
#include <string>

#include "parts/controls/control_view.h"

namespace parts::controls {

template <class Model>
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

  Model m_model;
};

}  // namespace parts::controls
