#include "vm/machine/notices.h"

#include <algorithm>
#include <vector>

namespace korv43vm::notices {
namespace {

// Live scopes in the order they began. Machines may end in any order (a new machine can
// be made before the old one is released), so a scope removes only itself.
std::vector<const CScope*>& Scopes()
{
  static std::vector<const CScope*> scopes;
  return scopes;
}

contracts::IUserNotices* Current()
{
  const std::vector<const CScope*>& scopes = Scopes();
  return scopes.empty() ? nullptr : scopes.back()->Notices();
}

}  // namespace

void ShowMessage(const std::string& text)
{
  if (contracts::IUserNotices* n = Current()) n->ShowMessage(text);
}

bool AskOkCancel(const std::string& text)
{
  contracts::IUserNotices* n = Current();
  return n && n->AskOkCancel(text);
}

VMErrorAnswer ShowVMError(const VMErrorShown& shown)
{
  contracts::IUserNotices* n = Current();
  return n ? n->ShowVMError(shown) : VMErrorAnswer{};
}

void ScriptStopped()
{
  if (contracts::IUserNotices* n = Current()) n->ScriptStopped();
}

CScope::CScope(contracts::IUserNotices* notices) : m_notices(notices)
{
  if (m_notices) Scopes().push_back(this);
}

CScope::~CScope()
{
  std::vector<const CScope*>& scopes = Scopes();
  scopes.erase(std::remove(scopes.begin(), scopes.end(), this), scopes.end());
}

}  // namespace korv43vm::notices
