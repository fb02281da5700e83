#pragma once
// Loading shared libraries and finding their exports: the libraries a game names (a
// library the game calls "X.dll" is looked up as "X.so"; callers pass the name they were
// given and this layer makes the swap), and the libraries of the system that only some
// runs need, which are opened at their first use instead of at start-up.
#include <string>

namespace platform::system {

class DynamicLibrary {
public:
  DynamicLibrary() = default;
  ~DynamicLibrary() { Close(); }
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;

  // Loads the library at path (a UTF-8 Linux path); a ".dll" ending is replaced by ".so".
  // False when it cannot be loaded; the reason is kept for LastError.
  bool Open(const std::string& path);
  // Loads a library of the system by the name the dynamic loader knows it by (its soname,
  // "libcurl.so.4"), searched where the loader searches. False as Open.
  bool OpenSystem(const std::string& soname);
  // The address of an exported symbol, or null.
  void* Symbol(const char* name) const;
  // Points `to` at the export `name` (a function or an object); false, with the export
  // named in LastError, when the library has no such export.
  template <class T>
  bool Bind(T*& to, const char* name)
  {
    to = reinterpret_cast<T*>(Symbol(name));
    if (!to) m_error = m_name + " has no export " + name;
    return to != nullptr;
  }
  void Close();
  bool IsOpen() const { return m_handle != nullptr; }
  const std::string& LastError() const { return m_error; }

private:
  bool OpenAs(const std::string& name, const std::string& shown);

  void* m_handle = nullptr;
  std::string m_name;
  std::string m_error;
};

// "X.dll" (any case of the ending) becomes "X.so"; other names are returned unchanged.
std::string SharedLibraryName(const std::string& path);

// Writes "<use> unavailable: <reason>" to standard error.
void ReportMissingLibrary(const char* use, const std::string& reason);

// The table of calls into a system library that start-up does not need, made the first
// time any thread asks for it: the library is opened then and stays open for the rest of
// the process. Calls names the library (`static constexpr const char* kLibrary`, its
// soname), what needs it (`kUse`, "HTTP requests") and binds its members in
// `bool Bind(DynamicLibrary&)`. Null when the library or one of its exports is missing;
// the reason is then written to standard error once.
template <class Calls>
const Calls* SystemCalls()
{
  struct Loaded {
    DynamicLibrary library;
    Calls calls;
    bool bound = false;
  };
  // Never destroyed: threads may still be inside the library while the process exits.
  static Loaded* const loaded = [] {
    auto* l = new Loaded;
    l->bound = l->library.OpenSystem(Calls::kLibrary) && l->calls.Bind(l->library);
    if (!l->bound) ReportMissingLibrary(Calls::kUse, l->library.LastError());
    return l;
  }();
  return loaded->bound ? &loaded->calls : nullptr;
}

}  // namespace platform::system
