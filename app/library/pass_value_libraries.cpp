// "PassRegister" and "VSFile": one table row per function over the process-wide objects,
// which answer false while they do not exist.
#include "app/library/pass_value_libraries.h"

#include "app/library/ref_args.h"
#include "foundation/common/interface.h"
#include "shell/passregister/pass_register.h"
#include "shell/vsfile/vs_file.h"
#include "vm/hll/libraries/table_dispatcher.h"

namespace shelllibs {
namespace {

using korv43vm::CHLLArgs;
using korv43vm::CHLLNativeValue;
using korv43vm::hll::DispatchTable;
using korv43vm::hll::Row;
using korv43vm::hll::RowsInPlace;
using korv43vm::hll::TableRow;
using passregister::CPassRegister;
using vsfile::CVSFile;
using vsfile::GetVSFile;

CPassRegister* Pass(int handle)
{
  passregister::CManager* manager = passregister::GetManager();
  return manager ? &manager->Get(handle) : nullptr;
}

bool SetPassFile(int handle, std::string name)
{
  passregister::CManager* manager = passregister::GetManager();
  if (!manager) return false;
  manager->SetFileName(handle, name);
  return true;
}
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
static_assert(RowsInPlace(kPassRegister));

bool OpenValueFileForWrite(std::string path) { return GetVSFile() && GetVSFile()->OpenForWrite(path); }
bool OpenValueFileForRead(std::string path) { return GetVSFile() && GetVSFile()->OpenForRead(path); }
bool CloseValueFile() { return GetVSFile() && GetVSFile()->Close(); }
bool WriteValueBool(bool value) { return GetVSFile() && GetVSFile()->WriteBool(value); }
bool WriteValueInt(int value) { return GetVSFile() && GetVSFile()->WriteInt(value); }
bool WriteValueFloat(float value) { return GetVSFile() && GetVSFile()->WriteFloat(value); }
bool WriteValueString(std::string value) { return GetVSFile() && GetVSFile()->WriteString(value); }

// The readers write the variable only when the value was read.
bool ReadValueBool(CHLLNativeValue& result, const CHLLArgs& args)
{
  if (args.size() < 1) return false;
  bool value = false;
  bool ok = GetVSFile() && GetVSFile()->ReadBool(value);
  if (int32_t* out = RefBool(args[0]); ok && out) *out = value ? 1 : 0;
  result.SetBool(ok);
  return true;
}

bool ReadValueInt(CHLLNativeValue& result, const CHLLArgs& args)
{
  if (args.size() < 1) return false;
  int32_t value = 0;
  bool ok = GetVSFile() && GetVSFile()->ReadInt(value);
  if (int32_t* out = RefInt(args[0]); ok && out) *out = value;
  result.SetBool(ok);
  return true;
}

bool ReadValueFloat(CHLLNativeValue& result, const CHLLArgs& args)
{
  if (args.size() < 1) return false;
  float value = 0;
  bool ok = GetVSFile() && GetVSFile()->ReadFloat(value);
  if (float* out = RefFloat(args[0]); ok && out) *out = value;
  result.SetBool(ok);
  return true;
}

bool ReadValueString(CHLLNativeValue& result, const CHLLArgs& args)
{
  if (args.size() < 1) return false;
  std::string value;
  bool ok = GetVSFile() && GetVSFile()->ReadString(value);
  if (IString* out = RefString(args[0]); ok && out) out->Set(value.c_str());
  result.SetBool(ok);
  return true;
}

constexpr TableRow kVSFile[] = {
    Row<&OpenValueFileForWrite>(0, "OpenValueFileForWrite"),
    Row<&OpenValueFileForRead>(1, "OpenValueFileForRead"),
    Row<&CloseValueFile>(2, "CloseValueFile"),
    Row<&WriteValueBool>(3, "WriteValueBool"),
    Row<&WriteValueInt>(4, "WriteValueInt"),
    Row<&WriteValueFloat>(5, "WriteValueFloat"),
    Row<&WriteValueString>(6, "WriteValueString"),
    Row(7, "ReadValueBool", &ReadValueBool),
    Row(8, "ReadValueInt", &ReadValueInt),
    Row(9, "ReadValueFloat", &ReadValueFloat),
    Row(10, "ReadValueString", &ReadValueString),
};
static_assert(RowsInPlace(kVSFile));

}  // namespace

CHLLNativeValue* PassRegister_Dispatch(CHLLNativeValue* result, int index, CHLLArgs* args)
{
  return DispatchTable(kPassRegister, result, index, args);
}

CHLLNativeValue* VSFile_Dispatch(CHLLNativeValue* result, int index, CHLLArgs* args)
{
  return DispatchTable(kVSFile, result, index, args);
}

}  // namespace shelllibs
