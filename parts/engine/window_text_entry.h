#pragma once
// The controls' text entry over the main window's text input, fetched from the main
// system on first use (nothing happens while it has none).
#include "contracts/mainsystem/interfaces.h"
#include "parts/controls/text_entry.h"

namespace korv40 {
class CInputString;
}

namespace parts::engine {

class CWindowTextEntry final : public controls::ITextEntry {
public:
  void Bind(IMainSystem* mainSystem) { m_mainSystem = mainSystem; }
  // Null while the main system has no text input to give.
  korv40::CInputString* Get();

  bool IsBusy() override;
  void OpenInputMethod() override;
  void CloseInputMethod() override;
  void SetCollecting(bool on) override;
  std::string TakeText() override;
  void SetCompositionPos(int x, int y) override;
  void SetCompositionFont(int height, const std::string& faceName, int weight) override;

private:
  IMainSystem* m_mainSystem = nullptr;
  korv40::CInputString* m_input = nullptr;
};

}  // namespace parts::engine
