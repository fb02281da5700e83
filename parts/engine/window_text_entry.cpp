/*
 * Passes the controls' text entry calls on to the main system's text input. Every call goes
 * through Get, which fetches that object on demand, so Bind has to come first; without one,
 * commands do nothing and queries answer false or an empty string.
 */
#include "parts/engine/window_text_entry.h"

#include "contracts/mainsystem/guids.h"
#include "services/textinput/input_string.h"

namespace parts::engine {

korv40::CInputString* CWindowTextEntry::Get()
{
  // A null answer is not remembered, so the next call asks again; once found, the pointer is kept.
  if (!m_input && m_mainSystem)
    m_input = static_cast<korv40::CInputString*>(m_mainSystem->GetInterface(&guids::CInputString));
  return m_input;
}

bool CWindowTextEntry::IsBusy()
{
  korv40::CInputString* input = Get();
  if (!input) return false;
  // Refreshed first, or the test below would judge by an old candidate list.
  input->UpdateCandidates();
  return !input->Candidates().empty() || input->IsComposing();
}

void CWindowTextEntry::OpenInputMethod()
{
  if (korv40::CInputString* input = Get()) input->OpenIME();
}

void CWindowTextEntry::CloseInputMethod()
{
  if (korv40::CInputString* input = Get()) input->CloseIME();
}

void CWindowTextEntry::SetCollecting(bool on)
{
  korv40::CInputString* input = Get();
  if (!input) return;
  if (on) {
    input->BeginInput();
  } else {
    input->EndInput();
    // Drops leftover text so that it does not turn up in the next collection.
    input->ClearText();
  }
}

std::string CWindowTextEntry::TakeText()
{
  korv40::CInputString* input = Get();
  if (!input) return {};
  std::string text = input->GetText();
  // Cleared after the copy, so the same text is not handed out twice.
  input->ClearText();
  return text;
}

void CWindowTextEntry::SetCompositionPos(int x, int y)
{
  if (korv40::CInputString* input = Get()) input->SetCompositionPos(x, y);
}

void CWindowTextEntry::SetCompositionFont(int height, const std::string& faceName, int weight)
{
  if (korv40::CInputString* input = Get()) input->SetCompositionFont(height, faceName, weight);
}

}  // namespace parts::engine
