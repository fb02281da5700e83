// "MsgSkip" and "CommonSystemData": one table row per function over the component set's
// stores, which answer neutrally while they do not exist.
#include "app/library/store_libraries.h"

#include "foundation/common/interface.h"
#include "services/msgskip/msg_skip.h"
#include "shell/commonsystemdata/common_system_data.h"
#include "shell/components/shell_components.h"
#include "vm/hll/libraries/table_dispatcher.h"

namespace shelllibs {
namespace {

using commonsystemdata::CCommonSystemData;
using commonsystemdata::GetCommonSystemData;
using namespace korv43vm::hll::binding;

using components::MessageSkipStore;

void SetMessageRead(int message)
{
  // Without a store the call does nothing, and the script is not told.
  if (auto* s = MessageSkipStore()) s->SetMessageRead(message);
}
int IsMessageRead(int message)
{
  const msgskip::CMsgSkip* s = MessageSkipStore();
  // && binds tighter than ?:, so a missing store and an unread message both give 0. The answer is
  // an int, 1 or 0, unlike the bool answers of the common data functions below.
  return s && s->IsMessageRead(message) ? 1 : 0;
}
void SetReadLength(std::string name, int id, int length)
{
  if (auto* s = MessageSkipStore()) s->SetReadLength(name, id, length);
}
int IsReadLength(std::string name, int id, int length)
{
  const msgskip::CMsgSkip* s = MessageSkipStore();
  // The length is passed on as given; the comparison with the stored one is left to the store.
  return s && s->IsReadLength(name, id, length) ? 1 : 0;
}

constexpr TableRow kMsgSkip[] = {
    Row<&SetMessageRead>(0, "SetMessageRead"),
    Row<&IsMessageRead>(1, "IsMessageRead"),
    Row<&SetReadLength>(2, "SetReadLength"),
    Row<&IsReadLength>(3, "IsReadLength"),
};
// Numbers 0 to 3 must stay in array order, or the build stops here.
static_assert(RowsInPlace(kMsgSkip));

void SetCommonDataFile(std::string path)
{
  // Sets the name only; reading the file is left to LoadCommonData, so a script names the file
  // before it loads.
  if (auto* d = GetCommonSystemData()) d->SetFileName(path);
}
// False when the object is missing as well as when Load fails. The setters below follow the same
// pattern: && keeps the second lookup from being used when the first gave null.
bool LoadCommonData() { return GetCommonSystemData() && GetCommonSystemData()->Load(); }
bool SetCommonInt(std::string name, int value)
{
  return GetCommonSystemData() && GetCommonSystemData()->SetInt(name, value);
}
bool SetCommonFloat(std::string name, float value)
{
  return GetCommonSystemData() && GetCommonSystemData()->SetFloat(name, value);
}
bool SetCommonString(std::string name, std::string value)
{
  return GetCommonSystemData() && GetCommonSystemData()->SetString(name, value);
}
bool SetCommonBool(std::string name, bool value)
{
  return GetCommonSystemData() && GetCommonSystemData()->SetBool(name, value);
}

// The getters write the variable only when the name holds the asked type.
template <class T, bool (CCommonSystemData::*Get)(const std::string&, T&) const>
bool GetCommon(std::string name, Ref<T> variable)
{
  CCommonSystemData* d = GetCommonSystemData();
  T value{};
  // Get is a template argument, so one body serves four types. The result lands in a local: if
  // GetInt finds 7, the variable becomes 7; if it answers false, the variable keeps its old value
  // and the local 0 is dropped.
  const bool ok = d && (d->*Get)(name, value);
  if (ok) variable.Set(value);
  return ok;
}

// The four getter rows must pair a type with the member that takes a reference to it, such as
// int32_t with GetInt; another pairing does not compile.
constexpr TableRow kCommonSystemData[] = {
    Row<&SetCommonDataFile>(0, "SetCommonDataFile"),
    Row<&LoadCommonData>(1, "LoadCommonData"),
    Row<&SetCommonInt>(2, "SetCommonInt"),
    Row<&SetCommonFloat>(3, "SetCommonFloat"),
    Row<&SetCommonString>(4, "SetCommonString"),
    Row<&SetCommonBool>(5, "SetCommonBool"),
    Row<&GetCommon<int32_t, &CCommonSystemData::GetInt>>(6, "GetCommonInt"),
    Row<&GetCommon<float, &CCommonSystemData::GetFloat>>(7, "GetCommonFloat"),
    Row<&GetCommon<std::string, &CCommonSystemData::GetString>>(8, "GetCommonString"),
    Row<&GetCommon<bool, &CCommonSystemData::GetBool>>(9, "GetCommonBool"),
};
static_assert(RowsInPlace(kCommonSystemData));

}  // namespace

// The table itself is the template argument, so each library gets a dispatcher function of its
// own.
const korv43vm::HLLDispatcher MsgSkip_Dispatch = &korv43vm::hll::TableDispatcher<kMsgSkip>;
const korv43vm::HLLDispatcher CommonSystemData_Dispatch = &korv43vm::hll::TableDispatcher<kCommonSystemData>;

}  // namespace shelllibs
