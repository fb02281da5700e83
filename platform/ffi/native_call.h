#pragma once
// Calls into functions of shared libraries loaded by the game, with argument and result
// types declared by the caller (the C calling convention of the platform), and lookup of
// modules that are already loaded in the process.
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::ffi {

enum class ArgKind : uint8_t { Int32, Float, Pointer };
enum class ResultKind : uint8_t { Void, Int32, Float };

struct NativeArg {
  ArgKind kind = ArgKind::Int32;
  int32_t i = 0;
  float f = 0.0f;
  void* p = nullptr;
};

inline constexpr size_t kMaxNativeArgs = 26;

// Calls fn with the n arguments and stores the result: an int result as its 32 bits, a
// float result as the bits of the float, 0 for void. False, without calling, for more
// than kMaxNativeArgs arguments, a null function or a system without libffi.
bool CallNative(void* fn, const NativeArg* args, size_t n, ResultKind result, uint32_t* word);

// A module of the process found by the name a game gives it: "X" and "X.dll" are
// looked for as the loaded file "X.so" (compared case-sensitively with the file name of
// every loaded object); a name with another extension is compared as it stands. Never
// loads anything. Null when no such module is loaded.
void* FindLoadedModule(const std::string& name);
// An export of a module found above, or null.
void* FindExport(void* module, const char* name);
// Drops the handle FindLoadedModule returned (the module stays loaded by its owner).
void CloseModule(void* module);

// The file name a module name is looked for as.
std::string LoadedModuleFileName(const std::string& name);

}  // namespace platform::ffi
