#pragma once
// The spin box's properties: size, font, read-only, the value with its default, limits,
// step and the decimals it is shown with, the four box colours of its text box, the CG
// name its children's names derive from, and the character spacing. The value always lies
// within the limits (the minimum wins when the limits cross). Setters store and mark the
// model changed only on a difference. Binary record, definition-text lines and their loads.
#include <cstdint>
#include <string>

#include "contracts/definitions/exreader.h"
#include "foundation/fileimage/analyser.h"
#include "foundation/fileimage/maker.h"
#include "parts/controls/control_model.h"
#include "parts/controls/text_box_model.h"
#include "parts/sprites/char_property.h"

namespace parts::controls {

class CGUISpinBoxModel : public CControlModel {
public:
  // The decimals shown are kept to this many (the stored count is the program's).
  static constexpr int32_t kMaxShownDecimals = 64;

  CGUISpinBoxModel();

  void SetSize(int32_t width, int32_t height);
  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }
  void SetCharProperty(const sprites::CCharSpriteProperty& font);
  const sprites::CCharSpriteProperty& GetCharProperty() const { return m_font; }
  void SetReadOnly(bool on) { Store(m_readOnly, on); }
  bool IsReadOnly() const { return m_readOnly; }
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
  void SetBackColor(const SColor3& c) { Store(m_backColor, c); }
  const SColor3& GetBackColor() const { return m_backColor; }
  void SetReadOnlyBackColor(const SColor3& c) { Store(m_readOnlyBackColor, c); }
  const SColor3& GetReadOnlyBackColor() const { return m_readOnlyBackColor; }
  void SetFrameColor(const SColor3& c) { Store(m_frameColor, c); }
  const SColor3& GetFrameColor() const { return m_frameColor; }
  void SetSelectColor(const SColor3& c) { Store(m_selectColor, c); }
  const SColor3& GetSelectColor() const { return m_selectColor; }
  void SetCGName(const std::string& name) { Store(m_cgName, name); }
  const std::string& GetCGName() const { return m_cgName; }
  void SetCharSpacing(int32_t spacing) { Store(m_charSpacing, spacing); }
  int32_t GetCharSpacing() const { return m_charSpacing; }

  void Save(fileimage::CFileImageMaker& out) const;
  // False on a short record (what was read stays); the value is kept within the limits.
  bool Load(fileimage::CFileImageAnalyser& in);
  void Dump(const std::string& prefix, std::string& text) const;
  bool LoadEX(IEXTreeReader* node);

private:
  // The value within the limits.
  void KeepInRange();

  int32_t m_width = 200;
  int32_t m_height = 30;
  sprites::CCharSpriteProperty m_font;
  bool m_readOnly = false;
  float m_value = 0.0f;
  float m_defaultValue = 0.0f;
  float m_maxValue;
  float m_minValue;
  float m_step = 1.0f;
  int32_t m_decimals = 0;
  SColor3 m_backColor{255, 255, 255};
  SColor3 m_readOnlyBackColor{150, 150, 150};
  SColor3 m_frameColor{100, 100, 100};
  SColor3 m_selectColor{200, 200, 200};
  std::string m_cgName;
  int32_t m_charSpacing = 0;
};

// The leading number of a text as a "%f" scan reads it; false when there is none (or it
// is not a number).
bool ParseLeadingFloat(const std::string& text, float& value);

}  // namespace parts::controls
