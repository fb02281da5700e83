// libffi calls and loaded-module lookup.
#include "platform/ffi/native_call.h"

#include <dlfcn.h>
#include <ffi.h>
#include <link.h>

#include <cstring>
#include <memory>
#include <unordered_map>

#include "platform/system/dynamic_library.h"

namespace platform::ffi {

namespace {

// libffi is opened at the first call rather than mapped at start-up: few games call into
// libraries of their own.
struct FfiCalls {
  static constexpr const char* kLibrary = BRENVIK_FFI_LIBRARY;
  static constexpr const char* kUse = "Calls into the game's libraries";
  decltype(&::ffi_prep_cif) prep_cif = nullptr;
  decltype(&::ffi_call) call = nullptr;
  ffi_type* type_void = nullptr;
  ffi_type* type_sint32 = nullptr;
  ffi_type* type_float = nullptr;
  ffi_type* type_pointer = nullptr;
  // The chain stops at the first name that is missing and the whole bind fails. The ffi_type names
  // are data objects in the library, looked up by address just like the functions.
  bool Bind(system::DynamicLibrary& library)
  {
    return library.Bind(prep_cif, "ffi_prep_cif") && library.Bind(call, "ffi_call") &&
           library.Bind(type_void, "ffi_type_void") && library.Bind(type_sint32, "ffi_type_sint32") &&
           library.Bind(type_float, "ffi_type_float") && library.Bind(type_pointer, "ffi_type_pointer");
  }
};

// A call interface prepared once per shape (argument kinds and result kind); programs
// call few distinct shapes, so the table stays small.
struct Prepared {
  // The prepared cif keeps a pointer to the types array beside it, so both must live equally long
  // and a Prepared must not be moved or copied once filled.
  ffi_cif cif;
  ffi_type* types[kMaxNativeArgs];
  bool ok = false;
};

// Packs a shape into one number: the count in bits 0-4, the result in bits 5-6, then two bits per
// argument. At 26 arguments this ends at bit 58, so it fits. Int32 and Pointer arguments with an
// Int32 result give 2 + (1 << 5) + (2 << 9) = 1058. More arguments or a fifth kind would need a
// wider layout.
uint64_t ShapeKey(const NativeArg* args, size_t n, ResultKind result)
{
  uint64_t key = uint64_t(n) | uint64_t(result) << 5;
  for (size_t i = 0; i < n; ++i) key |= uint64_t(args[i].kind) << (7 + 2 * i);
  return key;
}

ffi_type* TypeOf(const FfiCalls& ffi, ArgKind kind)
{
  switch (kind) {
  case ArgKind::Int32: return ffi.type_sint32;
  case ArgKind::Float: return ffi.type_float;
  default: return ffi.type_pointer;
  }
}

const Prepared* Prepare(const FfiCalls& ffi, const NativeArg* args, size_t n, ResultKind result)
{
  static std::unordered_map<uint64_t, std::unique_ptr<Prepared>> shapes;
  auto& slot = shapes[ShapeKey(args, n, result)];
  // Runs once per shape. A shape that libffi refused keeps its slot with ok false, so later calls
  // fail at once without another attempt.
  if (!slot) {
    slot = std::make_unique<Prepared>();
    for (size_t i = 0; i < n; ++i) slot->types[i] = TypeOf(ffi, args[i].kind);
    ffi_type* rtype = result == ResultKind::Void    ? ffi.type_void
                      : result == ResultKind::Float ? ffi.type_float
                                                    : ffi.type_sint32;
    slot->ok = ffi.prep_cif(&slot->cif, FFI_DEFAULT_ABI, unsigned(n), rtype, slot->types) == FFI_OK;
  }
  // The pointer stays valid when the table grows, because the map owns each Prepared through a
  // unique_ptr and rehashing does not move it.
  return slot->ok ? slot.get() : nullptr;
}

}  // namespace

bool CallNative(void* fn, const NativeArg* args, size_t n, ResultKind result, uint32_t* word)
{
  // Cleared before any check, so a failed call and a void result both leave 0.
  if (word) *word = 0;
  // The limit has to hold before Prepare and the loop below, which fill arrays of exactly
  // kMaxNativeArgs entries.
  if (!fn || n > kMaxNativeArgs || (n > 0 && !args)) return false;
  const FfiCalls* ffi = system::SystemCalls<FfiCalls>();
  if (!ffi) return false;
  const Prepared* prepared = Prepare(*ffi, args, n, result);
  if (!prepared) return false;
  void* values[kMaxNativeArgs];
  for (size_t i = 0; i < n; ++i) {
    switch (args[i].kind) {
    // libffi takes the address of each value, not the value, so these point straight into the
    // caller's array.
    case ArgKind::Int32: values[i] = const_cast<int32_t*>(&args[i].i); break;
    case ArgKind::Float: values[i] = const_cast<float*>(&args[i].f); break;
    case ArgKind::Pointer: values[i] = const_cast<void**>(&args[i].p); break;
    }
  }
  // Integer results come back widened to a full register word.
  ffi_arg raw = 0;
  float f = 0.0f;
  // libffi writes an integer result as a whole ffi_arg, which can be wider than 32 bits, so it
  // needs raw and not an int32_t. The low 32 bits are taken afterwards: a result of -1 is stored
  // as 0xFFFFFFFF.
  void* out = result == ResultKind::Float ? static_cast<void*>(&f) : static_cast<void*>(&raw);
  ffi->call(const_cast<ffi_cif*>(&prepared->cif), FFI_FN(fn), out, values);
  if (word) {
    if (result == ResultKind::Float)
      std::memcpy(word, &f, 4);
    else if (result == ResultKind::Int32)
      *word = uint32_t(raw);
  }
  return true;
}

// Strips the folder with either kind of slash, then settles the extension: "C:\game\Foo.DLL" and
// "Foo" both become "Foo.so", while "foo.bin" stays. Only the extension is compared without case;
// the base name keeps its letters.
std::string LoadedModuleFileName(const std::string& name)
{
  size_t slash = name.find_last_of("/\\");
  std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  size_t dot = base.rfind('.');
  if (dot == std::string::npos) return base + ".so";
  std::string ext = base.substr(dot);
  for (char& c : ext) c = char(c >= 'A' && c <= 'Z' ? c + 32 : c);
  if (ext == ".dll") return base.substr(0, dot) + ".so";
  return base;
}

namespace {

struct Search {
  const std::string* file;
  std::string path;
};

// Called by dl_iterate_phdr for each loaded object; a nonzero result ends the walk, so the first
// match wins. Objects without a name, as the main program is reported on Linux, are skipped.
int Visit(dl_phdr_info* info, size_t, void* data)
{
  auto* s = static_cast<Search*>(data);
  if (!info->dlpi_name || !*info->dlpi_name) return 0;
  const char* full = info->dlpi_name;
  const char* slash = std::strrchr(full, '/');
  const char* base = slash ? slash + 1 : full;
  if (*s->file == base) {
    s->path = full;
    return 1;
  }
  return 0;
}

}  // namespace

void* FindLoadedModule(const std::string& name)
{
  // An empty name would otherwise be looked for as ".so".
  if (name.empty()) return nullptr;
  std::string file = LoadedModuleFileName(name);
  Search search{&file, {}};
  dl_iterate_phdr(&Visit, &search);
  if (search.path.empty()) return nullptr;
  // RTLD_NOLOAD gives a handle only when the object is still loaded, and null otherwise. The
  // handle adds a reference, which CloseModule has to drop.
  return dlopen(search.path.c_str(), RTLD_NOW | RTLD_NOLOAD);
}

void* FindExport(void* module, const char* name)
{
  // A null module must be stopped here, since dlsym would take a null handle as RTLD_DEFAULT and
  // search the whole process.
  if (!module || !name) return nullptr;
  return dlsym(module, name);
}

void CloseModule(void* module)
{
  if (module) dlclose(module);
}

}  // namespace platform::ffi
