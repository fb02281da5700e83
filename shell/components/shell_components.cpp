/*
 * Fits the shell's own components to the common create and destroy signatures of the component
 * rows. A row passes on at most one part of the context, the main system or the supplier, and
 * returns its component's own result. The message-skip store is different: it is owned here, and
 * the other functions reach it through MessageSkipStore, so its start-up and its save answer false
 * before creation and after destruction.
 */
#include "shell/components/shell_components.h"

#include <memory>

#include "services/msgskip/msg_skip.h"
#include "services/textinput/input_string_app.h"
#include "shell/commonsystemdata/common_system_data.h"
#include "shell/ostrel/input_engine.h"
#include "shell/passregister/pass_register.h"
#include "shell/systemservice/system_service.h"
#include "shell/vsfile/vs_file.h"

namespace components {
namespace {

std::unique_ptr<msgskip::CMsgSkip>& OwnedMessageSkipStore()
{
  static std::unique_ptr<msgskip::CMsgSkip> store;
  return store;
}

}  // namespace

msgskip::CMsgSkip* MessageSkipStore() { return OwnedMessageSkipStore().get(); }

bool CreateMessageSkipStore(const ComponentContext&)
{
  // The new store is built before the assignment deletes an old one, so both exist for a moment.
  // Pointers taken earlier from MessageSkipStore dangle afterwards and must be fetched again.
  OwnedMessageSkipStore() = std::make_unique<msgskip::CMsgSkip>();
  return true;
}

bool DestroyMessageSkipStore()
{
  // False means there was nothing to destroy, so a second call in a row returns false.
  if (!OwnedMessageSkipStore()) return false;
  OwnedMessageSkipStore().reset();
  return true;
}
bool CreateInputEngine(const ComponentContext& context) { return ostrel::CreateInputEngine(context.mainSystem); }
bool DestroyInputEngine() { return ostrel::DestroyInputEngine(); }
bool CreateCommonSaveData(const ComponentContext&) { return commonsystemdata::CreateCommonSystemData(); }
bool DestroyCommonSaveData() { return commonsystemdata::DestroyCommonSystemData(); }
bool CreatePassRegister(const ComponentContext& context) { return passregister::CreateManager(context.mainSystem); }
bool DestroyPassRegister() { return passregister::DestroyManager(); }
bool CreateSystemServiceLibrary(const ComponentContext& context)
{
  return systemservice::CreateSystemService(context.supplier);
}
bool DestroySystemServiceLibrary() { return systemservice::DestroySystemService(); }
bool CreateTextInputLibrary(const ComponentContext& context)
{
  return korv40::inputstring::CreateInputStringLibrary(context.supplier);
}
bool DestroyTextInputLibrary() { return korv40::inputstring::DestroyInputStringLibrary(); }
bool CreateValueFileLibrary(const ComponentContext&) { return vsfile::CreateVSFile(); }
bool DestroyValueFileLibrary() { return vsfile::DestroyVSFile(); }

bool InitMessageSkip(const std::string& file, int messageCount)
{
  msgskip::CMsgSkip* store = MessageSkipStore();
  return store && store->Init(file, messageCount);
}

bool SaveCommonSaveData()
{
  commonsystemdata::CCommonSystemData* data = commonsystemdata::GetCommonSystemData();
  return data && data->Save();
}

bool SaveMessageSkip()
{
  msgskip::CMsgSkip* store = MessageSkipStore();
  return store && store->Save();
}

}  // namespace components
