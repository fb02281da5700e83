#pragma once
// The message window (view type 10): three children, the window picture, the text and the
// key-wait mark, filled from the model once per model change and placed, tinted and faded
// every shown frame from the part's draw state. The text reveals itself character by
// character at the model's speed times the program's factor; text read before takes the
// program's read colour.
#include <array>
#include <cstdint>
#include <string>

#include "parts/controls/message_window_model.h"
#include "parts/controls/model_view.h"
#include "parts/sprites/parts_view.h"

namespace parts::controls {

inline constexpr int32_t kMessageWindowViewType = 10;
// The size of the default window picture.
inline constexpr int32_t kMessageWindowWidth = 1024;
inline constexpr int32_t kMessageWindowHeight = 256;

class CGUIMessageWindowView final : public TModelView<CGUIMessageWindowModel> {
public:
  explicit CGUIMessageWindowView(core::CGUIComponent& part);

  core::CGUIComponent& GetBackgroundPart() const { return m_background; }
  core::CGUIComponent& GetTextPart() const { return m_text; }
  core::CGUIComponent& GetMarkPart() const { return m_mark; }
  // The brightness colour read from the game's definitions when the view was made.
  const std::array<int32_t, 3>& GetBrightnessColor() const { return m_brightness; }

  // A different text restarts the reveal, then goes to the model.
  void SetText(const std::string& text, int32_t messageNumber, const std::string& name, int32_t id, int32_t length);
  void CompleteTextDisplay();
  // False while the model has changes the next update has yet to apply.
  bool IsTextDisplayComplete();
  // Fills the children from the model (clearing its changed flag).
  void ApplyModel();

  void Update(int32_t elapsedMs, bool skip, const core::SDrawState& state, float& offsetX, float& offsetY) override;
  // The model's record, applied at once with the whole text shown.
  bool Load(fileimage::CFileImageAnalyser& in, int32_t version) override;

protected:
  // The flat's size for a flat name, else the CG's for a CG name (0 x 0 when missing),
  // else the default picture's.
  void GetSize(int32_t& width, int32_t& height) const override;
  void Resize(int32_t, int32_t) override {}
  void Rebuild() override { ApplyModel(); }
  void Layout(int32_t ox, int32_t oy) override;
  bool HoverAfterChildren() const override { return true; }

private:
  void ApplyBackground(sprites::CGUIPartsView& view);
  void ApplyText(sprites::CGUIPartsView& view);
  void ApplyMark(sprites::CGUIPartsView& view);
  sprites::CGUIPartsView* TextView() const;

  core::CGUIComponent& m_background;
  core::CGUIComponent& m_text;
  core::CGUIComponent& m_mark;
  std::array<int32_t, 3> m_brightness{};
  // The window flat's size, looked up again when its name changes.
  mutable std::string m_flatSizeName;
  mutable int32_t m_flatWidth = 0;
  mutable int32_t m_flatHeight = 0;
  const core::SDrawState* m_frame = nullptr;  // the draw state of the update under way
};

}  // namespace parts::controls
