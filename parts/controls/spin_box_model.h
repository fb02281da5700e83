#pragma once
// The spin box's properties: besides those every text-entry control has (handed on to
// its text box), the value with its default, limits, step and the decimals it is shown
// with. A value below the minimum becomes the minimum, any other is at most the maximum
// (so with crossed limits a value above both becomes the maximum). Setters store and mark
// the model changed only on a difference. Binary record, definition-text lines and their
// loads.
#include <cstdint>
#include <string>

#include "contracts/definitions/exreader.h"
#include "foundation/fileimage/analyser.h"
#include "foundation/fileimage/maker.h"
#include "parts/controls/text_entry_model.h"

namespace parts::controls {

class CGUISpinBoxModel : public CTextEntryModel {
public:
  // The decimals shown are kept to this many (the stored count is the program's).
  static constexpr int32_t kMaxShownDecimals = 64;

  CGUISpinBoxModel();

  // A different value is kept within the limits and stored; NaN changes nothing. True
  // when the value changed.
  bool SetValue(float value);
  float GetValue() const { return m_value; }
  void SetDefaultValue(float value) { Store(m_defaultValue, value); }
  float GetDefaultValue() const { return m_defaultValue; }
  // A different limit is stored and the value kept within the limits.
  void SetMaxValue(float value);
  float GetMaxValue() const { return m_maxValue; }
  void SetMinValue(float value);
  float GetMinValue() const { return m_minValue; }
  void SetStep(float step) { Store(m_step, step); }
  float GetStep() const { return m_step; }
  void SetDecimals(int32_t count) { Store(m_decimals, count); }
  int32_t GetDecimals() const { return m_decimals; }
  // The value as "%.*f" shows it with the decimals (kept to 0..64).
  std::string FormatValue() const;

  void Save(fileimage::CFileImageMaker& out) const;
  // False on a short record (what was read stays); the value is kept within the limits.
  bool Load(fileimage::CFileImageAnalyser& in);
  void Dump(const std::string& prefix, std::string& text) const;
  bool LoadEX(IEXTreeReader* node);

private:
  // The value within the limits.
  void KeepInRange();

  float m_value = 0.0f;
  float m_defaultValue = 0.0f;
  float m_maxValue;
  float m_minValue;
  float m_step = 1.0f;
  int32_t m_decimals = 0;
};

// The leading number of a text as a "%f" scan reads it; false when there is none (or it
// is not a number).
bool ParseLeadingFloat(const std::string& text, float& value);

}  // namespace parts::controls
