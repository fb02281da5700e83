#pragma once
// The call stack of the paused program as the function-stack window lists it: one entry
// per frame except the outermost, outermost first, each a function name and its display
// form ("Foo@0" reads Foo::Foo, "Foo@1" Foo::~Foo, "Foo@Bar" Foo::Bar).
#include <string>
#include <vector>

#include "devtools/debugger/debug_vm.h"

namespace debugger {

std::string FunctionDisplayName(const std::string& name);

class CFuncStackInfo {
public:
  virtual ~CFuncStackInfo() = default;
  // Takes the views through the machine; false when any is missing.
  bool Bind(const CDebugVM& vm);
  void Update();

  std::vector<std::string> names;
  std::vector<std::string> displayNames;

private:
  korv43vm::IVMDebug* m_debug = nullptr;
  korv43vm::IVMDebugPage3* m_pages = nullptr;
  korv43vm::IVMDebugWexFile* m_names = nullptr;
};

}  // namespace debugger
