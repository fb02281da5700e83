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
#include "parts/controls/control_model.h"
#include "parts/controls/control_text.h"
#include "parts/controls/plain_cg.h"
#include "parts/sprites/char_property.h"

namespace parts::controls {

class CGUIButtonModel : public CControlModel {
public:
  CGUIButtonModel();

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
  // Normal, on cursor, pressed, disabled.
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
  int32_t m_width = 200;
  int32_t m_height = 30;
  bool m_enabled = true;
  std::array<int32_t, 3> m_color{200, 200, 200};
  sprites::CCharSpriteProperty m_font;
  SStateNames m_cg;
  SStateNames m_flat;
  std::string m_text;
  int32_t m_textPosition = 5;
  int32_t m_charSpacing = 0;
  int32_t m_lineSpacing = 0;
  std::array<IAddConstructionPartsProcess*, 4> m_faces{};
};

}  // namespace parts::controls
