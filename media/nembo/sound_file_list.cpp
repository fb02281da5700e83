/*
 * Puts three sources of sounds behind one lookup by name or number: a loose folder that overrides,
 * the game's archives, and a loose folder that fills gaps. Open must succeed before the lookups;
 * outside debug mode both folders stay unscanned, so only the archives answer.
 */
#include "media/nembo/sound_file_list.h"

#include "contracts/machine/host_faces.h"
#include "contracts/mainsystem/guids.h"
#include "contracts/mainsystem/interfaces.h"
#include "contracts/startup/ini_interfaces.h"
#include "datafiles/opkfactory/opk_interfaces.h"
#include "datafiles/opkfactory/opkfactory.h"
#include "foundation/common/path_text.h"
#include "foundation/filesystem/file_path.h"
#include "media/nembo/sound_data.h"
#include "media/nembo/wave_format.h"

namespace nembo {

namespace {

std::string SoundFolder(void (filesystem::CFilePath::*setDebugFolder)())
{
  filesystem::CFilePath path;
  (path.*setDebugFolder)();
  path.AddSeparator();
  path += "Sound";
  return path.Get();
}

}  // namespace

bool CSoundFileList::Open(IMainSystem* mainSystem)
{
  if (!mainSystem) return false;
  auto* ini = static_cast<IKorv40Ini2*>(mainSystem->GetInterface(&guids::IKorv40Ini2));
  if (!ini) return false;
  // The debug interface may be missing, which counts as debug mode off; a missing factory makes
  // the archives' Open fail.
  auto* debug = static_cast<korv43vm::IDebugMode*>(mainSystem->GetInterface(&guids::IDebugMode));
  auto* archives = static_cast<IOPKFactory*>(mainSystem->GetInterface(&guids::IOPKFactory));
  return Open(ini->GetCodeName(), debug && debug->IsDebugMode(), archives);
}

bool CSoundFileList::Open(const std::string& codeName, bool debugMode, IOPKFactory* factory)
{
  if (m_archives.IsOpen()) return false;
  if (!m_archives.Open(factory, common::RemoveFileExtension(codeName))) return false;
  if (!m_archives.ReadTimemaps(m_archives.Set())) return false;
  if (debugMode) {
    // Files outside a numbered folder keep group -1.
    m_first.Scan(SoundFolder(&filesystem::CFilePath::SetDebugFirstDirectory), -1);
    m_last.Scan(SoundFolder(&filesystem::CFilePath::SetDebugLastDirectory), -1);
  }
  return true;
}

IMemory* CSoundFileList::GetData(const std::string& name)
{
  if (IMemory* loose = m_first.GetData(name)) return loose;
  if (IOPKFile* set = m_archives.Set()) {
    if (IMemory* archived = set->Load(name.c_str())) return archived;
  }
  return m_last.GetData(name);
}

// The order must match GetData, so that bytes and loop points come from the same source. A loose
// file has an entry even without loop points, so in the first folder it hides the archive's entry
// for that name.
std::optional<SSoundInfo> CSoundFileList::FindSoundInfo(const std::string& name) const
{
  if (auto info = m_first.FindSoundInfo(name)) return info;
  if (auto info = m_archives.FindSoundInfo(name)) return info;
  return m_last.FindSoundInfo(name);
}

bool CSoundFileList::Exists(const std::string& name)
{
  IOPKFile* set = m_archives.Set();
  return (set && set->Exists(name.c_str())) || m_first.Exists(name) || m_last.Exists(name);
}

std::string CSoundFileList::GetSoundName(int number)
{
  std::string name = m_first.GetSoundName(number);
  if (name.empty()) name = m_archives.GetSoundName(number);
  if (name.empty()) name = m_last.GetSoundName(number);
  return name;
}

int CSoundFileList::GetLengthMs(const std::string& name)
{
  IMemory* data = GetData(name);
  if (!data) return 0;
  CWaveFormat format;
  ISoundData* source = CreateSoundData(data->GetData(), static_cast<uint32_t>(data->GetSize()), &format);
  // Released before the test below, so a source that cannot be made leaves no buffer behind.
  data->Release();
  if (!source) return 0;
  // At 176400 bytes a second, 88200 bytes give 500 ms.
  const int ms = static_cast<int>(format.BytesToMs(static_cast<uint32_t>(source->GetSize())));
  source->Release();
  return ms;
}

}  // namespace nembo
