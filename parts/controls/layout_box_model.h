#pragma once
// The layout box's settings: the layout type (0 offset only, 1 vertical flow, 2
// horizontal flow), wrapping with its limit in pixels or as a rate of the window, the
// alignment (grid position 1..9) and the padding. Binary record and definition text.
#include <array>
#include <cstdint>
#include <string>

#include "contracts/definitions/exreader.h"
#include "foundation/fileimage/analyser.h"
#include "foundation/fileimage/maker.h"
#include "parts/controls/control_model.h"

namespace parts::controls {

class CGUILayoutBoxModel : public CControlModel {
public:
  // Padding order: top, bottom, left, right.
  enum EPadding : int32_t { kTop, kBottom, kLeft, kRight };

  void SetLayoutType(int32_t type) { Store(m_layoutType, type); }
  int32_t GetLayoutType() const { return m_layoutType; }
  // Both stored when either differs.
  void SetWrap(bool allowed, float size);
  bool IsWrapAllowed() const { return m_wrapAllowed; }
  float GetWrapSize() const { return m_wrapSize; }
  void SetWrapSize(float size) { Store(m_wrapSize, size); }
  void SetWrapSizeAsRate(bool on) { Store(m_wrapRate, on); }
  bool IsWrapSizeAsRate() const { return m_wrapRate; }
  void SetAlignment(int32_t alignment) { Store(m_alignment, alignment); }
  int32_t GetAlignment() const { return m_alignment; }
  void SetPadding(int32_t top, int32_t bottom, int32_t left, int32_t right);
  int32_t GetPadding(EPadding edge) const { return m_padding[static_cast<size_t>(edge)]; }

  void Save(fileimage::CFileImageMaker& out) const;
  // Records before version 4 hold the wrap size as an int and no rate flag. False at the
  // first entry that cannot be read (the entries read before keep their values).
  bool Load(fileimage::CFileImageAnalyser& in, int32_t version);
  void Dump(const std::string& prefix, std::string& text) const;
  // The rate flag is read only from definition version 5 on. A missing layout type reads
  // 0; a missing wrap size or alignment keeps the fresh model's value.
  bool LoadEX(IEXTreeReader* node, int32_t fileVersion);

private:
  int32_t m_layoutType = 1;
  bool m_wrapAllowed = false;
  float m_wrapSize = 200.0f;
  bool m_wrapRate = false;
  int32_t m_alignment = 1;
  std::array<int32_t, 4> m_padding{};
};

}  // namespace parts::controls
