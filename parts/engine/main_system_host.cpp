#include "parts/engine/main_system_host.h"

#include "contracts/definitions/exreader.h"
#include "contracts/graphics/graph_engine.h"
#include "contracts/mainsystem/guids.h"
#include "shell/textinput/input_string.h"
#include "shell/usernotice/message_boxes.h"

namespace parts::engine {

CMainSystemPartsHost::~CMainSystemPartsHost() { Bind(nullptr); }

void CMainSystemPartsHost::Bind(IMainSystem* mainSystem)
{
  if (m_definitions) m_definitions->Release();
  m_definitions = nullptr;
  m_window = nullptr;
  m_mainSystem = mainSystem;
  if (!mainSystem) return;
  m_window = static_cast<IMainWindow*>(mainSystem->GetInterface(&guids::IMainWindow3));
  // The main system adds a reference for the caller.
  m_definitions = static_cast<IEXReaderList*>(mainSystem->GetInterface(&guids::IEXReaderList));
}

void CMainSystemPartsHost::ShowMessage(const std::string& text) { usernotice::ShowMessageBox(text); }

void CMainSystemPartsHost::ShowError(const std::string& text) { usernotice::ShowMessageBox(text); }

int32_t CMainSystemPartsHost::GetDefinitionInt(const std::string& name, int32_t defaultValue)
{
  return m_definitions ? m_definitions->GetInt(name.c_str(), defaultValue) : defaultValue;
}

void CMainSystemPartsHost::PurgeUnusedGraphics()
{
  if (!m_mainSystem) return;
  // Handed out with a reference for the caller.
  auto engine =
      common::CRef<IGraphEngine>::Adopt(static_cast<IGraphEngine*>(m_mainSystem->GetInterface(&guids::IGraphEngine)));
  if (engine) engine->PurgeUnused();
}

korv40::CInputString* CMainSystemPartsHost::TextInput() const
{
  return m_mainSystem ? static_cast<korv40::CInputString*>(m_mainSystem->GetInterface(&guids::CInputString)) : nullptr;
}

void CMainSystemPartsHost::OpenImeForTextBox(const std::string&)
{
  if (korv40::CInputString* input = TextInput()) input->OpenIME();
}

void CMainSystemPartsHost::CloseIme()
{
  if (korv40::CInputString* input = TextInput()) input->CloseIME();
}

std::string CMainSystemPartsHost::GetInputComponentText()
{
  korv40::CInputString* input = TextInput();
  return input ? input->GetText() : std::string();
}

bool CMainSystemPartsHost::IsImeBusy()
{
  korv40::CInputString* input = TextInput();
  return input && (input->UpdateCandidates() || input->IsComposing());
}

}  // namespace parts::engine
