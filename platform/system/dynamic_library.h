#pragma once
// Loading shared libraries named by the game and finding their exports. A library the
// game calls "X.dll" is looked up as "X.so"; callers pass the name they were given and
// this layer makes the swap.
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
  // The address of an exported symbol, or null.
  void* Symbol(const char* name) const;
  void Close();
  bool IsOpen() const { return m_handle != nullptr; }
  const std::string& LastError() const { return m_error; }

private:
  void* m_handle = nullptr;
  std::string m_error;
};

// "X.dll" (any case of the ending) becomes "X.so"; other names are returned unchanged.
std::string SharedLibraryName(const std::string& path);

}  // namespace platform::system
