#pragma once
// The panel's settings: its size, its colour with alpha, and the depth of the alpha fade
// along each edge. Binary record (ten ints) and definition text.
#include <array>
#include <cstdint>
#include <string>

#include "contracts/definitions/exreader.h"
#include "foundation/fileimage/analyser.h"
#include "foundation/fileimage/maker.h"
#include "parts/controls/control_model.h"

namespace parts::controls {

class CGUIPanelModel : public CControlModel {
public:
  enum EEdge : int32_t { kTop, kBottom, kLeft, kRight };

  void SetSize(int32_t width, int32_t height);
  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }
  // Not clamped.
  void SetColor(int32_t r, int32_t g, int32_t b, int32_t a) { Store(m_color, std::array<int32_t, 4>{r, g, b, a}); }
  // 0..3: r, g, b, a.
  int32_t GetColor(int32_t channel) const { return m_color[static_cast<size_t>(channel)]; }
  // Marks the model changed whenever the depth differs from the stored one; a depth below 1
  // is stored as 0 (so -5 over 0 marks it and stores 0).
  void SetAlphaGradient(EEdge edge, int32_t depth);
  int32_t GetAlphaGradient(EEdge edge) const { return m_gradient[static_cast<size_t>(edge)]; }

  void Save(fileimage::CFileImageMaker& out) const;
  // False on a short record (the values read before keep their new values).
  bool Load(fileimage::CFileImageAnalyser& in);
  void Dump(const std::string& prefix, std::string& text) const;
  // Missing keys or elements read 0.
  bool LoadEX(IEXTreeReader* node);

private:
  int32_t m_width = 200;
  int32_t m_height = 200;
  std::array<int32_t, 4> m_color{220, 220, 220, 255};
  std::array<int32_t, 4> m_gradient{};
};

}  // namespace parts::controls
