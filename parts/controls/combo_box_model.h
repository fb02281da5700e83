#pragma once
// The combo box's properties: size (the 16-pixel drop button included), the text's
// margins, the background CG name, the shown text, its font and character spacing. Setters
// store and mark the model changed only on a difference. Binary record, definition-text
// lines and their loads.
#include <cstdint>
#include <string>

#include "contracts/definitions/exreader.h"
#include "foundation/fileimage/analyser.h"
#include "foundation/fileimage/maker.h"
#include "parts/controls/control_model.h"
#include "parts/sprites/char_property.h"

namespace parts::controls {

class CGUIComboBoxModel : public CControlModel {
public:
  CGUIComboBoxModel();

  void SetSize(int32_t width, int32_t height);
  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }
  void SetMargin(int32_t x, int32_t y);
  int32_t GetMarginX() const { return m_marginX; }
  int32_t GetMarginY() const { return m_marginY; }
  void SetCGName(const std::string& name);
  const std::string& GetCGName() const { return m_cgName; }
  void SetText(const std::string& text);
  const std::string& GetText() const { return m_text; }
  void SetCharProperty(const sprites::CCharSpriteProperty& font);
  const sprites::CCharSpriteProperty& GetCharProperty() const { return m_font; }
  void SetCharSpacing(int32_t spacing);
  int32_t GetCharSpacing() const { return m_charSpacing; }

  void Save(fileimage::CFileImageMaker& out) const;
  // False on a short record (what was read stays).
  bool Load(fileimage::CFileImageAnalyser& in);
  void Dump(const std::string& prefix, std::string& text) const;
  bool LoadEX(IEXTreeReader* node);

private:
  int32_t m_width = 200;
  int32_t m_height = 16;
  int32_t m_marginX = 8;
  int32_t m_marginY = 2;
  std::string m_cgName;
  std::string m_text;
  sprites::CCharSpriteProperty m_font;
  int32_t m_charSpacing = 0;
};

}  // namespace parts::controls
