// The message special functions and the name lookups for native code.
#include "vm/hll/libraries/machine_services.h"

#include <cstring>

#include "foundation/common/interface.h"
#include "vm/hll/active_machine.h"
#include "vm/image/type_codes.h"
#include "vm/machine/machine.h"
#include "vm/views/page_views.h"

namespace korv43vm {

namespace {

struct SpecialRow {
  const char* name;
  int32_t result;
  std::vector<int32_t> arguments;
};

// The order gives the IDs: row 0 is kSpecialMessage, row 1 kSpecialGetMessageSpeedRate, row 2
// kSpecialGetReadMessageTextColor. Reordering rows without the enum would make the Call functions
// run the wrong one.
const SpecialRow kMessageFunctions[] = {
    {"message", kTypeVoid, {kTypeInt, kTypeInt, kTypeString}},
    {"message::detail::GetMessageSpeedRate", kTypeFloat, {}},
    {"message::detail::GetReadMessageTextColor", kTypeVoid, {kTypeRefInt, kTypeRefInt, kTypeRefInt}},
};

// Runs a special function on the given records, which stay the caller's to release. Without a
// machine the result keeps type -1, the same mark callers get for a failed run.
CHLLValue Run(int32_t id, CHLLArgs& args)
{
  CHLLValue result;
  CHelvoVM* vm = RunningMachine();
  if (!vm) return result;
  hll::CActiveScope active(&vm->Pages(), &vm->Program());
  CHelvoVM::RunFunction(result, id, args.data(), args.data() + args.size());
  return result;
}

// The global's index when it exists and has the type, else -1.
int GlobalOfType(const std::string& name, int32_t type, IVMGlobal*& view)
{
  CHelvoVM* vm = RunningMachine();
  view = vm ? views::GlobalView(*vm) : nullptr;
  int i = FindGlobalIndex(name);
  return i >= 0 && view && view->GetType(i) == type ? i : -1;
}

// The first function with exactly this name wins. The pointer leads into the program's own
// function list, so it must not outlive that list.
const CFunction* FindFunction(const std::string& name)
{
  CHelvoVM* vm = RunningMachine();
  const auto* functions = vm ? vm->Program().functions : nullptr;
  if (!functions) return nullptr;
  for (const CFunction& f : *functions) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

// The declared arguments: the argument slots without the second slot of each two-slot
// reference.
std::vector<const CVariable*> DeclaredArguments(const CFunction& f)
{
  std::vector<const CVariable*> out;
  size_t slots = f.argumentSlots < 0 ? 0 : size_t(f.argumentSlots);
  for (size_t i = 0; i < slots && i < f.variables.size(); ++i) {
    // A two-slot reference followed by an int fills slots 0 to 2: slot 0 is taken, slot 1 skipped,
    // slot 2 taken, which gives two arguments.
    out.push_back(&f.variables[i]);
    if (IsTwoSlotReference(f.variables[i].Type())) ++i;
  }
  return out;
}

// The argument number counts declared arguments, not slots, so after a leading two-slot reference
// argument 1 is the variable in slot 2. The type has to match exactly: an int default asked for as
// float gives null.
const CVariable* DefaultArgument(const std::string& function, int argument, int32_t type)
{
  const CFunction* f = FindFunction(function);
  if (!f || argument < 0) return nullptr;
  std::vector<const CVariable*> args = DeclaredArguments(*f);
  if (size_t(argument) >= args.size()) return nullptr;
  const CVariable* v = args[size_t(argument)];
  return v->HasDefault() && v->Type() == type ? v : nullptr;
}

}  // namespace

bool RegisterMessageFunctions(CHelvoVM& vm)
{
  // IDs follow registration order, so entries left from before would shift the three numbers away
  // from the enum.
  vm.ClearSpecialFunctions();
  for (const SpecialRow& row : kMessageFunctions) {
    if (!vm.RegisterSpecialFunction(row.name, row.result, row.arguments)) return false;
  }
  return true;
}

CHLLValue CallMessageFunction(int32_t number, int32_t count, const std::string& text)
{
  CHelvoVM* vm = RunningMachine();
  if (!vm) return CHLLValue();
  // Must come before SetString, which needs the active machine to make its page. It is also
  // declared before the guard, so it is destroyed after it and the pages can still be found when
  // the records are released.
  hll::CActiveScope active(&vm->Pages(), &vm->Program());
  CHLLArgs args(3);
  CHLLArgsGuard guard(args);
  args[0].SetInt(number);
  args[1].SetInt(count);
  args[2].SetString(text);
  return Run(kSpecialMessage, args);
}

CHLLValue CallGetMessageSpeedRate()
{
  CHLLArgs args;
  return Run(kSpecialGetMessageSpeedRate, args);
}

// Passes three int references to the program and copies the cells back afterwards. The records own
// the pages; the plain copies in args only lend them to the run and so get no guard, which would
// release each page a second time.
CHLLValue CallGetReadMessageTextColor(int32_t* red, int32_t* green, int32_t* blue)
{
  CHelvoVM* vm = RunningMachine();
  if (!vm) return CHLLValue();
  hll::CActiveScope active(&vm->Pages(), &vm->Program());
  int32_t* natives[3] = {red, green, blue};
  std::vector<CHLLNativeValue> records(3);
  // A caller without a variable for a component still gets a run: the function is
  // given a scratch cell whose value is dropped (a record without cells would make the
  // whole call fail).
  for (int i = 0; i < 3; ++i) {
    CHLLNativeValue& r = records[size_t(i)];
    // The cell starts with the caller's present value, so a component the program leaves alone
    // comes back unchanged. The type is set only once the page exists.
    if (r.MakeRefInt(natives[i] ? *natives[i] : 0)) {
      r.type = kTypeRefInt;
      r.native = natives[i];
    }
  }
  CHLLArgs args(records.begin(), records.end());
  CHLLValue result = Run(kSpecialGetReadMessageTextColor, args);
  // The argument copies shared the records' page references; the records give them back.
  for (CHLLNativeValue& r : records) r.WriteBackAndRelease();
  return result;
}

// Walks the global view and the program's list together, stopping at the shorter one. Nameless
// globals are skipped and the first exact match wins; -1 stands for no match, no machine or no
// view.
int FindGlobalIndex(const std::string& name)
{
  CHelvoVM* vm = RunningMachine();
  IVMGlobal* view = vm ? views::GlobalView(*vm) : nullptr;
  const auto* globals = vm ? vm->Program().globals : nullptr;
  if (!view || !globals) return -1;
  int count = view->GetNumof();
  for (int i = 0; i < count && size_t(i) < globals->size(); ++i) {
    const char* n = view->GetName(i);
    if (n && name == n) return i;
  }
  return -1;
}

// Like the other typed getters, leaves out untouched and answers false when the global is absent
// or has another type; no conversion is tried.
bool GetGlobalInt(const std::string& name, int32_t& out)
{
  IVMGlobal* view = nullptr;
  int i = GlobalOfType(name, kTypeInt, view);
  auto* p = i < 0 ? nullptr : static_cast<int32_t*>(view->Get(i));
  if (p) out = *p;
  return p != nullptr;
}

bool GetGlobalFloat(const std::string& name, float& out)
{
  IVMGlobal* view = nullptr;
  int i = GlobalOfType(name, kTypeFloat, view);
  auto* p = i < 0 ? nullptr : static_cast<float*>(view->Get(i));
  if (p) out = *p;
  return p != nullptr;
}

bool GetGlobalBool(const std::string& name, bool& out)
{
  IVMGlobal* view = nullptr;
  int i = GlobalOfType(name, kTypeBool, view);
  // A bool global lives in a 32-bit cell, so it is read as int32_t and any nonzero value counts as
  // true.
  auto* p = i < 0 ? nullptr : static_cast<int32_t*>(view->Get(i));
  if (p) out = *p != 0;
  return p != nullptr;
}

// Copies the text into the caller's string object, so nothing of the global's view is handed out.
// A null out answers false even when the global exists.
bool GetGlobalString(const std::string& name, IString* out)
{
  IVMGlobal* view = nullptr;
  int i = GlobalOfType(name, kTypeString, view);
  auto* s = i < 0 ? nullptr : static_cast<IString*>(view->Get(i));
  if (s && out) out->Set(s->Get());
  return s != nullptr && out != nullptr;
}

bool GetFunctionArgTypes(std::vector<int32_t>& out, const std::string& function)
{
  const CFunction* f = FindFunction(function);
  if (!f) return false;
  // Cleared only once the function is found, so an unknown name leaves the caller's list alone. A
  // function without arguments gives an empty list and true.
  out.clear();
  for (const CVariable* v : DeclaredArguments(*f)) out.push_back(v->Type());
  return true;
}

bool GetFunctionArgDefaultInt(int32_t& out, const std::string& function, int argument)
{
  const CVariable* v = DefaultArgument(function, argument, kTypeInt);
  if (v) out = v->IntValue();
  return v != nullptr;
}

bool GetFunctionArgDefaultFloat(float& out, const std::string& function, int argument)
{
  const CVariable* v = DefaultArgument(function, argument, kTypeFloat);
  if (v) out = v->FloatValue();
  return v != nullptr;
}

bool GetFunctionArgDefaultBool(bool& out, const std::string& function, int argument)
{
  const CVariable* v = DefaultArgument(function, argument, kTypeBool);
  if (v) out = v->IntValue() != 0;
  return v != nullptr;
}

bool GetFunctionArgDefaultString(std::string& out, const std::string& function, int argument)
{
  const CVariable* v = DefaultArgument(function, argument, kTypeString);
  if (v) out = v->TextValue();
  return v != nullptr;
}

}  // namespace korv43vm
