#pragma once
// The multi-line text box's properties: besides those every text-entry control has, the
// text of several lines with its maximum number of characters, the last copy of the two
// scroll positions (the scroll bars hold the live ones), whether each bar is shown, the
// line spacing and the padding around the text. Setting the CG name derives the names of
// the bars' and the background's pictures. Binary record, definition-text lines and their
// loads; loads keep a text longer than the maximum whole until the next edit.
#include <array>
#include <cstdint>
#include <string>

#include "contracts/definitions/exreader.h"
#include "foundation/fileimage/analyser.h"
#include "foundation/fileimage/maker.h"
#include "parts/controls/text_entry_model.h"

namespace parts::controls {

class CGUIMultiTextBoxModel : public CTextEntryModel {
public:
  static constexpr int32_t kDefaultPadding = 3;
  // Top, bottom, left, right.
  using SPadding = std::array<int32_t, 4>;

  CGUIMultiTextBoxModel();

  // Cut to the maximum number of characters.
  void SetText(const std::string& text);
  const std::string& GetText() const { return m_text; }
  // Cuts the text to the new maximum.
  void SetMaxChars(int32_t count);
  int32_t GetMaxChars() const { return m_maxChars; }
  // Also derives the bars' and the background's picture names.
  void SetCGName(const std::string& name);
  const std::string& GetHScrollCGName() const { return m_hScrollCGName; }
  const std::string& GetVScrollCGName() const { return m_vScrollCGName; }
  const std::string& GetBackCGName() const { return m_backCGName; }
  void SetScrollPosition(int32_t vertical, int32_t horizontal);
  int32_t GetVScrollPosition() const { return m_vScroll; }
  int32_t GetHScrollPosition() const { return m_hScroll; }
  void SetVScrollShown(bool on) { Store(m_vScrollShown, on); }
  bool IsVScrollShown() const { return m_vScrollShown; }
  void SetHScrollShown(bool on) { Store(m_hScrollShown, on); }
  bool IsHScrollShown() const { return m_hScrollShown; }
  void SetLineSpacing(int32_t spacing) { Store(m_lineSpacing, spacing); }
  int32_t GetLineSpacing() const { return m_lineSpacing; }
  void SetPadding(const SPadding& padding) { Store(m_padding, padding); }
  const SPadding& GetPadding() const { return m_padding; }

  void Save(fileimage::CFileImageMaker& out) const;
  // Bars' flags from version 13 on (else both shown), padding from version 9 on (else 3
  // each). False on a short record (what was read stays).
  bool Load(fileimage::CFileImageAnalyser& in, int32_t version);
  void Dump(const std::string& prefix, std::string& text) const;
  bool LoadEX(IEXTreeReader* node);

private:
  void CutText();

  std::string m_text;
  int32_t m_maxChars = 2000;
  int32_t m_vScroll = 0;
  int32_t m_hScroll = 0;
  bool m_vScrollShown = true;
  bool m_hScrollShown = true;
  int32_t m_lineSpacing = 0;
  SPadding m_padding{kDefaultPadding, kDefaultPadding, kDefaultPadding, kDefaultPadding};
  std::string m_hScrollCGName;
  std::string m_vScrollCGName;
  std::string m_backCGName;
};

}  // namespace parts::controls
