#pragma once
// A text entry for the controls that a test scripts: what the player typed or committed
// waits in `typed`; the input method's composing and candidate flags are set by hand, and
// what the controls asked of it is kept.
#include <string>
#include <utility>

#include "parts/controls/text_entry.h"

namespace testsupport::parts {

class ScriptedTextEntry final : public ::parts::controls::ITextEntry {
public:
  bool IsBusy() override { return composing || candidates; }
  void OpenInputMethod() override
  {
    open = true;
    ++opens;
  }
  void CloseInputMethod() override
  {
    composing = false;
    open = false;
    ++closes;
  }
  void SetCollecting(bool on) override
  {
    collecting = on;
    typed.clear();
  }
  std::string TakeText() override { return std::exchange(typed, {}); }
  void SetCompositionPos(int x, int y) override { pos = {x, y}; }
  void SetCompositionFont(int height, const std::string& face, int) override
  {
    fontHeight = height;
    faceName = face;
  }

  std::string typed;
  bool composing = false;
  bool candidates = false;
  bool open = false;
  int opens = 0;
  int closes = 0;
  bool collecting = false;
  std::pair<int, int> pos{-1, -1};
  int fontHeight = 0;
  std::string faceName;
};

}  // namespace testsupport::parts
