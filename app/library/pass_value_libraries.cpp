// "PassRegister" and "VSFile": one table row per function over the process-wide objects,
// which answer false while they do not exist.
#include "app/library/pass_value_libraries.h"

#include "foundation/common/interface.h"
#include "shell/passregister/pass_register.h"
#include "shell/vsfile/vs_file.h"
#include "vm/hll/libraries/table_dispatcher.h"

namespace shelllibs {
namespace {

using namespace korv43vm::hll::binding;
using passregister::CPassRegister;
using vsfile::CVSFile;
using vsfile::GetVSFile;

// Gives null when there is no manager, otherwise the address of what Get returns for the handle.
// The callers below look the register up twice, once for the null test and once for the call; &&
// stops before the second when the first gave null.
CPassRegister* Pass(int handle)
{
  passregister::CManager* manager = passregister::GetManager();
  return manager ? &manager->Get(handle) : nullptr;
}

bool SetPassFile(int handle, std::string name)
{
  passregister::CManager* manager = passregister::GetManager();
  if (!manager) return false;
  // The name goes to the manager, not to the register, and nothing comes back from the call: true
  // means only that a manager was there.
  manager->SetFileName(handle, name);
  return true;
}
// False has two causes the script cannot tell apart: there is no manager, or AddInt itself
// answered false. The six functions that follow answer the same way.
bool AddPassInt(int handle, int value) { return Pass(handle) && Pass(handle)->AddInt(value); }
bool AddPassString(int handle, std::string value) { return Pass(handle) && Pass(handle)->AddString(value); }
bool RemovePassInt(int handle, int value) { return Pass(handle) && Pass(handle)->RemoveInt(value); }
bool RemovePassString(int handle, std::string value) { return Pass(handle) && Pass(handle)->RemoveString(value); }
bool ClearPass(int handle) { return Pass(handle) && Pass(handle)->Clear(); }
bool ContainsPassInt(int handle, int value) { return Pass(handle) && Pass(handle)->ContainsInt(value); }
bool ContainsPassString(int handle, std::string value) { return Pass(handle) && Pass(handle)->ContainsString(value); }

constexpr TableRow kPassRegister[] = {
    Row<&SetPassFile>(0, "SetPassFile"),           Row<&AddPassInt>(1, "AddPassInt"),
    Row<&AddPassString>(2, "AddPassString"),       Row<&RemovePassInt>(3, "RemovePassInt"),
    Row<&RemovePassString>(4, "RemovePassString"), Row<&ClearPass>(5, "ClearPass"),
    Row<&ContainsPassInt>(6, "ContainsPassInt"),   Row<&ContainsPassString>(7, "ContainsPassString"),
};
// The row numbers run from 0 to 7 in array order. A table that RowsInPlace rejects stops the
// build, so a row put in the middle needs the later ones renumbered.
static_assert(RowsInPlace(kPassRegister));

bool OpenValueFileForWrite(std::string path) { return GetVSFile() && GetVSFile()->OpenForWrite(path); }
bool OpenValueFileForRead(std::string path) { return GetVSFile() && GetVSFile()->OpenForRead(path); }
bool CloseValueFile() { return GetVSFile() && GetVSFile()->Close(); }
bool WriteValueBool(bool value) { return GetVSFile() && GetVSFile()->WriteBool(value); }
bool WriteValueInt(int value) { return GetVSFile() && GetVSFile()->WriteInt(value); }
bool WriteValueFloat(float value) { return GetVSFile() && GetVSFile()->WriteFloat(value); }
bool WriteValueString(std::string value) { return GetVSFile() && GetVSFile()->WriteString(value); }

// The readers write the variable only when the value was read.
template <class T, bool (CVSFile::*Read)(T&)>
bool ReadValue(Ref<T> variable)
{
  T value{};
  // The read goes into a local first, so a failure leaves the script's variable as it was. If
  // ReadInt gives 5, the variable becomes 5; if it fails, the 0 from value{} is dropped and false
  // is returned.
  const bool ok = GetVSFile() && (GetVSFile()->*Read)(value);
  if (ok) variable.Set(value);
  return ok;
}

constexpr TableRow kVSFile[] = {
    Row<&OpenValueFileForWrite>(0, "OpenValueFileForWrite"),
    Row<&OpenValueFileForRead>(1, "OpenValueFileForRead"),
    Row<&CloseValueFile>(2, "CloseValueFile"),
    Row<&WriteValueBool>(3, "WriteValueBool"),
    Row<&WriteValueInt>(4, "WriteValueInt"),
    Row<&WriteValueFloat>(5, "WriteValueFloat"),
    Row<&WriteValueString>(6, "WriteValueString"),
    Row<&ReadValue<bool, &CVSFile::ReadBool>>(7, "ReadValueBool"),
    Row<&ReadValue<int32_t, &CVSFile::ReadInt>>(8, "ReadValueInt"),
    Row<&ReadValue<float, &CVSFile::ReadFloat>>(9, "ReadValueFloat"),
    Row<&ReadValue<std::string, &CVSFile::ReadString>>(10, "ReadValueString"),
};
static_assert(RowsInPlace(kVSFile));

}  // namespace

// A const at namespace scope is local to its file unless declared extern before, so this
// definition needs the header above to be seen by other files.
const korv43vm::HLLDispatcher PassRegister_Dispatch = &korv43vm::hll::TableDispatcher<kPassRegister>;
const korv43vm::HLLDispatcher VSFile_Dispatch = &korv43vm::hll::TableDispatcher<kVSFile>;

}  // namespace shelllibs
