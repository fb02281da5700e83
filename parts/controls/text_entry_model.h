#pragma once
// What the text-entry controls' models share (text box, spin box): size, font, read-only,
// the four box colours (background, read-only background, frame, selection), the CG name
// and the character spacing. Setters store and mark the model changed only on a
// difference. Their records, dumps and definitions put the size, font and read-only flag
// first ("head") and the colours, CG name and spacing after the control's own fields
// ("tail").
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

class CTextEntryModel : public CControlModel {
public:
  void SetSize(int32_t width, int32_t height);
  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }
  void SetCharProperty(const sprites::CCharSpriteProperty& font);
  const sprites::CCharSpriteProperty& GetCharProperty() const { return m_font; }
  void SetReadOnly(bool on) { Store(m_readOnly, on); }
  bool IsReadOnly() const { return m_readOnly; }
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

protected:
  explicit CTextEntryModel(int32_t fontSize);

  void SaveHead(fileimage::CFileImageMaker& out) const;
  bool LoadHead(fileimage::CFileImageAnalyser& in);
  void DumpHead(const std::string& prefix, std::string& text) const;
  // A missing font size reads `fontSize`.
  void LoadHeadEX(IEXTreeReader* node, int32_t fontSize, std::array<int32_t, 2> size = {200, 30});
  // The four box colours alone, the first part of the tail.
  void SaveColors(fileimage::CFileImageMaker& out) const;
  bool LoadColors(fileimage::CFileImageAnalyser& in);
  void DumpColors(const std::string& prefix, std::string& text) const;
  void LoadColorsEX(IEXTreeReader* node);
  void SaveTail(fileimage::CFileImageMaker& out) const;
  bool LoadTail(fileimage::CFileImageAnalyser& in);
  void DumpTail(const std::string& prefix, std::string& text) const;
  void LoadTailEX(IEXTreeReader* node);

private:
  // The four box colours in record order.
  std::array<SColor3*, 4> Colors();
  std::array<const SColor3*, 4> Colors() const;

  int32_t m_width = 200;
  int32_t m_height = 30;
  sprites::CCharSpriteProperty m_font;
  bool m_readOnly = false;
  SColor3 m_backColor{255, 255, 255};
  SColor3 m_readOnlyBackColor{150, 150, 150};
  SColor3 m_frameColor{100, 100, 100};
  SColor3 m_selectColor{200, 200, 200};
  std::string m_cgName;
  int32_t m_charSpacing = 0;
};

}  // namespace parts::controls
