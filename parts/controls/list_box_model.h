#pragma once
// The list box's properties: size, row height, margins, background CG name, the first
// shown item, the item font, the items, the selected index and the character spacing.
// Setters store and mark the model changed only on a difference, unless said otherwise.
// Binary record, definition-text lines and their loads.
#include <cstdint>
#include <string>
#include <vector>

#include "contracts/definitions/exreader.h"
#include "foundation/fileimage/analyser.h"
#include "foundation/fileimage/maker.h"
#include "parts/controls/control_model.h"
#include "parts/sprites/char_property.h"

namespace parts::controls {

class CGUIListBoxModel : public CControlModel {
public:
  CGUIListBoxModel();

  // Ignored when either is negative.
  void SetSize(int32_t width, int32_t height);
  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }
  // Below 1 becomes 1 (so it is always at least 1).
  void SetRowHeight(int32_t height);
  int32_t GetRowHeight() const { return m_rowHeight; }
  void SetMargin(int32_t margin1, int32_t margin2);
  int32_t GetMargin1() const { return m_margin1; }
  int32_t GetMargin2() const { return m_margin2; }
  void SetCGName(const std::string& name) { Store(m_cgName, name); }
  const std::string& GetCGName() const { return m_cgName; }
  // Unclamped.
  void SetScrollPosition(int32_t position) { Store(m_scrollPosition, position); }
  int32_t GetScrollPosition() const { return m_scrollPosition; }
  void SetCharProperty(const sprites::CCharSpriteProperty& font);
  const sprites::CCharSpriteProperty& GetCharProperty() const { return m_font; }
  void SetCharSpacing(int32_t spacing) { Store(m_charSpacing, spacing); }
  int32_t GetCharSpacing() const { return m_charSpacing; }

  // Item changes always mark the model.
  void AddItem(const std::string& text);
  // Before the index clamped to 0..count.
  void InsertItem(int32_t index, const std::string& text);
  // Nothing outside the list.
  void SetItem(int32_t index, const std::string& text);
  // Nothing outside the list; else the item goes and index - 1 is selected.
  void RemoveItem(int32_t index);
  // The selected index stays as it is.
  void ClearItems();
  int32_t GetCount() const { return static_cast<int32_t>(m_items.size()); }
  // The empty text outside the list.
  const std::string& GetItem(int32_t index) const;

  // min(index, count - 1), -1 when negative.
  void SetSelectedIndex(int32_t index);
  int32_t GetSelectedIndex() const { return m_selected; }

  void Save(fileimage::CFileImageMaker& out) const;
  // False on a short record (what was read stays).
  bool Load(fileimage::CFileImageAnalyser& in);
  void Dump(const std::string& prefix, std::string& text) const;
  bool LoadEX(IEXTreeReader* node);

private:
  const std::string m_empty;
  int32_t m_width = 200;
  int32_t m_rowHeight = 16;
  int32_t m_height = 150;
  int32_t m_margin1 = 8;
  int32_t m_margin2 = 2;
  std::string m_cgName;
  int32_t m_scrollPosition = 0;
  sprites::CCharSpriteProperty m_font;
  std::vector<std::string> m_items;
  int32_t m_selected = -1;
  int32_t m_charSpacing = 0;
};

}  // namespace parts::controls
