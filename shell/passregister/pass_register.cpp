/*
 * Keeps a set of integers and a set of strings for each handle and writes them to the handle's
 * file when they change. The manager finds the register for a handle; the register reads its file
 * on first use, changes the sets in memory and then writes them out whole. The file name must be
 * set before the sets are used. The save folder is looked up anew for each load and save, so it
 * need not be known when the manager is made.
 */
#include "shell/passregister/pass_register.h"

#include "contracts/folders/folder_interfaces.h"
#include "contracts/mainsystem/interfaces.h"
#include "contracts/startup/ini_interfaces.h"
#include "foundation/common/sjis.h"
#include "foundation/filesystem/file_functions.h"
#include "foundation/format/format.h"
#include "foundation/report/report.h"
#include "services/usernotice/message_boxes.h"

namespace passregister {
namespace {

std::unique_ptr<CManager>& Instance()
{
  static std::unique_ptr<CManager> manager;
  return manager;
}

}  // namespace

std::string CPassRegister::Path() const
{
  std::string folder = m_folder ? m_folder() : std::string();
  std::string path;
  // An empty result covers both an unknown folder and a refused name; Load and Save treat it as
  // failure.
  if (folder.empty() || !filesystem::MakePathInside(folder, m_fileName, path)) return {};
  return path;
}

bool CPassRegister::EnsureLoaded()
{
  // The name is checked even after loading, so clearing it makes lookups fail as well.
  if (m_fileName.empty()) {
    usernotice::ShowMessageBox(common::SJIS("ファイル名が登録されていない状態で機能が呼び出されました"));
    return false;
  }
  if (m_loaded) return true;
  // A failed load leaves the flag false, so the next call tries the file again.
  m_loaded = Load();
  return m_loaded;
}

bool CPassRegister::Load()
{
  const std::string path = Path();
  if (path.empty()) return false;
  // A missing file counts as loaded: a new handle starts empty and its first change writes the
  // file.
  if (!filesystem::Exists(path)) return true;
  std::vector<uint8_t> bytes;
  if (!filesystem::ReadWholeFile(path, bytes)) {
    usernotice::ShowMessageBox(
        Format(common::SJIS("セーブファイル【 %s 】\nの読み込みに失敗しました"), filesystem::ShownPath(path)));
    return false;
  }
  if (bytes.empty()) return true;
  return ReadPsrImage(bytes, m_sets);
}

bool CPassRegister::Save()
{
  // Sets that were never loaded must not be written, as they would replace the stored ones with
  // nothing.
  if (!m_loaded) return true;
  const std::string path = Path();
  if (path.empty()) return false;
  std::vector<uint8_t> bytes;
  if (!WritePsrImage(m_sets, bytes)) return false;
  if (filesystem::WriteWholeFile(path, bytes)) return true;
  usernotice::ShowMessageBox(
      Format(common::SJIS("セーブファイル【 %s 】\nの保存に失敗しました"), filesystem::ShownPath(path)));
  return false;
}

bool CPassRegister::AddInt(int32_t value)
{
  if (!EnsureLoaded()) return false;
  // insert reports whether the value was new. Adding 7 twice therefore writes the file once, and
  // both calls can answer true.
  return m_sets.ints.insert(value).second ? Save() : true;
}

bool CPassRegister::AddString(const std::string& value)
{
  if (!EnsureLoaded()) return false;
  return m_sets.strings.insert(value).second ? Save() : true;
}

bool CPassRegister::RemoveInt(int32_t value)
{
  if (!EnsureLoaded()) return false;
  return m_sets.ints.erase(value) ? Save() : true;
}

bool CPassRegister::RemoveString(const std::string& value)
{
  if (!EnsureLoaded()) return false;
  return m_sets.strings.erase(value) ? Save() : true;
}

bool CPassRegister::Clear()
{
  if (!EnsureLoaded()) return false;
  if (m_sets.ints.empty() && m_sets.strings.empty()) return true;
  m_sets = PassSets{};
  return Save();
}

// A lookup may load the file too, and false can mean that loading failed as well as that the value
// is absent.
bool CPassRegister::ContainsInt(int32_t value) { return EnsureLoaded() && m_sets.ints.count(value) != 0; }

bool CPassRegister::ContainsString(const std::string& value)
{
  return EnsureLoaded() && m_sets.strings.count(value) != 0;
}

CPassRegister& CManager::Get(int handle)
{
  auto& slot = m_registers[handle];
  if (!slot) slot = std::make_unique<CPassRegister>(m_folder);
  return *slot;
}

void CManager::SetFileName(int handle, const std::string& name)
{
  // The scan runs before Get may create this handle's register, and one match is enough for the
  // warning. The name is set either way.
  for (const auto& [other, reg] : m_registers) {
    if (other != handle && !name.empty() && reg->FileName() == name) {
      std::string warning = "PassRegister: handles ";
      warning += std::to_string(other) + " and " + std::to_string(handle) + " share the file " + name;
      DebugPrintLine(warning.c_str());
      break;
    }
  }
  Get(handle).SetFileName(name);
}

FolderSource SaveFolderOf(IMainSystem* mainSystem)
{
  // The function keeps the main system pointer and uses it at each call, so the main system has to
  // outlive the manager.
  return [mainSystem]() -> std::string {
    if (!mainSystem) return {};
    auto* path = static_cast<IKorv4xPath*>(mainSystem->GetInterface(&IID_IKorv4xPath));
    auto* ini = static_cast<IKorv40Ini2*>(mainSystem->GetInterface(&IID_IKorv40Ini2));
    if (!path || !ini) return {};
    std::string folder = path->GetUserFolder();
    // The parts are joined without a separator, so the user folder has to bring its own: "D:\U\"
    // and "Save" give "D:\U\Save\".
    folder += ini->GetSaveFolder();
    if (folder.empty()) return {};
    if (folder.back() != '\\') folder += '\\';
    return folder;
  };
}

CManager* GetManager() { return Instance().get(); }

bool CreateManager(IMainSystem* mainSystem)
{
  Instance() = std::make_unique<CManager>(SaveFolderOf(mainSystem));
  return true;
}

bool DestroyManager()
{
  if (!Instance()) return false;
  Instance().reset();
  return true;
}

}  // namespace passregister
