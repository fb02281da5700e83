// "MsgSkip" and "CommonSystemData": one table row per function over the process-wide
// stores, which answer neutrally while they do not exist.
#include "app/library/store_libraries.h"

#include "app/library/ref_args.h"
#include "foundation/common/interface.h"
#include "shell/commonsystemdata/common_system_data.h"
#include "shell/msgskip/msg_skip.h"
#include "vm/hll/libraries/table_dispatcher.h"

namespace shelllibs {
namespace {

using commonsystemdata::CCommonSystemData;
using commonsystemdata::GetCommonSystemData;
using korv43vm::CHLLArgs;
using korv43vm::CHLLNativeValue;
using korv43vm::hll::DispatchTable;
using korv43vm::hll::Row;
using korv43vm::hll::RowsInPlace;
using korv43vm::hll::TableRow;
using msgskip::GetMsgSkip;

void SetMessageRead(int message)
{
  if (auto* s = GetMsgSkip()) s->SetMessageRead(message);
}
int IsMessageRead(int message) { return GetMsgSkip() && GetMsgSkip()->IsMessageRead(message) ? 1 : 0; }
void SetReadLength(std::string name, int id, int length)
{
  if (auto* s = GetMsgSkip()) s->SetReadLength(name, id, length);
}
int IsReadLength(std::string name, int id, int length)
{
  return GetMsgSkip() && GetMsgSkip()->IsReadLength(name, id, length) ? 1 : 0;
}

constexpr TableRow kMsgSkip[] = {
    Row<&SetMessageRead>(0, "SetMessageRead"),
    Row<&IsMessageRead>(1, "IsMessageRead"),
    Row<&SetReadLength>(2, "SetReadLength"),
    Row<&IsReadLength>(3, "IsReadLength"),
};
static_assert(RowsInPlace(kMsgSkip));

void SetCommonDataFile(std::string path)
{
  if (auto* d = GetCommonSystemData()) d->SetFileName(path);
}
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
bool GetCommonInt(CHLLNativeValue& result, const CHLLArgs& args)
{
  if (args.size() < 2) return false;
  CCommonSystemData* d = GetCommonSystemData();
  int32_t value = 0;
  bool ok = d && d->GetInt(args[0].GetString(), value);
  if (int32_t* out = RefInt(args[1]); ok && out) *out = value;
  result.SetBool(ok);
  return true;
}

bool GetCommonFloat(CHLLNativeValue& result, const CHLLArgs& args)
{
  if (args.size() < 2) return false;
  CCommonSystemData* d = GetCommonSystemData();
  float value = 0;
  bool ok = d && d->GetFloat(args[0].GetString(), value);
  if (float* out = RefFloat(args[1]); ok && out) *out = value;
  result.SetBool(ok);
  return true;
}

bool GetCommonString(CHLLNativeValue& result, const CHLLArgs& args)
{
  if (args.size() < 2) return false;
  CCommonSystemData* d = GetCommonSystemData();
  std::string value;
  bool ok = d && d->GetString(args[0].GetString(), value);
  if (IString* out = RefString(args[1]); ok && out) out->Set(value.c_str());
  result.SetBool(ok);
  return true;
}

bool GetCommonBool(CHLLNativeValue& result, const CHLLArgs& args)
{
  if (args.size() < 2) return false;
  CCommonSystemData* d = GetCommonSystemData();
  bool value = false;
  bool ok = d && d->GetBool(args[0].GetString(), value);
  if (int32_t* out = RefBool(args[1]); ok && out) *out = value ? 1 : 0;
  result.SetBool(ok);
  return true;
}

constexpr TableRow kCommonSystemData[] = {
    Row<&SetCommonDataFile>(0, "SetCommonDataFile"), Row<&LoadCommonData>(1, "LoadCommonData"),
    Row<&SetCommonInt>(2, "SetCommonInt"),           Row<&SetCommonFloat>(3, "SetCommonFloat"),
    Row<&SetCommonString>(4, "SetCommonString"),     Row<&SetCommonBool>(5, "SetCommonBool"),
    Row(6, "GetCommonInt", &GetCommonInt),           Row(7, "GetCommonFloat", &GetCommonFloat),
    Row(8, "GetCommonString", &GetCommonString),     Row(9, "GetCommonBool", &GetCommonBool),
};
static_assert(RowsInPlace(kCommonSystemData));

}  // namespace

CHLLNativeValue* MsgSkip_Dispatch(CHLLNativeValue* result, int index, CHLLArgs* args)
{
  return DispatchTable(kMsgSkip, result, index, args);
}

CHLLNativeValue* CommonSystemData_Dispatch(CHLLNativeValue* result, int index, CHLLArgs* args)
{
  return DispatchTable(kCommonSystemData, result, index, args);
}

}  // namespace shelllibs
