#pragma once
// The check box's properties: box size and colour, enabled and checked, font and text
// (the label, or the face text in button mode) with its position and spacings, and the CG
// and flat base names with the eight state names they derive. Setters store and mark the
// model changed only on a difference; the checked flag is set through the view, which
// raises the change. Binary record, definition-text lines and their loads.
#include <cstdint>
#include <string>

#include "contracts/definitions/exreader.h"
#include "foundation/fileimage/analyser.h"
#include "foundation/fileimage/maker.h"
#include "parts/controls/labelled_model.h"

namespace parts::controls {

class CGUICheckBoxModel : public TLabelledControlModel<kStateNameCount> {
public:
  CGUICheckBoxModel();

  // Stores and marks; the view's SetCheck decides whether it may.
  void SetChecked(bool on);
  bool IsChecked() const { return m_checked; }
  void SetButtonMode(bool on);
  bool IsButtonMode() const { return m_buttonMode; }

  void Save(fileimage::CFileImageMaker& out) const;
  // The enabled flag only above version 15, the flat name above version 1. False on a
  // short record (what was read stays).
  bool Load(fileimage::CFileImageAnalyser& in, int32_t version);
  void Dump(const std::string& prefix, std::string& text) const;
  // Missing keys take the constructor's defaults.
  bool LoadEX(IEXTreeReader* node);

private:
  bool m_checked = false;
  bool m_buttonMode = false;
};

}  // namespace parts::controls
