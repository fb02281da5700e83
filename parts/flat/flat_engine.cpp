/*
 * Turns a flat's name into a shared CFlatData object. GetFlatData strips the extension to get the
 * key, purges the cache, and on a miss loads the flat and then its sound before storing the pair.
 * The flat and its sound are searched for separately, so a loose sound can join a flat from the
 * archive. Init must have succeeded before anything can be found; it starts with Close, so calling
 * it again starts from an empty cache.
 */
#include "parts/flat/flat_engine.h"

#include "contracts/machine/host_faces.h"
#include "contracts/mainsystem/guids.h"
#include "contracts/startup/ini_interfaces.h"
#include "datafiles/opkfactory/opkfactory.h"
#include "foundation/common/path_text.h"
#include "foundation/common/sjis.h"
#include "foundation/filesystem/file_functions.h"
#include "foundation/filesystem/file_path.h"

namespace parts::flat {

namespace {

constexpr const char* kFlatFolder = "\\Flat";
constexpr const char* kFlatExtension = ".flat";

// The span does not own the bytes: the memory object must stay held for as long as the span is
// read.
std::span<const uint8_t> BytesOf(IMemory* memory)
{
  if (!memory || memory->GetSize() <= 0) return {};
  return {static_cast<const uint8_t*>(memory->GetData()), size_t(memory->GetSize())};
}

}  // namespace

CFlatEngine::~CFlatEngine() { Close(); }

bool CFlatEngine::Init(IMainSystem* mainSystem)
{
  Close();
  if (!mainSystem) return false;
  auto* archives = static_cast<IOPKFactory*>(mainSystem->GetInterface(&guids::IOPKFactory));
  if (!archives) return false;
  archives->AddRef();
  m_archives = archives;
  auto* debug = static_cast<korv43vm::IDebugMode*>(mainSystem->GetInterface(&guids::IDebugMode));
  // The debug interface is optional. Without it the flag is false and no loose file is looked at.
  m_debugMode = debug && debug->IsDebugMode();
  auto* ini = static_cast<IKorv40Ini2*>(mainSystem->GetInterface(&guids::IKorv40Ini2));
  if (!ini) return false;

  filesystem::CFilePath first, last;
  first.SetDebugFirstDirectory();
  first += kFlatFolder;
  last.SetDebugLastDirectory();
  last += kFlatFolder;
  m_firstFolder = first.Get();
  m_lastFolder = last.Get();

  // Like the other archive sets: "<code name stem>Flat.opk" in the start folder. A
  // missing archive is no failure (a game may keep its flats loose while developing).
  const std::string archive = opkfactory::FlatArchiveName(ini->GetCodeName() ? ini->GetCodeName() : "");
  if (m_archives->Exists(archive.c_str())) m_archives->Open(opkfactory::kSetFlat, archive.c_str());
  return true;
}

void CFlatEngine::Close()
{
  if (m_archives) std::exchange(m_archives, nullptr)->Release();
  // The cache is moved out first, so m_cache is already empty while the flats are being released.
  std::map<std::string, CFlatData*> cache = std::move(m_cache);
  m_cache.clear();
  for (auto& [key, flat] : cache) flat->Release();
}

IOPKFile* CFlatEngine::Archive() const { return m_archives ? m_archives->GetFile(opkfactory::kSetFlat) : nullptr; }

CFlatData* CFlatEngine::GetFlatData(std::string_view name)
{
  const std::string key = common::RemoveFileExtension(name);
  // Purging comes before the lookup, so a hit means somebody besides the cache still holds the
  // flat. One that only the cache held is dropped here and read afresh.
  PurgeCache();
  if (const auto it = m_cache.find(key); it != m_cache.end()) {
    it->second->AddRef();
    return it->second;
  }
  CFlatData* flat = LoadFlatData(key);
  if (!flat) return nullptr;
  std::vector<uint8_t> sound;
  // A sound that is there but empty cannot be attached, and the flat is not given out.
  if (LoadSound(key, sound) && !flat->AddBlob("", sound)) {
    flat->Release();
    return nullptr;
  }
  // The load gave one reference; this second one lets the cache and the caller each own theirs.
  // Failed loads are not cached, so the next request searches again.
  flat->AddRef();
  m_cache.emplace(key, flat);
  return flat;
}

void CFlatEngine::PurgeCache()
{
  for (auto it = m_cache.begin(); it != m_cache.end();) {
    CFlatData* flat = it->second;
    // Release returns the count that is left, so this pair reads it. Held by the cache alone: 1,
    // 2, back to 1, and the flat goes. Held by one part as well: 2, 3, back to 2, and it stays.
    flat->AddRef();
    if (flat->Release() == 1) {
      flat->Release();
      it = m_cache.erase(it);
    } else {
      ++it;
    }
  }
}

CFlatData* CFlatEngine::ReadBytes(std::span<const uint8_t> bytes)
{
  auto* flat = new CFlatData;
  if (flat->Read(bytes, m_decoder)) return flat;
  flat->Release();
  return nullptr;
}

std::string CFlatEngine::LoosePath(const std::string& folder, const std::string& key, std::string_view extension) const
{
  std::string path;
  std::string name = key;
  name += extension;
  if (!filesystem::MakePathInside(folder, name, path)) return {};
  return path;
}

CFlatData* CFlatEngine::ReadLooseFile(const std::string& folder, const std::string& key)
{
  if (!m_debugMode) return nullptr;
  const std::string path = LoosePath(folder, key, kFlatExtension);
  std::vector<uint8_t> bytes;
  if (path.empty() || !filesystem::IsPlainFile(path) || !filesystem::ReadWholeFile(path, bytes)) return nullptr;
  return ReadBytes(bytes);
}

CFlatData* CFlatEngine::LoadFlatData(const std::string& key)
{
  // A place whose flat is there but cannot be read counts as a miss, and the search goes on to the
  // next place.
  if (CFlatData* flat = ReadLooseFile(m_firstFolder, key)) return flat;
  if (IOPKFile* archive = Archive()) {
    auto entry = common::CRef<IMemory>::Adopt(archive->Load(key.c_str()));
    if (entry)
      if (CFlatData* flat = ReadBytes(BytesOf(entry.Get()))) return flat;
  }
  return ReadLooseFile(m_lastFolder, key);
}

bool CFlatEngine::LoadSound(const std::string& key, std::vector<uint8_t>& bytes)
{
  bytes.clear();
  return ReadLooseSound(m_firstFolder, key, bytes) || LoadArchiveSound(key, bytes) ||
         ReadLooseSound(m_lastFolder, key, bytes);
}

bool CFlatEngine::ReadLooseSound(const std::string& folder, const std::string& key, std::vector<uint8_t>& bytes)
{
  if (!m_debugMode) return false;
  for (const char* extension : {".wav", ".ogg"}) {
    const std::string path = LoosePath(folder, key, extension);
    if (path.empty() || !filesystem::IsPlainFile(path)) continue;
    // The first file that exists decides: if the .wav cannot be read, the .ogg beside it is not
    // tried, and LoadSound goes on to its next place.
    return filesystem::ReadWholeFile(path, bytes);
  }
  return false;
}

bool CFlatEngine::LoadArchiveSound(const std::string& key, std::vector<uint8_t>& bytes)
{
  IOPKFile* archive = Archive();
  if (!archive) return false;
  // The sound is an entry of its own in the flat's archive: key "op" has its sound under "op／効果音".
  const std::string entry = key + common::SJIS("／効果音");
  auto memory = common::CRef<IMemory>::Adopt(archive->Load(entry.c_str()));
  if (!memory) return false;
  const std::span<const uint8_t> data = BytesOf(memory.Get());
  // An entry without bytes still counts as found and leaves the vector empty.
  bytes.assign(data.begin(), data.end());
  return true;
}

// Looks only for a file or an entry and reads neither, so true does not promise that GetFlatData
// succeeds.
bool CFlatEngine::Exists(std::string_view name)
{
  if (m_debugMode) {
    const std::string key = common::RemoveFileExtension(name);
    for (const std::string* folder : {&m_firstFolder, &m_lastFolder}) {
      const std::string path = LoosePath(*folder, key, kFlatExtension);
      if (!path.empty() && filesystem::IsPlainFile(path)) return true;
    }
  }
  IOPKFile* archive = Archive();
  return archive && archive->Exists(std::string(name).c_str());
}

}  // namespace parts::flat
