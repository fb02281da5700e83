/*
 * Loads a list of native libraries and keeps their handles in the order of the list. Load warns of
 * repeated names, tries the folders in turn for each entry through the opener, and hands the
 * supplier to a library that asks for it before going on to the next. The handles own the
 * libraries, so dropping one closes its library.
 */
#include "shell/window/load_dll.h"

#include "foundation/common/path_text.h"
#include "foundation/common/sjis.h"
#include "foundation/filesystem/file_functions.h"
#include "foundation/format/format.h"
#include "platform/system/dynamic_library.h"
#include "services/usernotice/message_boxes.h"

namespace korv40 {
namespace {

// Holds the library by value, so it lives exactly as long as the handle; addresses got from Symbol
// must not be used after that.
class CDiskLibrary : public ILoadedLibrary {
public:
  void* Symbol(const char* name) override { return m_library.Symbol(name); }
  platform::system::DynamicLibrary m_library;
};

std::unique_ptr<ILoadedLibrary> OpenFromDisk(const std::string& systemPath)
{
  // Only a file that exists is opened: the loader must never fall back on its own search.
  const std::string native = platform::system::SharedLibraryName(filesystem::ToNative(systemPath));
  // A missing file gives null, which Load takes as a sign to try the next folder.
  if (!filesystem::IsPlainFile(filesystem::FromNative(native))) return nullptr;
  auto library = std::make_unique<CDiskLibrary>();
  if (!library->m_library.Open(native)) return nullptr;
  return library;
}

// The name without folder and extension, compared byte for byte.
std::string BareName(const std::string& entry) { return common::RemoveFileExtension(common::GetFileNamePart(entry)); }

using SetComponentSupplierFunction = void (*)(IComponentSupplier*);

}  // namespace

CLoadDLL::CLoadDLL() : m_open(OpenFromDisk) {}

bool CLoadDLL::Load(const std::vector<std::string>& names, const std::string& developmentFolder,
                    const std::string& dllFolder, const std::string& gameFolder, IComponentSupplier* supplier)
{
  for (size_t i = 0; i < names.size(); ++i) {
    for (size_t j = i + 1; j < names.size(); ++j) {
      // Folder and extension do not count, so "a/x.dll" and "b/x.dll" clash. The message is only a
      // warning and both are still loaded; three equal names give three messages, one for each
      // pair.
      if (BareName(names[i]) == BareName(names[j])) {
        usernotice::ShowMessageBox(Format(common::SJIS("DLL【 %s 】は重複してロードされています"), names[i]));
      }
    }
  }
  m_modules.clear();
  // Slot i belongs to names[i]. Slots not reached after a failure stay null, which is why
  // LoadedCount tests each one.
  m_modules.resize(names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string& entry = names[i];
    std::unique_ptr<ILoadedLibrary> module;
    // An empty development or game folder is skipped, while the DLL folder is tried whenever the
    // development folder gave nothing.
    if (!developmentFolder.empty()) module = m_open(common::AddPathSeparator(developmentFolder) + entry);
    if (!module) module = m_open(common::AddPathSeparator(dllFolder) + entry);
    if (!module && !gameFolder.empty()) module = m_open(common::AddPathSeparator(gameFolder) + entry);
    if (!module) {
      usernotice::ShowMessageBox(Format(common::SJIS("DLL【 %s 】の読み込みに失敗しました"), entry));
      return false;
    }
    // The export is optional; a library without it is kept all the same.
    if (void* f = module->Symbol("SetComponentSupplier")) {
      reinterpret_cast<SetComponentSupplierFunction>(f)(supplier);
    }
    m_modules[i] = std::move(module);
  }
  return true;
}

void CLoadDLL::Unload()
{
  while (!m_modules.empty()) {
    // Freed one by one from the back, because clearing a vector promises no order. The list ends
    // up empty, so a second Unload does nothing.
    m_modules.back().reset();
    m_modules.pop_back();
  }
}

size_t CLoadDLL::LoadedCount() const
{
  size_t n = 0;
  for (const auto& m : m_modules) n += m ? 1 : 0;
  return n;
}

}  // namespace korv40
