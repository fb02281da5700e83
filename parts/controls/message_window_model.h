#pragma once
// The message window's properties: active flag and inactive tint, the window picture (CG
// or flat), the key-wait mark (picture, loop, position, shown), the text with its area,
// anchor, font, reveal speed and spacings, and whether the text was read before. Setters
// store and mark the model changed only on a difference. Binary record, definition-text
// lines and their loads.
#include <array>
#include <cstdint>
#include <string>

#include "contracts/definitions/exreader.h"
#include "foundation/fileimage/analyser.h"
#include "foundation/fileimage/maker.h"
#include "parts/controls/control_model.h"
#include "parts/sprites/char_property.h"

namespace parts::sprites {
struct SSpriteServices;
}

namespace parts::controls {

// The mark the window shows while the program waits for a key.
struct SKeyWaitMark {
  std::string cgName;
  std::string flatName;
  int32_t loopStart = 0;
  int32_t loopCount = 0;
  int32_t loopTime = 0;  // ms per picture
  int32_t x = 0, y = 0, z = 0;
  bool shown = false;  // neither saved nor dumped
};

struct STextArea {
  int32_t x = 10, y = 15, width = 0, height = 0;
  bool operator==(const STextArea&) const = default;
};

class CGUIMessageWindowModel : public CControlModel {
public:
  CGUIMessageWindowModel();

  void SetActive(bool on) { Store(m_active, on); }
  bool IsActive() const { return m_active; }
  // Stored as given.
  void SetInactiveColor(int32_t r, int32_t g, int32_t b) { Store(m_inactiveColor, {r, g, b}); }
  const std::array<int32_t, 3>& GetInactiveColor() const { return m_inactiveColor; }
  void SetCGName(const std::string& name) { Store(m_cgName, name); }
  const std::string& GetCGName() const { return m_cgName; }
  void SetFlatName(const std::string& name) { Store(m_flatName, name); }
  const std::string& GetFlatName() const { return m_flatName; }
  // Stored without marking the model.
  void SetFlatWaitFrame(int32_t frame) { m_flatWaitFrame = frame; }
  int32_t GetFlatWaitFrame() const { return m_flatWaitFrame; }

  void SetKeyWaitMarkCG(const std::string& name, int32_t start, int32_t count, int32_t time);
  void SetKeyWaitMarkFlat(const std::string& name) { Store(m_mark.flatName, name); }
  void SetKeyWaitMarkPos(int32_t x, int32_t y, int32_t z);
  void SetKeyWaitMarkShow(bool on) { Store(m_mark.shown, on); }
  const SKeyWaitMark& GetKeyWaitMark() const { return m_mark; }

  // Nothing when the text equals the stored one. Else stores it; a message number above 0
  // takes the read flag from the message-skip store, then a non-empty name takes it from
  // the store's named records (the later test wins); without either the flag stays. The
  // checks are those of `services` (see message_program.h). True when the text changed.
  bool SetText(const std::string& text, int32_t messageNumber, const std::string& name, int32_t id, int32_t length,
               const sprites::SSpriteServices* services = nullptr);
  const std::string& GetText() const { return m_text; }
  void SetTextArea(int32_t x, int32_t y, int32_t width, int32_t height) { Store(m_area, {x, y, width, height}); }
  const STextArea& GetTextArea() const { return m_area; }
  void SetTextPosition(int32_t position) { Store(m_textPosition, position); }
  int32_t GetTextPosition() const { return m_textPosition; }
  void SetCharProperty(const sprites::CCharSpriteProperty& font);
  const sprites::CCharSpriteProperty& GetCharProperty() const { return m_font; }
  void SetCharSpeed(int32_t ms) { Store(m_charSpeed, ms); }
  int32_t GetCharSpeed() const { return m_charSpeed; }
  void SetSpace(int32_t charSpacing, int32_t lineSpacing);
  int32_t GetCharSpacing() const { return m_charSpacing; }
  int32_t GetLineSpacing() const { return m_lineSpacing; }
  void SetRead(bool on) { Store(m_read, on); }
  bool IsRead() const { return m_read; }

  void Save(fileimage::CFileImageMaker& out) const;
  // False as soon as the record runs out; on success the mark is hidden.
  bool Load(fileimage::CFileImageAnalyser& in);
  void Dump(const std::string& prefix, std::string& text) const;
  // Missing keys read 0 or ""; a missing mark node gives the mark's defaults.
  bool LoadEX(IEXTreeReader* node);

private:
  bool m_active = false;
  std::array<int32_t, 3> m_inactiveColor{255, 255, 255};
  std::string m_cgName;
  std::string m_flatName;
  int32_t m_flatWaitFrame = 0;
  SKeyWaitMark m_mark;
  std::string m_text;
  STextArea m_area;
  int32_t m_textPosition = 1;
  sprites::CCharSpriteProperty m_font;
  int32_t m_charSpeed = 23;
  int32_t m_charSpacing = 0;
  int32_t m_lineSpacing = 3;
  bool m_read = false;
};

}  // namespace parts::controls
