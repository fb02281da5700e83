#pragma once
// The game's own native libraries, listed under LoadDLL in the start-up file. Each is
// looked for in the development folder (command-line option "D"), then in the DLL folder,
// then in the game folder; never through the system's or the user's library search path.
// A library that exports "SetComponentSupplier" is handed the component supplier.
// Loaded libraries stay until Unload, which frees them last to first.
#include <functional>
#include <memory>
#include <string>
#include <vector>

class IComponentSupplier;

namespace korv40 {

// Opens one library by its system path; the handle closes it when destroyed.
class ILoadedLibrary {
public:
  virtual ~ILoadedLibrary() = default;
  virtual void* Symbol(const char* name) = 0;
};
using LibraryOpener = std::function<std::unique_ptr<ILoadedLibrary>(const std::string& systemPath)>;

class CLoadDLL {
public:
  CLoadDLL();
  // Tests replace the opener; the default opens shared libraries from disk.
  explicit CLoadDLL(LibraryOpener opener) : m_open(std::move(opener)) {}
  CLoadDLL(const CLoadDLL&) = delete;
  CLoadDLL& operator=(const CLoadDLL&) = delete;
  virtual ~CLoadDLL() { Unload(); }

  // False (after its message) at the first library that loads from nowhere; what was
  // loaded before stays until Unload.
  bool Load(const std::vector<std::string>& names, const std::string& developmentFolder, const std::string& dllFolder,
            const std::string& gameFolder, IComponentSupplier* supplier);
  void Unload();
  size_t LoadedCount() const;

private:
  LibraryOpener m_open;
  std::vector<std::unique_ptr<ILoadedLibrary>> m_modules;
};

}  // namespace korv40
