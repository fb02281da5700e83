#pragma once
// What the text-entry controls ask of the main window's text input: the characters it
// collects (committed input-method text and typed characters, code page 932), the input
// method's state, and where and in which font it shows its composition.
#include <string>

namespace parts::controls {

class ITextEntry {
public:
  // True while the input method composes or shows candidates: keys then belong to it.
  virtual bool IsBusy() = 0;
  virtual void OpenInputMethod() = 0;
  // Cancels any composition, then closes the input method.
  virtual void CloseInputMethod() = 0;
  // Collecting on or off; the collected characters are dropped either way.
  virtual void SetCollecting(bool on) = 0;
  // The characters collected so far, which are dropped.
  virtual std::string TakeText() = 0;
  // The composition window's place on the game screen and its font (cell height, face).
  virtual void SetCompositionPos(int x, int y) = 0;
  virtual void SetCompositionFont(int height, const std::string& faceName, int weight) = 0;

protected:
  ~ITextEntry() = default;
};

}  // namespace parts::controls
