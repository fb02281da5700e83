#pragma once
// The radio-button box's members: an ordered list of part numbers without repeats. Binary
// record (count, then the numbers) and definition text (the members' names).
#include <cstdint>
#include <string>
#include <vector>

#include "contracts/definitions/exreader.h"
#include "foundation/fileimage/analyser.h"
#include "foundation/fileimage/maker.h"
#include "parts/controls/control_model.h"
#include "parts/core/tree/part_model.h"

namespace parts::controls {

class CGUIRadioButtonBoxModel : public CControlModel {
public:
  const std::vector<int32_t>& GetNumbers() const { return m_numbers; }
  bool Contains(int32_t number) const;
  // An earlier entry of the number moves to the end.
  void AddNumber(int32_t number);
  // True when it was listed.
  bool RemoveNumber(int32_t number);
  void Clear();

  void Save(fileimage::CFileImageMaker& out) const;
  // False when the record ends early (the numbers read so far stay).
  bool Load(fileimage::CFileImageAnalyser& in);
  // One line of the members' names; nothing for an empty list.
  void Dump(const std::string& prefix, std::string& text, const core::PartNamer& name) const;
  bool LoadEX(IEXTreeReader* node, const core::PartResolver& resolve);

private:
  std::vector<int32_t> m_numbers;
};

}  // namespace parts::controls
