#pragma once
// The "InputString" library's holder: the main window's text input, fetched from the main
// system on first use. Replaced at every component pass.
#include "contracts/mainsystem/interfaces.h"
#include "services/textinput/input_string.h"

namespace korv40::inputstring {

class CApp {
public:
  explicit CApp(IComponentSupplier* supplier) : m_supplier(supplier) {}
  // Null while the main system has none to give.
  korv40::CInputString* Get();

private:
  IComponentSupplier* m_supplier;
  korv40::CInputString* m_input = nullptr;
};

bool CreateInputStringLibrary(IComponentSupplier* supplier);
bool DestroyInputStringLibrary();
// The text input through the library's holder; null while either is missing.
korv40::CInputString* GetInputString();

}  // namespace korv40::inputstring
