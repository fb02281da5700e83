#pragma once
// CHelvoVMDebug: the development tools' views of one machine (execution control, pages
// and call stacks, the program's names), owned by the machine and bound to it and its
// page manager at each look-up.
#include <memory>

#include "contracts/machine/debug_faces.h"
#include "foundation/common/interface.h"

namespace korv43vm {

class CHelvoVM;

class CHelvoVMDebug {
public:
  explicit CHelvoVMDebug(CHelvoVM& vm);
  ~CHelvoVMDebug();
  CHelvoVMDebug(const CHelvoVMDebug&) = delete;
  CHelvoVMDebug& operator=(const CHelvoVMDebug&) = delete;

  // The view for a debugger GUID (the page GUIDs and the page-change count give one
  // object); null for any other GUID, and outside debug mode when the caller requires it.
  void* Find(const GUID& guid, bool requireDebugMode);

  CHelvoVM& Machine() { return m_vm; }

private:
  class CVMDebug;
  class CVMDebugPage;
  class CVMDebugWexFile;

  CHelvoVM& m_vm;
  std::unique_ptr<CVMDebug> m_debug;
  std::unique_ptr<CVMDebugPage> m_page;
  std::unique_ptr<CVMDebugWexFile> m_wexFile;
};

}  // namespace korv43vm
