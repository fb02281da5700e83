#include "vm/machine/notices.h"

namespace korv43vm::notices {
namespace {

contracts::IUserNotices*& Current()
{
  static contracts::IUserNotices* current = nullptr;
  return current;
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

CScope::CScope(contracts::IUserNotices* notices) : m_installed(notices != nullptr), m_previous(Current())
{
  if (m_installed) Current() = notices;
}

CScope::~CScope()
{
  if (m_installed) Current() = m_previous;
}

}  // namespace korv43vm::notices
