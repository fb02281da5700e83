#pragma once
// Reading the paused program's variables into condition values: a name is found as a
// local of the innermost frame that has it, then as a member of that frame's object,
// then (after every frame) as a global. Structs and arrays are read with their members
// and elements down to four levels below the variable; every slot and string read stays
// inside its page's memory. Reading never changes the machine.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "devtools/debugger/debug_vm.h"
#include "devtools/debugger/token_result.h"

class IDebugFileVarSource;

namespace debugger {

// Structs and arrays are read at most this many levels below the variable.
inline constexpr int kMaxReadDepth = 4;

// A variable reference of a source text, as the debug-information file describes it.
struct SVarSourceRecord {
  int kind = -1;  // 0 global, 1 local, 2 constant, 3 member
  int startColumn = 0, line = 0, endColumn = 0;
  int typeCode = -1;
  std::string name;
  int index = -1;  // global index or variable index
  int function = -1;
  int dims = 0;
  std::string structName;
  int intValue = 0;
  float floatValue = 0.0f;
  std::string text;
};

// The record's fields by their letters in the file: A kind, B..D start column, line and
// end column, E the global or variable index, F the function, G the dimension value, the
// type name the struct name, I, J and K the constant's int, float and text.
SVarSourceRecord ToVarSourceRecord(IDebugFileVarSource& source);

// The variable of that name, or an invalid result; the name is kept in either case.
CTokenResult ResolveVariable(const std::string& name, const CDebugVM* context);
// The same, except that an array variable's elements are not read: the result has
// elementsPending set, and ReadArrayElement gives element i exactly as the full read would.
CTokenResult ResolveVariableShallow(const std::string& name, const CDebugVM* context);
// Element i of an array from ResolveVariableShallow; invalid outside the array.
CTokenResult ReadArrayElement(const CTokenResult& array, int32_t i, const CDebugVM* context);
// What a name is in the program's declarations, found once per program: the global it
// names and, per function and struct, whether a local or member shadows it.
class CNameLookup {
public:
  // -1 where no global has the name; the first one that has it otherwise, with its type.
  int Global(const std::string& name, korv43vm::IVMDebugWexFile& names, int& type);
  bool FunctionHas(int f, const std::string& name, korv43vm::IVMDebugWexFile& names);
  bool StructHas(int s, const std::string& name, korv43vm::IVMDebugWexFile& names);

private:
  void Bind(korv43vm::IVMDebugWexFile& names);
  static constexpr int kKnownLimit = 4096;  // numbers above are looked up every time
  korv43vm::IVMDebugWexFile* m_bound = nullptr;
  int m_global = -2;  // -2 not looked up yet
  int m_globalType = -1;
  std::vector<int8_t> m_functions, m_structs;  // -1 unknown, 0 no, 1 yes
};

// Where ReadIntArrayElement last found a name's array, kept while the machine's
// page-change count stays (nothing is kept where the machine gives no count): the
// global's slot, the array page it held then, the cell holding that page's size and its
// data. A new frame makes a page, so no local can have come to shadow the global meanwhile.
struct SElementCache {
  const void* pages = nullptr;
  const void* names = nullptr;
  uint64_t changes = 0;
  const uint8_t* globalSlot = nullptr;
  int32_t array = -1;
  const size_t* size = nullptr;
  const uint8_t* data = nullptr;
  int code = -1;
};

// Element i of the int or bool array variable `name` where that is a global no frame
// shadows and has one dimension: the element's code and value exactly as
// ResolveVariableShallow and ReadArrayElement give them, read without building results.
// False where those must decide (anything else, or any read that fails). `cache` keeps
// what was found for the next read of the same name.
bool ReadIntArrayElement(const std::string& name, CNameLookup& lookup, SElementCache& cache, const CDebugVM* context,
                         int32_t i, int& code, int32_t& value);

// ReadIntArrayElement's answer from what the cache kept, where the page-change count has
// not moved and the global still holds the same array; false where the full read decides.
inline bool ReadKeptElement(const SElementCache& cache, const CDebugVM* context, int32_t i, int& code, int32_t& value)
{
  if (!cache.data || !context || cache.pages != context->pages || cache.names != context->names || i < 0 ||
      !context->Counted() || cache.changes != context->PageChangeCount())
    return false;
  int32_t array;
  std::memcpy(&array, cache.globalSlot, 4);
  // The page's size may have changed within its buffer: it is read again (a size the
  // machine's memory view cannot report is left to the full read).
  const size_t size = *cache.size;
  if (array != cache.array || size > size_t(INT32_MAX) || size_t(i) * 4 + 4 > size) return false;
  code = cache.code;
  std::memcpy(&value, cache.data + size_t(i) * 4, 4);
  return true;
}

// The variable a source reference names (constants from the record itself).
CTokenResult ReadVarSource(const SVarSourceRecord& record, const CDebugVM* context);

}  // namespace debugger
