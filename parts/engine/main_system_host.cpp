#include "parts/engine/main_system_host.h"

#include "contracts/definitions/exreader.h"
#include "contracts/graphics/graph_engine.h"
#include "contracts/machine/host_faces.h"
#include "contracts/mainsystem/guids.h"
#include "services/usernotice/message_boxes.h"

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

void CMainSystemPartsHost::ShowError(const std::string& text)
{
  // The machine's continuable error dialog: the player may stop the program here or have
  // the text ignored at this code offset. The machine exists only once the program runs;
  // before that, and without a main system, nothing is shown.
  if (!m_mainSystem) return;
  auto* vm = static_cast<IVM*>(m_mainSystem->GetInterface(&guids::IVM));
  auto* box = vm ? static_cast<korv43vm::IErrorMsgBox*>(vm->GetInterface(&korv43vm::iid::kErrorMsgBox)) : nullptr;
  if (box) box->Show(text.c_str());
}

int32_t CMainSystemPartsHost::GetDefinitionInt(const std::string& name, int32_t defaultValue)
{
  return m_definitions ? m_definitions->GetInt(name.c_str(), defaultValue) : defaultValue;
}

int32_t CMainSystemPartsHost::GetDefinitionArrayInt(const std::string& name, int32_t index, int32_t defaultValue)
{
  IEXArrayReader* array = m_definitions ? m_definitions->GetArray(name.c_str()) : nullptr;
  return array ? array->GetInt(index, defaultValue) : defaultValue;
}

void CMainSystemPartsHost::PurgeUnusedGraphics()
{
  if (!m_mainSystem) return;
  // Handed out with a reference for the caller.
  auto engine =
      common::CRef<IGraphEngine>::Adopt(static_cast<IGraphEngine*>(m_mainSystem->GetInterface(&guids::IGraphEngine)));
  if (engine) engine->PurgeUnused();
}

}  // namespace parts::engine
