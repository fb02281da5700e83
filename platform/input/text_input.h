#pragma once
// The input method: its unfinished composition as the window's editing events gave it,
// whether it is open, and where its composition window shows. Candidate lists are not
// given to programs on this desktop.
#include <string>

namespace platform::input {

struct Composition {
  std::string text;  // code page 932
  int cursor = 0;    // in bytes of `text`
};
Composition GetComposition();
bool IsComposing();

// Inside the platform layer: an editing event's text (UTF-8) and cursor (in characters);
// an empty text ends the composition.
void SetComposition(const char* utf8, int cursorChars);

// Open: typed text and compositions reach the window. Close drops the unfinished
// composition; plain typing still arrives, as it does with a closed input method.
void OpenInputMethod();
void CloseInputMethod();
bool IsInputMethodOpen();

// Where the composition window shows, in client pixels.
void SetCompositionPosition(int x, int y);

}  // namespace platform::input
