/*
 * Looks up, reads and writes activity files in two loose folders and an archive, the folders being
 * used in debug mode only. Init gathers the places from the main system and passes them to Start,
 * which takes a reference to the archive factory and opens the archive; Close gives that reference
 * back. Reads and writes go through LoosePath, which turns a name into a path inside a folder,
 * while the archive is asked for the name as given.
 */
#include "parts/core/scene/activity_engine.h"

#include "contracts/machine/host_faces.h"
#include "contracts/mainsystem/guids.h"
#include "contracts/startup/ini_interfaces.h"
#include "datafiles/opkfactory/opkfactory.h"
#include "foundation/common/path_text.h"
#include "foundation/common/sjis.h"
#include "foundation/filesystem/file_functions.h"
#include "foundation/filesystem/file_path.h"
#include "foundation/report/report.h"

namespace parts::core {

namespace {

constexpr const char* kActivityFolder = "\\Activity";
constexpr const char* kActivityExtension = ".pact";

}  // namespace

CActivityEngine::~CActivityEngine() { Close(); }

bool CActivityEngine::Init(IMainSystem* mainSystem)
{
  Close();
  if (!mainSystem) return false;
  auto* archives = static_cast<IOPKFactory*>(mainSystem->GetInterface(&guids::IOPKFactory));
  if (!archives) return false;
  auto* debug = static_cast<korv43vm::IDebugMode*>(mainSystem->GetInterface(&guids::IDebugMode));
  // Only its presence is tested; the interface is not kept. All checks come before Start, so a
  // failed Init leaves the engine without an archive factory.
  if (!mainSystem->GetInterface(&guids::IKorv40Ini2)) return false;
  SActivityPlaces places;
  places.archives = archives;
  places.debugMode = debug && debug->IsDebugMode();
  filesystem::CFilePath first, last;
  first.SetDebugFirstDirectory();
  first += kActivityFolder;
  last.SetDebugLastDirectory();
  last += kActivityFolder;
  places.firstFolder = first.Get();
  places.lastFolder = last.Get();
  Start(places);
  return true;
}

void CActivityEngine::Start(const SActivityPlaces& places)
{
  // Must run before m_places is overwritten, because the reference to release is held there.
  Close();
  m_places = places;
  // Without a factory the folders and the debug flag are still set, so loose files keep working in
  // debug mode.
  if (!m_places.archives) return;
  m_places.archives->AddRef();
  if (m_places.archives->Exists(opkfactory::kActivityArchiveName))
    m_places.archives->Open(opkfactory::kSetActivity, opkfactory::kActivityArchiveName);
}

void CActivityEngine::Close()
{
  // The pointer is nulled as it is released, so Init, Start and the destructor can each call this
  // without a double release. The folders and the debug flag stay.
  if (m_places.archives) std::exchange(m_places.archives, nullptr)->Release();
}

IOPKFile* CActivityEngine::Archive() const
{
  return m_places.archives ? m_places.archives->GetFile(opkfactory::kSetActivity) : nullptr;
}

std::string CActivityEngine::LoosePath(const std::string& folder, const std::string& name) const
{
  std::string path;
  // The extension is changed before the path is checked: "Menu.txt" becomes "Menu.pact" in the
  // folder. Callers must take the empty result as no file.
  if (!filesystem::MakePathInside(folder, common::ChangeFileExtension(name, kActivityExtension), path)) return {};
  return path;
}

bool CActivityEngine::FileExists(const std::string& name) const
{
  if (m_places.debugMode) {
    for (const std::string* folder : {&m_places.firstFolder, &m_places.lastFolder}) {
      const std::string path = LoosePath(*folder, name);
      if (!path.empty() && filesystem::IsPlainFile(path)) return true;
    }
  }
  IOPKFile* archive = Archive();
  return archive && archive->Exists(name.c_str());
}

bool CActivityEngine::ReadFile(const std::string& name, std::vector<uint8_t>& bytes) const
{
  bytes.clear();
  if (m_places.debugMode) {
    const std::string path = LoosePath(m_places.firstFolder, name);
    // A file found here decides the result: if reading it fails, neither the archive nor the last
    // folder is tried.
    if (!path.empty() && filesystem::IsPlainFile(path)) return filesystem::ReadWholeFile(path, bytes);
  }
  if (IOPKFile* archive = Archive()) {
    auto entry = common::CRef<IMemory>::Adopt(archive->Load(name.c_str()));
    if (entry) {
      // An entry of size 0 still counts as found: the result is true with `bytes` empty, and the
      // data pointer is not used.
      if (entry->GetSize() > 0) {
        const auto* data = static_cast<const uint8_t*>(entry->GetData());
        bytes.assign(data, data + entry->GetSize());
      }
      return true;
    }
  }
  // Tried after the archive, so a file here only serves names the archive does not give.
  if (m_places.debugMode) {
    const std::string path = LoosePath(m_places.lastFolder, name);
    if (!path.empty() && filesystem::IsPlainFile(path)) return filesystem::ReadWholeFile(path, bytes);
  }
  DebugPrint((common::SJIS("アクティビティファイルが存在しません【") + name + common::SJIS("】") + "\n").c_str());
  return false;
}

bool CActivityEngine::WriteFile(const std::string& name, const std::string& text) const
{
  if (!m_places.debugMode) return false;
  const std::string path = LoosePath(m_places.firstFolder, name);
  return !path.empty() && filesystem::WriteWholeFile(path, std::string_view(text));
}

}  // namespace parts::core
