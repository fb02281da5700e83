#pragma once
// The button's properties: face size and colour, enabled, font and text with its
// position and spacings, the CG and flat base names with the state names they derive,
// and the face overrides an owner control may lend. Setters store and mark the model
// changed only on a difference. Binary record, definition-text lines and their loads.
#include <array>
#include <cstdint>
#include <string>

#include "contracts/definitions/exreader.h"
#include "foundation/fileimage/analyser.h"
#include "foundation/fileimage/maker.h"
#include "parts/controls/labelled_model.h"
#include "parts/controls/plain_cg.h"

namespace parts::controls {

class CGUIButtonModel : public TLabelledControlModel<4> {
public:
  CGUIButtonModel();

  // Borrowed pictures for normal, on cursor, pressed, disabled (null: the default face).
  void SetFaceOverride(int32_t index, IAddConstructionPartsProcess* face);
  IAddConstructionPartsProcess* GetFaceOverride(int32_t index) const { return m_faces[static_cast<size_t>(index)]; }

  void Save(fileimage::CFileImageMaker& out) const;
  // The flat name only from version 2 on. False on a short record (what was read stays).
  bool Load(fileimage::CFileImageAnalyser& in, int32_t version);
  void Dump(const std::string& prefix, std::string& text) const;
  // Missing keys read 0, 0.0 or "" (a button without "有効" is disabled).
  bool LoadEX(IEXTreeReader* node);

private:
  std::array<IAddConstructionPartsProcess*, 4> m_faces{};
};

}  // namespace parts::controls
