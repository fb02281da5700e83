#pragma once
// Typed text for the program: the characters the window receives while input is active,
// whether the input method is composing, and where its composition window and font sit,
// given in game-screen terms and placed in client pixels. Owned by the main window and
// handed out by the main system as itself.
#include <cstdint>
#include <string>
#include <vector>

namespace korv40 {

// The composition font as the input method is given it: character set 128 and fixed
// pitch are implied.
struct CompositionFont {
  int height = 0;  // negative: character height in client pixels
  int weight = 0;
  std::string faceName;  // at most 31 bytes
};

// What the text input asks of the desktop's input method.
class IInputMethod {
public:
  virtual void SetFont(const CompositionFont& font) = 0;
  virtual void SetPosition(int x, int y) = 0;
  virtual void Open() = 0;
  // Drops any unfinished composition.
  virtual void Close() = 0;
  // The unfinished composition (code page 932) and its cursor in bytes.
  virtual std::string CompositionText() = 0;
  virtual int CompositionCursor() = 0;
  virtual ~IInputMethod() = default;
};

// The desktop's input method (process-wide, not owned).
IInputMethod& DesktopInputMethod();

class CInputString {
public:
  explicit CInputString(IInputMethod& method = DesktopInputMethod()) : m_method(method) {}

  // Each applies only a change; a repeated equal call does nothing.
  void SetCompositionFont(int size, const std::string& faceName, int weight);
  void SetCompositionPos(int x, int y);
  void SetScreenTransform(float scaleX, int offsetX, int offsetY, float scaleY);
  // Applies the stored font and position again (after a dialog took the input method).
  void Reapply();
  // This desktop gives programs no candidate list: the list stays empty and this is false.
  bool UpdateCandidates();
  const std::vector<std::string>& Candidates() const { return m_candidates; }

  void OpenIME() { m_method.Open(); }
  void CloseIME();

  void BeginInput();
  void EndInput() { m_inputActive = false; }
  bool IsInputActive() const { return m_inputActive; }
  const std::string& GetText() const { return m_text; }
  void ClearText() { m_text.clear(); }
  bool IsComposing() const { return m_composing; }
  std::string GetCompositionText() const { return m_method.CompositionText(); }
  int GetCompositionCursor() const { return m_method.CompositionCursor(); }

  // The window's messages: one typed byte, a composition starting and ending.
  void OnChar(uint8_t byte);
  void OnStartComposition() { m_composing = true; }
  void OnEndComposition() { m_composing = false; }

private:
  void ApplyFont();
  void ApplyPosition();

  IInputMethod& m_method;
  std::string m_text;
  std::vector<std::string> m_candidates;
  bool m_inputActive = false;
  bool m_composing = false;
  int m_offsetX = 0, m_offsetY = 0;
  float m_scaleX = 1.0f, m_scaleY = 1.0f;
  bool m_fontSet = false;
  int m_fontSize = 0;
  std::string m_faceName;
  int m_weight = 0;
  bool m_positionSet = false;
  int m_x = 0, m_y = 0;
};

}  // namespace korv40
