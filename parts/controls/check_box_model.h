#pragma once
// The check box's properties: box size and colour, enabled and checked, font and text
// (the label, or the face text in button mode) with its position and spacings, and the CG
// and flat base names with the eight state names they derive. Setters store and mark the
// model changed only on a difference; the checked flag is set through the view, which
// raises the change. Binary record, definition-text lines and their loads.
#include <array>
#include <cstdint>
#include <string>

#include "contracts/definitions/exreader.h"
#include "foundation/fileimage/analyser.h"
#include "foundation/fileimage/maker.h"
#include "parts/controls/control_model.h"
#include "parts/controls/control_text.h"
#include "parts/sprites/char_property.h"

namespace parts::controls {

class CGUICheckBoxModel : public CControlModel {
public:
  CGUICheckBoxModel();

  void SetSize(int32_t width, int32_t height);
  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }
  void SetEnabled(bool on);
  bool IsEnabled() const { return m_enabled; }
  // Stores and marks; the view's SetCheck decides whether it may.
  void SetChecked(bool on);
  bool IsChecked() const { return m_checked; }
  void SetColor(int32_t r, int32_t g, int32_t b);
  int32_t GetColorR() const { return m_color[0]; }
  int32_t GetColorG() const { return m_color[1]; }
  int32_t GetColorB() const { return m_color[2]; }
  void SetCharProperty(const sprites::CCharSpriteProperty& font);
  const sprites::CCharSpriteProperty& GetCharProperty() const { return m_font; }
  void SetCGName(const std::string& name);
  const std::string& GetCGName() const { return m_cg.base; }
  // By EStateName (unchecked normal .. checked disabled).
  const std::string& GetStateCGName(int32_t index) const { return m_cg.states[static_cast<size_t>(index)]; }
  void SetFlatName(const std::string& name);
  const std::string& GetFlatName() const { return m_flat.base; }
  const std::string& GetStateFlatName(int32_t index) const { return m_flat.states[static_cast<size_t>(index)]; }
  void SetText(const std::string& text);
  const std::string& GetText() const { return m_text; }
  void SetTextPosition(int32_t position);
  int32_t GetTextPosition() const { return m_textPosition; }
  void SetButtonMode(bool on);
  bool IsButtonMode() const { return m_buttonMode; }
  void SetCharSpacing(int32_t spacing);
  int32_t GetCharSpacing() const { return m_charSpacing; }
  void SetLineSpacing(int32_t spacing);
  int32_t GetLineSpacing() const { return m_lineSpacing; }

  void Save(fileimage::CFileImageMaker& out) const;
  // The enabled flag only above version 15, the flat name above version 1. False on a
  // short record (what was read stays).
  bool Load(fileimage::CFileImageAnalyser& in, int32_t version);
  void Dump(const std::string& prefix, std::string& text) const;
  // Missing keys take the constructor's defaults.
  bool LoadEX(IEXTreeReader* node);

private:
  int32_t m_width = 16;
  int32_t m_height = 16;
  bool m_enabled = true;
  bool m_checked = false;
  std::array<int32_t, 3> m_color{200, 200, 200};
  sprites::CCharSpriteProperty m_font;
  TStateNames<kStateNameCount> m_cg;
  TStateNames<kStateNameCount> m_flat;
  std::string m_text;
  int32_t m_textPosition = 4;
  bool m_buttonMode = false;
  int32_t m_charSpacing = 0;
  int32_t m_lineSpacing = 0;
};

}  // namespace parts::controls
