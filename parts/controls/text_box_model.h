#pragma once
// The text box's properties: size, font, read-only, the text with its maximum number of
// characters, the four box colours, the CG name, the character spacing and whether the
// box opens the input method. The text never holds more than the maximum number of
// characters. Setters store and mark the model changed only on a difference. Binary
// record, definition-text lines and their loads.
#include <array>
#include <cstdint>
#include <string>

#include "contracts/definitions/exreader.h"
#include "foundation/fileimage/analyser.h"
#include "foundation/fileimage/maker.h"
#include "parts/controls/control_model.h"
#include "parts/sprites/char_property.h"

namespace parts::controls {

using SColor3 = std::array<int32_t, 3>;

class CGUITextBoxModel : public CControlModel {
public:
  // The record carries the input state from this save version on.
  static constexpr int32_t kInputStateVersion = 5;

  CGUITextBoxModel();

  void SetSize(int32_t width, int32_t height);
  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }
  void SetCharProperty(const sprites::CCharSpriteProperty& font);
  const sprites::CCharSpriteProperty& GetCharProperty() const { return m_font; }
  void SetReadOnly(bool on) { Store(m_readOnly, on); }
  bool IsReadOnly() const { return m_readOnly; }
  // Cut to the maximum number of characters.
  void SetText(const std::string& text);
  const std::string& GetText() const { return m_text; }
  // Cuts the text to the new maximum.
  void SetMaxChars(int32_t count);
  int32_t GetMaxChars() const { return m_maxChars; }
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
  // Does not mark the model changed (nothing drawn depends on it).
  void SetInputState(bool on) { m_inputState = on; }
  bool GetInputState() const { return m_inputState; }

  void Save(fileimage::CFileImageMaker& out) const;
  // The input state only from version 5 on. False on a short record (what was read stays).
  bool Load(fileimage::CFileImageAnalyser& in, int32_t version);
  void Dump(const std::string& prefix, std::string& text) const;
  bool LoadEX(IEXTreeReader* node);

private:
  void CutText();

  int32_t m_width = 200;
  int32_t m_height = 30;
  sprites::CCharSpriteProperty m_font;
  bool m_readOnly = false;
  std::string m_text;
  int32_t m_maxChars = 2000;
  SColor3 m_backColor{255, 255, 255};
  SColor3 m_readOnlyBackColor{150, 150, 150};
  SColor3 m_frameColor{100, 100, 100};
  SColor3 m_selectColor{200, 200, 200};
  std::string m_cgName;
  int32_t m_charSpacing = 0;
  bool m_inputState = true;
};

// The colour triple's three ints in order, read into `c`; false when the reader runs out.
bool ReadColor(fileimage::CFileImageAnalyser& in, SColor3& c);
void WriteColor(fileimage::CFileImageMaker& out, const SColor3& c);

}  // namespace parts::controls
