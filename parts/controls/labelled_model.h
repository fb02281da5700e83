#pragma once
// What the labelled controls (button, check box) share: size, enabled, colour, font, the
// CG and flat base names with the first N state names they derive, and the text with its
// position and spacings. Setters store and mark the model changed only on a difference.
// The record, dump and load pieces write and read the shared fields in their fixed order;
// each control places them around its own fields.
#include <array>
#include <cstdint>
#include <string>

#include "foundation/fileimage/analyser.h"
#include "foundation/fileimage/maker.h"
#include "parts/controls/control_model.h"
#include "parts/controls/control_text.h"
#include "parts/sprites/char_property.h"

namespace parts::controls {

template <size_t N>
class TLabelledControlModel : public CControlModel {
public:
  void SetSize(int32_t width, int32_t height);
  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }
  void SetEnabled(bool on);
  bool IsEnabled() const { return m_enabled; }
  void SetColor(int32_t r, int32_t g, int32_t b);
  int32_t GetColorR() const { return m_color[0]; }
  int32_t GetColorG() const { return m_color[1]; }
  int32_t GetColorB() const { return m_color[2]; }
  // Copied unless equal.
  void SetCharProperty(const sprites::CCharSpriteProperty& font);
  const sprites::CCharSpriteProperty& GetCharProperty() const { return m_font; }
  void SetCGName(const std::string& name);
  const std::string& GetCGName() const { return m_cg.base; }
  // By EStateName, below N.
  const std::string& GetStateCGName(int32_t index) const { return m_cg.states[static_cast<size_t>(index)]; }
  void SetFlatName(const std::string& name);
  const std::string& GetFlatName() const { return m_flat.base; }
  const std::string& GetStateFlatName(int32_t index) const { return m_flat.states[static_cast<size_t>(index)]; }
  void SetText(const std::string& text);
  const std::string& GetText() const { return m_text; }
  void SetTextPosition(int32_t position);
  int32_t GetTextPosition() const { return m_textPosition; }
  void SetCharSpacing(int32_t spacing);
  int32_t GetCharSpacing() const { return m_charSpacing; }
  void SetLineSpacing(int32_t spacing);
  int32_t GetLineSpacing() const { return m_lineSpacing; }

protected:
  TLabelledControlModel(int32_t width, int32_t height, const sprites::CCharSpriteProperty& font, int32_t textPosition);

  // Colour, font, CG name, flat name, text, text position. The flat name is read only
  // from version 2 on; false on a short record.
  void SaveLook(fileimage::CFileImageMaker& out) const;
  bool LoadLook(fileimage::CFileImageAnalyser& in, int32_t version);
  void DumpLook(const std::string& prefix, std::string& text) const;
  // Character and line spacing.
  void SaveSpacings(fileimage::CFileImageMaker& out) const;
  bool LoadSpacings(fileimage::CFileImageAnalyser& in);
  void DumpSpacings(const std::string& prefix, std::string& text) const;

  int32_t m_width;
  int32_t m_height;
  bool m_enabled = true;
  std::array<int32_t, 3> m_color{200, 200, 200};
  sprites::CCharSpriteProperty m_font;
  TStateNames<N> m_cg;
  TStateNames<N> m_flat;
  std::string m_text;
  int32_t m_textPosition;
  int32_t m_charSpacing = 0;
  int32_t m_lineSpacing = 0;
};

extern template class TLabelledControlModel<4>;
extern template class TLabelledControlModel<kStateNameCount>;

}  // namespace parts::controls
