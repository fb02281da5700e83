/*
 * Collects typed bytes while input is active and keeps the input method's font and position in
 * step with the scaled game screen. The setters store game-screen values and the Apply methods
 * turn them into client pixels, so a new transform can be applied to the stored values without the
 * caller giving them again. The default input method forwards to the platform layer and ignores
 * the font.
 */
#include "services/textinput/input_string.h"

#include "platform/input/text_input.h"

namespace korv40 {
namespace {

class CDesktopInputMethod : public IInputMethod {
public:
  // The desktop's input method draws its own composition in its own font.
  void SetFont(const CompositionFont&) override {}
  void SetPosition(int x, int y) override { platform::input::SetCompositionPosition(x, y); }
  void Open() override { platform::input::OpenInputMethod(); }
  void Close() override { platform::input::CloseInputMethod(); }
  std::string CompositionText() override { return platform::input::GetComposition().text; }
  int CompositionCursor() override { return platform::input::GetComposition().cursor; }
};

}  // namespace

IInputMethod& DesktopInputMethod()
{
  static CDesktopInputMethod method;
  return method;
}

void CInputString::SetCompositionFont(int size, const std::string& faceName, int weight)
{
  // m_fontSet lets the first call through even when its values equal the fields' initial ones,
  // such as size 0 with an empty name.
  if (m_fontSet && size == m_fontSize && faceName == m_faceName && weight == m_weight) return;
  m_fontSize = size;
  m_faceName = faceName;
  m_weight = weight;
  m_fontSet = true;
  ApplyFont();
}

void CInputString::SetCompositionPos(int x, int y)
{
  if (m_positionSet && x == m_x && y == m_y) return;
  m_x = x;
  m_y = y;
  m_positionSet = true;
  ApplyPosition();
}

void CInputString::SetScreenTransform(float scaleX, int offsetX, int offsetY, float scaleY)
{
  if (scaleX == m_scaleX && offsetX == m_offsetX && offsetY == m_offsetY && scaleY == m_scaleY) return;
  m_scaleX = scaleX;
  m_offsetX = offsetX;
  m_offsetY = offsetY;
  m_scaleY = scaleY;
  Reapply();
}

void CInputString::Reapply()
{
  // A font or position that was never given is not sent, so a transform set early does not push
  // the initial zeros.
  if (m_fontSet) ApplyFont();
  if (m_positionSet) ApplyPosition();
}

bool CInputString::UpdateCandidates()
{
  m_candidates.clear();
  return false;
}

void CInputString::CloseIME()
{
  m_method.Close();
  // The dropped composition ends without an end message of its own.
  m_composing = false;
}

void CInputString::BeginInput()
{
  m_inputActive = true;
  m_text.clear();
}

void CInputString::OnChar(uint8_t byte)
{
  // Drops control bytes, including Enter and Backspace, and 0x7F. A two-byte character arrives as
  // two calls; 0x7F is not a valid second byte in code page 932, so no character is split.
  if (m_inputActive && (byte >= 0x20 || (byte & 0x80)) && byte != 0x7F) m_text += static_cast<char>(byte);
}

void CInputString::ApplyFont()
{
  CompositionFont font;
  // The height follows the horizontal scale and is cut toward zero: size 25 at 1.5 gives 37.5 and
  // so -37.
  font.height = m_scaleX == 1.0f ? -m_fontSize : -static_cast<int>(static_cast<float>(m_fontSize) * m_scaleX);
  font.weight = m_weight;
  font.faceName = m_faceName.substr(0, 31);
  m_method.SetFont(font);
}

void CInputString::ApplyPosition()
{
  // The offset is added after scaling, already in client pixels: x 100 at scale 1.5 with offset 20
  // gives 170.
  m_method.SetPosition(static_cast<int>(static_cast<float>(m_x) * m_scaleX) + m_offsetX,
                       static_cast<int>(static_cast<float>(m_y) * m_scaleY) + m_offsetY);
}

}  // namespace korv40
