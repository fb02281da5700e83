#pragma once
// The form's settings: the close handshake's step (0 idle, 1 close requested, 2 Closing
// raised), the whole frame's size, the icon's CG name, the title and the caption colour.
// Binary record and definition text (strings escaped so that they read back).
#include <array>
#include <cstdint>
#include <string>

#include "contracts/definitions/exreader.h"
#include "foundation/fileimage/analyser.h"
#include "foundation/fileimage/maker.h"
#include "parts/controls/control_model.h"

namespace parts::controls {

class CGUIFormModel : public CControlModel {
public:
  // Stored as it is, without marking the model changed.
  void SetCloseStep(int32_t step) { m_closeStep = step; }
  int32_t GetCloseStep() const { return m_closeStep; }
  void SetSize(int32_t width, int32_t height);
  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }
  void SetIcon(const std::string& name) { Store(m_icon, name); }
  const std::string& GetIcon() const { return m_icon; }
  void SetTitle(const std::string& title) { Store(m_title, title); }
  const std::string& GetTitle() const { return m_title; }
  // Not clamped.
  void SetCaptionColor(int32_t r, int32_t g, int32_t b) { Store(m_caption, std::array<int32_t, 3>{r, g, b}); }
  // 0..2: r, g, b.
  int32_t GetCaptionColor(int32_t channel) const { return m_caption[static_cast<size_t>(channel)]; }

  void Save(fileimage::CFileImageMaker& out) const;
  // False on a short record (the values read before keep their new values).
  bool Load(fileimage::CFileImageAnalyser& in);
  void Dump(const std::string& prefix, std::string& text) const;
  // Missing keys read 0 or the empty string (a form without a size builds no pictures).
  bool LoadEX(IEXTreeReader* node);

private:
  int32_t m_closeStep = 0;
  int32_t m_width = 200;
  int32_t m_height = 200;
  std::string m_icon;
  std::string m_title;
  std::array<int32_t, 3> m_caption{50, 50, 50};
};

}  // namespace parts::controls
