/*
 * Keeps one holder that fetches the text input from the main system when first asked and remembers
 * the pointer without owning it.
 */
#include "services/textinput/input_string_app.h"

#include <memory>

#include "contracts/mainsystem/guids.h"

namespace korv40::inputstring {
namespace {

std::unique_ptr<CApp>& Instance()
{
  static std::unique_ptr<CApp> instance;
  return instance;
}

}  // namespace

korv40::CInputString* CApp::Get()
{
  if (m_input) return m_input;
  IMainSystem* m = m_supplier ? m_supplier->GetMainSystem() : nullptr;
  // A null result is not remembered, so the next call asks again.
  if (m) m_input = static_cast<korv40::CInputString*>(m->GetInterface(&guids::CInputString));
  return m_input;
}

bool CreateInputStringLibrary(IComponentSupplier* supplier)
{
  // A new holder starts with no remembered pointer, so the next request fetches the text input
  // afresh.
  Instance() = std::make_unique<CApp>(supplier);
  return true;
}

bool DestroyInputStringLibrary()
{
  if (!Instance()) return false;
  Instance().reset();
  return true;
}

korv40::CInputString* GetInputString() { return Instance() ? Instance()->Get() : nullptr; }

}  // namespace korv40::inputstring
