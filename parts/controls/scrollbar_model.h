#pragma once
// The scroll bar's properties: length along its axis, width across it, the sizes of the
// previous and next buttons, the scroll state (total, visible, position, rate), the button
// click step, the CG and flat base names with the four names each derives (previous
// button, next button, bar, background), and the parts whose size the total and visible
// amounts follow. Setters store and mark the model changed only on a difference. Binary
// record, definition-text lines and their loads (stored as read, without the scroll rule).
#include <array>
#include <cstdint>
#include <string>

#include "contracts/definitions/exreader.h"
#include "foundation/fileimage/analyser.h"
#include "foundation/fileimage/maker.h"
#include "parts/controls/control_model.h"
#include "parts/controls/scroll_rule.h"
#include "parts/core/tree/part_model.h"

namespace parts::controls {

// The derived names, by index.
enum EScrollbarName : int32_t { kScrollPrevButton, kScrollNextButton, kScrollBar, kScrollBackground };

class CGUIScrollbarModel : public CControlModel {
public:
  // The words between the base name and a button's own suffixes (the view sets them).
  void SetPrevButtonName(const std::string& name);
  void SetNextButtonName(const std::string& name);

  void SetLength(int32_t length) { Store(m_length, length); }
  int32_t GetLength() const { return m_length; }
  void SetWidth(int32_t width) { Store(m_width, width); }
  int32_t GetWidth() const { return m_width; }
  void SetPrevSize(int32_t size) { Store(m_prevSize, size); }
  int32_t GetPrevSize() const { return m_prevSize; }
  void SetNextSize(int32_t size) { Store(m_nextSize, size); }
  int32_t GetNextSize() const { return m_nextSize; }
  // The free track: length - next size - previous size (saturating).
  int32_t GetTrack() const;

  // The scroll rule; each marks the model changed when the position or rate changes.
  void SetScrollPosition(int32_t position);
  void SetScrollRate(float rate);
  // When the amount differs: stored, the position applied again, the model marked.
  void SetTotal(int32_t total);
  void SetVisible(int32_t visible);
  const CScrollState& GetScroll() const { return m_scroll; }
  int32_t GetTotal() const { return m_scroll.GetTotal(); }
  int32_t GetVisible() const { return m_scroll.GetVisible(); }
  int32_t GetRange() const { return m_scroll.GetRange(); }
  int32_t GetScrollPosition() const { return m_scroll.GetPosition(); }
  float GetScrollRate() const { return m_scroll.GetRate(); }

  // Stored when different, never marking the model.
  void SetClickStep(int32_t step) { m_clickStep = step; }
  int32_t GetClickStep() const { return m_clickStep; }

  void SetCGName(const std::string& name);
  const std::string& GetCGName() const { return m_cgName; }
  const std::string& GetDerivedCGName(EScrollbarName which) const { return m_cgNames[which]; }
  void SetFlatName(const std::string& name);
  const std::string& GetFlatName() const { return m_flatName; }
  const std::string& GetDerivedFlatName(EScrollbarName which) const { return m_flatNames[which]; }

  void SetTotalLink(int32_t number) { Store(m_totalLink, number); }
  int32_t GetTotalLink() const { return m_totalLink; }
  void SetVisibleLink(int32_t number) { Store(m_visibleLink, number); }
  int32_t GetVisibleLink() const { return m_visibleLink; }

  void Save(fileimage::CFileImageMaker& out) const;
  // The flat name from version 2 on, the links from version 13 on (else 0). False on a
  // short record (what was read stays).
  bool Load(fileimage::CFileImageAnalyser& in, int32_t version);
  // Without a namer or resolver, links are written and read as plain numbers (or 0).
  void Dump(const std::string& prefix, std::string& text, const core::PartNamer& name = {}) const;
  bool LoadEX(IEXTreeReader* node, const core::PartResolver& resolve = {});

private:
  using DerivedNames = std::array<std::string, 4>;
  // Stores a base or button name that differs and derives every name again.
  void StoreName(std::string& field, const std::string& name);
  // base + "／" + each button name, "／バー" and "／背景".
  void Derive(const std::string& base, DerivedNames& names) const;

  std::string m_prevButtonName;
  std::string m_nextButtonName;
  int32_t m_length = 256;
  int32_t m_width = 24;
  int32_t m_prevSize = 24;
  int32_t m_nextSize = 24;
  CScrollState m_scroll{100, 1};
  int32_t m_clickStep = 1;
  std::string m_cgName;
  DerivedNames m_cgNames;
  std::string m_flatName;
  DerivedNames m_flatNames;
  int32_t m_totalLink = 0;
  int32_t m_visibleLink = 0;
};

}  // namespace parts::controls
