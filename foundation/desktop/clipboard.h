#pragma once
// The text clipboard as the game code uses it: code page 932 text in and out. Opening and
// closing are done inside each call, so an instance holds no clipboard between calls.
#include <string>
#include <string_view>

namespace desktop {

class CClipboard {
public:
  CClipboard() = default;
  virtual ~CClipboard() = default;

  // Replaces the clipboard contents by the text; does nothing when the clipboard is
  // unavailable.
  void SetText(std::string_view text);
  // The clipboard's text; "" when it holds none.
  static std::string GetText();
};

}  // namespace desktop
