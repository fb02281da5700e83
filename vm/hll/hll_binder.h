#pragma once
// Binding of the program's script libraries. A library named by one of the 32 built-in
// names (exact, case-sensitive) gets that library's dispatcher; every other library is a
// module the game loaded before the machine started, and each of its functions is found
// among that module's exports by name.
#include <span>
#include <string>
#include <vector>

#include "vm/hll/hll_value.h"
#include "vm/image/descriptors.h"

namespace korv43vm {

// A built-in library: fills the result holder (always setting its type; SetInvalid for
// an index it does not know) and returns it. Arguments arrive in declaration order.
using HLLDispatcher = CHLLNativeValue* (*)(CHLLNativeValue* result, int index, CHLLArgs* args);

namespace hll {

inline constexpr int kBuiltinCount = 32;
// The built-in library names, in lookup order.
extern const char* const kBuiltinNames[kBuiltinCount];

class CHLLBinder {
public:
  explicit CHLLBinder(std::string name) : m_name(std::move(name)) {}
  virtual ~CHLLBinder() = default;
  // Dispatcher of the held name; null when it is none of the built-in names.
  HLLDispatcher FindDispatcher() const;

private:
  std::string m_name;
};

// One library an owner adds to the binder: a built-in name and its dispatcher.
struct LibraryRow {
  const char* name;
  HLLDispatcher dispatcher;
};

// Adds an owner's libraries, once at component creation, so that the machine links no
// engine: each row becomes the dispatcher its name binds to from then on. All or nothing:
// false, adding none, when a name is not a built-in name or a dispatcher is null.
bool RegisterLibraries(std::span<const LibraryRow> rows);

// Swaps in a dispatcher for one built-in name (tests put a probe here); null puts back the
// registered or the machine's own dispatcher, else the stand-in. Returns the dispatcher it
// replaced, or null (and changes nothing) when the name is not a built-in name.
HLLDispatcher SetDispatcher(const char* name, HLLDispatcher dispatcher);

// Answers every call with SetInvalid: the library's engine is not part of this build.
CHLLNativeValue* UnavailableDispatcher(CHLLNativeValue* result, int index, CHLLArgs* args);

// Binds every library in order. Missing modules and exports are collected ("name\n",
// "library.function()\n") and shown in one message box; false when any was missing.
bool BindLibraries(std::vector<CLibrary>& libraries);

}  // namespace hll
}  // namespace korv43vm
