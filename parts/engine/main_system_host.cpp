#include "parts/engine/main_system_host.h"

#include "contracts/definitions/exreader.h"
#include "contracts/mainsystem/guids.h"
#include "shell/usernotice/message_boxes.h"

namespace parts::engine {

CMainSystemPartsHost::~CMainSystemPartsHost() { Bind(nullptr); }

void CMainSystemPartsHost::Bind(IMainSystem* mainSystem)
{
  if (m_definitions) m_definitions->Release();
  m_definitions = nullptr;
  m_window = nullptr;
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

int32_t CMainSystemPartsHost::GetDefinitionArrayInt(const std::string& name, int32_t index, int32_t defaultValue)
{
  IEXArrayReader* array = m_definitions ? m_definitions->GetArray(name.c_str()) : nullptr;
  return array ? array->GetInt(index, defaultValue) : defaultValue;
}

}  // namespace parts::engine
