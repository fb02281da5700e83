#pragma once
// The multi-line text box (view type 7): text of several lines, never wrapped, in a
// framed box (or on a CG) seen through a viewport that a vertical and a horizontal scroll
// bar move. Five children: the background (which takes the focus and the clicks), the
// text, the caret and the two bars. Up and Down keep the byte column, Enter inserts a line
// feed, the clipboard carries CR LF; the caret is cut to the visible rows. Changed comes
// from every update whose text differs from the last reported one, shown or not; there
// is no Fixed event.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "parts/controls/line_edit.h"
#include "parts/controls/model_view.h"
#include "parts/controls/multi_text_box_model.h"
#include "parts/controls/scrollbar_view.h"
#include "parts/sprites/glyph_source.h"

namespace parts::controls {

inline constexpr int32_t kMultiTextBoxViewType = 7;

class CGUIMultiTextBoxView final : public TModelView<CGUIMultiTextBoxModel, EResizeRebuild::kAlways> {
public:
  // A bar without a background picture is this thick.
  static constexpr int32_t kDefaultBarThickness = 16;
  // Lines of the cell height one wheel notch scrolls.
  static constexpr int32_t kWheelLines = 3;

  explicit CGUIMultiTextBoxView(core::CGUIComponent& part);

  core::CGUIComponent& GetBackgroundPart() const { return m_background; }
  core::CGUIComponent& GetTextPart() const { return m_text; }
  core::CGUIComponent& GetCaretPart() const { return m_caret; }
  CGUIScrollbarView& GetVScrollbar() const;
  CGUIScrollbarView& GetHScrollbar() const;
  const CLineEditor& GetEditor() const { return m_editor; }

  void SetCharProperty(const sprites::CCharSpriteProperty& font) { m_model.SetCharProperty(font); }
  int32_t GetCellHeight() const;
  int32_t GetLineHeight() const;
  int32_t GetVisibleWidth() const;
  int32_t GetVisibleHeight() const;
  // The caret's place in the text area of the part, the scroll taken off (no origin offset).
  void GetCaretPosition(int32_t& x, int32_t& y) const;
  // The widest line and all lines' height of a text in the model's font.
  void MeasureTextExtent(const std::string& text, int32_t& width, int32_t& height) const;
  // Puts the caret where (x, y) of the text area falls; right of a line's end at that end.
  void PlaceCaretAt(int32_t x, int32_t y);
  // Scrolls the least that brings the caret's cell inside the visible area.
  void ScrollToCaret();

  void Update(int32_t elapsedMs, bool skip, const core::SDrawState& state, float& offsetX, float& offsetY) override;
  void BeginInput() override;
  void EndInput() override;
  void SetState(int32_t) override {}
  bool Load(fileimage::CFileImageAnalyser& in, int32_t version) override;
  bool LoadEX(IEXTreeReader* node, int32_t, const core::PartResolver&) override;

protected:
  void GetSize(int32_t& width, int32_t& height) const override;
  void Rebuild() override;
  void PrepareLayout() override;
  void Layout(int32_t ox, int32_t oy) override;
  bool OnChildEvent(core::IEventSender* sender, const core::IEventArgs& args) override;

private:
  struct SRect {
    int64_t left, top, right, bottom;
  };
  // What the background and caret pictures were last built from.
  struct SPictureKey {
    int32_t width, height, cellHeight;
    std::string backCGName;
    bool readOnly;
    SColor3 back, readOnlyBack, frame;
    bool operator==(const SPictureKey&) const = default;
  };
  // What widths are measured with: the font, the character spacing and the glyph source.
  struct SMeasureKey {
    sprites::CCharSpriteProperty font;
    int32_t spacing = 0;
    const void* glyphs = nullptr;
    bool operator==(const SMeasureKey& o) const
    {
      return font.Equals(o.font) && spacing == o.spacing && glyphs == o.glyphs;
    }
  };
  // Each line's start and width of the model's text as last measured, and what it was
  // measured with: an edit measures again from its first changed line only.
  struct SMeasuredLines {
    std::string text;
    std::vector<size_t> starts;
    std::vector<int64_t> widths;
    SMeasureKey key;
  };
  // The caret's line and its x on that line, found for one revision of the editor.
  struct SCaretPlace {
    uint64_t revision = 0;
    SMeasureKey key;
    int64_t lines = 0, lineX = 0;
  };
  SLineMetrics GetMetrics() const;
  SMeasureKey GetMeasureKey() const;
  // The glyph source of the engine's sprite services (the empty one without services).
  sprites::IGlyphSource& Glyphs() const;
  // The editor for a change of its text or caret: every such change goes through here.
  CLineEditor& Edit()
  {
    ++m_editRevision;
    return m_editor;
  }
  // Appends the start and width of each line of text[from..].
  static void MeasureLines(const SLineMetrics& metrics, std::string_view text, size_t from, std::vector<size_t>& starts,
                           std::vector<int64_t>& widths);
  void ExtentOfLines(const std::vector<int64_t>& widths, int32_t spacing, int32_t& width, int32_t& height) const;
  void MeasureModelText(int32_t& width, int32_t& height);
  SRect GetVisibleRect() const;
  int32_t BarThickness(const std::string& barCGName, bool vertical) const;
  void SizeBars(int32_t textWidth, int32_t textHeight);
  void PlaceCaretPart();
  bool IsCaretVisible() const;
  void PlaceCaretAtCursor();
  void OnKeyTrigger(int32_t key);
  void OnKeyDown(int32_t key);
  void OnKeyPress(int32_t key);
  void SyncModel();
  void InsertText(std::string_view text);
  void DeleteRange(int32_t a, int32_t b);
  void CopySelection() const;
  void RunTextEntry();
  void UpdateHighlight(bool focused);
  void RaiseChanged();
  void Loaded();

  core::CGUIComponent& m_background;
  core::CGUIComponent& m_text;
  core::CGUIComponent& m_caret;
  core::CGUIComponent& m_vbar;
  core::CGUIComponent& m_hbar;
  CLineEditor m_editor;
  bool m_shift = false;
  bool m_ctrl = false;
  bool m_caretMoved = false;
  int32_t m_blinkMs = 0;
  std::string m_reported;
  bool m_shown = false;
  // The origin offset of the last layout.
  int32_t m_ox = 0;
  int32_t m_oy = 0;
  // The bars' thickness from the last rebuild (0 for a hidden bar).
  int32_t m_vw = 0;
  int32_t m_hh = 0;
  std::optional<SPictureKey> m_pictures;
  std::optional<SMeasuredLines> m_measured;
  uint64_t m_editRevision = 0;
  mutable std::optional<SCaretPlace> m_caretPlace;
};

}  // namespace parts::controls
