// Where every 3D resource comes from, and the caches that share them.
#include "engine3d/data/resource_manager.h"

#include "datafiles/definitions/reader.h"
#include "datafiles/mainex/main_ex_file.h"
#include "engine3d/data/error_reporter.h"
#include "engine3d/data/game_texture.h"
#include "engine3d/data/light_param_list.h"
#include "engine3d/data/poly_model_writer.h"
#include "engine3d/data/surface_merge.h"
#include "engine3d/data/torvin_ex_reader.h"
#include "foundation/common/path_text.h"
#include "foundation/common/sjis.h"
#include "foundation/fileimage/analyser.h"
#include "foundation/filesystem/file_functions.h"
#include "foundation/format/format.h"

namespace engine3d::data {

// Turns resource names into bytes and loaded objects, taking a development file first in debug
// mode and the archive entry otherwise. The cached getters follow one path: take the store's lock,
// look in the cache, load and convert the bytes, set the object's purge list, then add it to the
// cache. PurgeCaches later drops what only a cache still holds. Open has to run before archive
// entries and definitions can be found, and SetModelLoaders before models, motions or particle
// effects load, since those getters give null without loaders.
std::span<const uint8_t> CResourceData::Bytes() const
{
  if (memory && memory->GetSize() > 0)
    return {static_cast<const uint8_t*>(memory->GetData()), static_cast<size_t>(memory->GetSize())};
  return bytes;
}

// The last part of the name is used twice: "chara\hero" gives "chara\hero\hero.pol".
std::string MakePolyFilePath(std::string_view name)
{
  return common::AddPathSeparator(name) + common::GetFileNamePart(name) + ".pol";
}

// Model "hero" and motion "walk" give "hero\walk.mot"; the motion's name is used as it stands,
// without a folder of its own.
std::string MakeMotionFilePath(std::string_view model, std::string_view motion)
{
  std::string path = common::AddPathSeparator(model);
  path += motion;
  path += ".mot";
  return path;
}

std::string MakeParticleEffectFilePath(std::string_view name)
{
  return common::AddPathSeparator(name) + common::GetFileNamePart(name) + ".3de";
}

// The factory and the decoder are shared by reference count, while the graph and the debug mode
// are plain pointers that nothing here keeps alive.
CResourceManager::CResourceManager(ISurfaceFactory* factory, IGraph* graph, IDecodeCG* decoder,
                                   korv43vm::IDebugMode* debugMode)
    : m_factory(common::CRef<ISurfaceFactory>::Share(factory)),
      m_graph(graph),
      m_decoder(common::CRef<IDecodeCG>::Share(decoder)),
      m_debugMode(debugMode)
{
}

CResourceManager::~CResourceManager()
{
  // Clearing cuts the back pointer of each cached object, so one that is still held elsewhere does
  // not mark its key in a cache that no longer exists.
  ClearCaches();
  m_override.Reset();
  m_definitions.Reset();
  m_archive.Close();
  m_textures.reset();
}

bool CResourceManager::Open(std::string_view baseFolder, std::string_view developmentFolder)
{
  ClearCaches();
  m_override.Reset();
  m_definitions.Reset();
  m_archive.Close();
  // Read once per Open: a later change of the debug mode has no effect here until the next Open.
  m_debug = m_debugMode && m_debugMode->IsDebugMode();
  m_developmentFolder = common::AddPathSeparator(developmentFolder);
  const std::string archive = common::AddPathSeparator(baseFolder) + "Data\\3DData.red";
  // A missing archive is no failure. The definitions are still set up, just without the compiled
  // "3DData.ex".
  if (filesystem::IsPlainFile(archive) && !m_archive.Open(archive)) return false;
  return LoadEXFile();
}

bool CResourceManager::LoadEXFile()
{
  // The list is built locally and stored only at the end, so a failed read leaves no half-filled
  // list in m_definitions.
  auto list = common::CRef<IEXReaderList>::Adopt(exfile::CreateEXReaderList());
  common::CRef<IMemory> compiled;
  if (!ReadArchiveData("3DData.ex", compiled)) return false;
  // Null here means that the archive has no such entry, which ReadArchiveData counts as success.
  if (compiled) {
    IEXReader* reader = exfile::CreateEXReaderFromBinaryMemory(static_cast<const uint8_t*>(compiled->GetData()),
                                                               static_cast<size_t>(compiled->GetSize()));
    if (!list->AddLast(reader)) return false;
  }
  // Both readers go in at the front, so the second one added ends up first. The search order is
  // the run-time override, then the development folder, then the compiled file, and the first tree
  // found wins.
  if (m_debug) {
    list->AddFirst(new CTorvinEXReader(m_developmentFolder));
    auto override = common::CRef<CTorvinEXReader>::Adopt(new CTorvinEXReader());
    // The copy's reference goes to the list and m_override keeps the other. Both point at one
    // reader, which is how a text set later through m_override shows up in GetDefinitionTree.
    list->AddFirst(common::CRef<CTorvinEXReader>(override).Detach());
    m_override = std::move(override);
  }
  m_definitions = std::move(list);
  // Has to come after the move, because `list` is empty by then and m_definitions holds the
  // object.
  MainEXFile_SetReader(1, m_definitions.Get());
  return true;
}

IEXTreeReader* CResourceManager::GetDefinitionTree(const std::string& name)
{
  return m_definitions ? m_definitions->GetTree(name.c_str()) : nullptr;
}

std::string CResourceManager::DevelopmentPath(const std::string& name) const
{
  std::string path;
  if (!filesystem::MakePathInside(m_developmentFolder, name, path)) return {};
  return path;
}

bool CResourceManager::IsExistFile(const std::string& name)
{
  // This test keeps the development folder out of play outside debug mode: LoadData,
  // LoadDataToMemory and LoadSurface all ask here before they choose a source.
  if (!m_debug) return false;
  const std::string path = DevelopmentPath(name);
  return !path.empty() && filesystem::IsPlainFile(path);
}

bool CResourceManager::IsExist(const std::string& name) { return IsExistFile(name) || m_archive.IsExist(name); }

bool CResourceManager::ReadArchiveData(const std::string& name, common::CRef<IMemory>& out)
{
  if (!m_archive.IsExist(name)) return true;
  auto memory = common::CRef<IMemory>::Adopt(m_archive.Read(name));
  if (!memory) return Report3DError(Format(common::SJIS("OQRデータ【 %s 】の取得に失敗しました"), name.c_str()));
  out = std::move(memory);
  return true;
}

bool CResourceManager::ReadDevelopmentFile(const std::string& name, std::vector<uint8_t>& out)
{
  const std::string path = DevelopmentPath(name);
  return !path.empty() && filesystem::ReadWholeFile(path, out);
}

void CResourceManager::ListFiles(std::string_view folder, std::string_view prefix, std::vector<std::string>& names)
{
  const std::string folderName = common::RemoveLastSeparator(folder);
  const std::string lowerPrefix = common::ToLowerAscii(prefix);
  // The caller's vector may already hold names. Those before this index are left alone and take no
  // part in the search for duplicates.
  const size_t firstNew = names.size();
  if (m_debug) {
    const std::string path = folderName.empty() ? m_developmentFolder : DevelopmentPath(folderName);
    std::vector<std::string> files;
    if (!path.empty()) filesystem::FindFiles(path, files);
    for (std::string& file : files) {
      if (common::ToLowerAscii(file).starts_with(lowerPrefix)) names.push_back(std::move(file));
    }
  }
  const std::string base = folderName.empty() ? std::string() : folderName + '\\';
  std::vector<std::string> entries;
  // The search covers folder and prefix together: folder "hero" and prefix "wa" look for names
  // beginning with "hero\wa". For the root folder the base is empty and the prefix stands alone.
  m_archive.GetNamesWithPrefix(base + std::string(prefix), entries);
  const size_t developmentEnd = names.size();
  for (std::string& entry : entries) {
    // Lowering A-Z changes no lengths, so the base's size also fits the lower-cased entry.
    // "hero\walk.mot" leaves "walk.mot", while "hero\wav\a.wav" leaves "wav\a.wav", which still
    // has a folder part and is skipped.
    std::string bare = entry.substr(base.size());
    // Entries of sub-folders are not files of this folder.
    if (!common::GetFolderPart(bare).empty()) continue;
    bool listed = false;
    // Just the development names are compared, since the archive's index holds each name once.
    // They are lowered for the test because they keep their spelling from disk: "Walk.MOT" hides
    // the entry "walk.mot".
    for (size_t i = firstNew; i < developmentEnd && !listed; ++i) listed = common::ToLowerAscii(names[i]) == bare;
    if (!listed) names.push_back(std::move(bare));
  }
}

bool CResourceManager::LoadData(const std::string& name, CResourceData& out)
{
  // Once a development file exists, the archive is not asked: if the file then fails to read, the
  // load fails instead of falling back to the entry.
  if (IsExistFile(name)) return ReadDevelopmentFile(name, out.bytes);
  return ReadArchiveData(name, out.memory);
}

bool CResourceManager::LoadDataToMemory(const std::string& name, common::CRef<IMemory>& out)
{
  if (IsExistFile(name)) {
    out = common::CRef<IMemory>::Adopt(filesystem::LoadFileToMemory(DevelopmentPath(name)));
    return static_cast<bool>(out);
  }
  return ReadArchiveData(name, out);
}

// The load flag is not part of the cache key. A model that is already cached comes back as it was
// first loaded, whatever flag is passed now.
CModelData* CResourceManager::GetPolyData(const std::string& name, int loadFlag)
{
  // A hit needs only the cache's own lock; a miss is loaded under the polygon lock, and
  // looked for again there, so two threads asking for one model still load it once.
  if (CModelData* hit = m_polyCache.Find(name)) return hit;
  thread::CCriticalLock lock(m_polygonLock);
  if (CModelData* hit = m_polyCache.Find(name)) return hit;
  CResourceData data;
  const std::string path = MakePolyFilePath(name);
  // LoadData also succeeds when neither source has the name, so the test for empty bytes is what
  // catches a missing model.
  if (!m_loaders || !LoadData(path, data) || data.Bytes().empty()) return nullptr;
  CModelData* model = m_loaders->LoadPolyData(*this, name, data.Bytes(), GetDefinitionTree(name), path, loadFlag);
  if (!model) return nullptr;
  // Set before Add, because another thread can find the model as soon as it is in the cache. The
  // loader's reference becomes the caller's and Add takes a second one; when the caller lets go,
  // the count falls to 1 and the key is marked for the next purge.
  model->SetPurgeList(&m_polyCache, name);
  if (m_polyCache.Add(name, model)) return model;
  model->Release();
  return nullptr;
}

CModelData* CResourceManager::GetMotionData(const std::string& model, const std::string& motion)
{
  // The key joins both names, as in "hero/walk", so the same motion name under two models makes
  // two entries. The definition tree below is looked up by the model alone.
  const std::string key = model + "/" + motion;
  if (CModelData* hit = m_motionCache.Find(key)) return hit;
  thread::CCriticalLock lock(m_motionLock);
  // Looked up again under the lock, because another thread may have loaded the motion while this
  // one waited.
  if (CModelData* hit = m_motionCache.Find(key)) return hit;
  CResourceData data;
  if (!m_loaders || !LoadData(MakeMotionFilePath(model, motion), data) || data.Bytes().empty()) return nullptr;
  CModelData* loaded = m_loaders->LoadMotionData(key, data.Bytes(), GetDefinitionTree(model));
  if (!loaded) return nullptr;
  loaded->SetPurgeList(&m_motionCache, key);
  if (m_motionCache.Add(key, loaded)) return loaded;
  loaded->Release();
  return nullptr;
}

CModelData* CResourceManager::BuildPolyData(const std::vector<math3d::S3D>& positions,
                                            const std::vector<math3d::SFloatColor>& colours, bool withCollision)
{
  thread::CCriticalLock lock(m_polygonLock);
  std::vector<uint8_t> image;
  if (!m_loaders || !WritePolyModelImage(positions, colours, withCollision, image)) return nullptr;
  // The model comes from memory, so it gets no name, path or definition tree.
  CModelData* model = m_loaders->LoadPolyData(*this, "", image, nullptr, "", 0);
  // Owned by the polygon cache as every model is, but never entered in it.
  if (model) model->SetPurgeList(&m_polyCache, "");
  return model;
}

CLightParamList* CResourceManager::LoadLightParamList(const std::string& name)
{
  CResourceData data;
  if (!LoadData(name, data) || data.Bytes().empty()) return nullptr;
  auto* list = new CLightParamList;
  // The reader works on the bytes held by `data`, which therefore has to live until Load returns.
  fileimage::CFileImageAnalyser reader(data.Bytes().data(), data.Bytes().size());
  if (list->Load(reader)) return list;
  list->Release();
  return nullptr;
}

IInterface* CResourceManager::LoadParticleEffect(const std::string& name)
{
  const std::string path = MakeParticleEffectFilePath(name);
  common::CRef<IMemory> memory;
  if (!m_loaders || !LoadDataToMemory(path, memory) || !memory) return nullptr;
  const std::span<const uint8_t> bytes(static_cast<const uint8_t*>(memory->GetData()),
                                       static_cast<size_t>(memory->GetSize()));
  // The path handed on always names the development folder, even when the bytes came from the
  // archive.
  IInterface* effect = m_loaders->LoadParticleEffect(*this, name, m_developmentFolder + path, bytes);
  if (!effect) return nullptr;
  // Lets go of the effect's bytes before the sound is read, so this function does not hold both
  // buffers at once.
  memory.Reset();
  // The sound lies beside the effect: "smoke\smoke.3de" leads to "smoke\smoke.wav". Without such a
  // file, null is passed on and the effect is still returned.
  auto sound = common::CRef<IMemory>::Adopt(GetRawData(common::RemoveFileExtension(path) + ".wav"));
  m_loaders->SetParticleSound(effect, sound.Get());
  return effect;
}

IMemory* CResourceManager::GetRawData(const std::string& name)
{
  thread::CCriticalLock lock(m_rawLock);
  auto it = m_raw.find(name);
  // Only a successful load is stored, so a name that was missing is looked for again at the next
  // call.
  if (it == m_raw.end()) {
    common::CRef<IMemory> memory;
    if (!LoadDataToMemory(name, memory) || !memory) return nullptr;
    it = m_raw.emplace(name, std::move(memory)).first;
  }
  it->second->AddRef();
  return it->second.Get();
}

ISurface* CResourceManager::CreateSurface(int width, int height)
{
  return m_factory ? m_factory->CreateColorSurface(width, height, 32) : nullptr;
}

// Names that share one entry's data get one key: if "b.png" is an alias of "a.png", both give
// "a.png" and the picture is decoded once. One step is followed, as in the archive's own reads.
std::string CResourceManager::GetSurfaceCacheKey(const std::string& name)
{
  return m_archive.IsAlias(name) ? m_archive.GetAlias(name) : name;
}

CResourceSurface* CResourceManager::GetSurface(const std::string& image)
{
  return LoadSurface(ESurfaceKind::kPlain, image, {});
}

CResourceSurface* CResourceManager::GetSurfaceWithAlpha(const std::string& image, const std::string& alphaMap)
{
  return LoadSurface(ESurfaceKind::kWithAlpha, image, alphaMap);
}

CResourceSurface* CResourceManager::GetNormalSurface(const std::string& image)
{
  return LoadSurface(ESurfaceKind::kNormal, image, {});
}

CResourceSurface* CResourceManager::GetNormalSurfaceWithAlpha(const std::string& image, const std::string& alphaMap)
{
  return LoadSurface(ESurfaceKind::kNormalWithAlpha, image, alphaMap);
}

ISurface* CResourceManager::DecodeImage(const std::string& name, bool development, bool& undecodable)
{
  // Cleared first because LoadSurface passes the same flag for the image and then for the alpha
  // map.
  undecodable = false;
  CResourceData data;
  if (development ? !ReadDevelopmentFile(name, data.bytes) : !ReadArchiveData(name, data.memory)) return nullptr;
  const std::span<const uint8_t> bytes = data.Bytes();
  if (bytes.empty() || !m_decoder) return nullptr;
  // The decoder takes its size as an int, so a larger block is not passed on and counts as
  // undecodable.
  ISurface* surface = bytes.size() <= static_cast<size_t>(INT32_MAX)
                          ? m_decoder->Decode(bytes.data(), static_cast<int>(bytes.size()))
                          : nullptr;
  undecodable = !surface;
  return surface;
}

CResourceSurface* CResourceManager::LoadSurface(ESurfaceKind kind, const std::string& image,
                                                const std::string& alphaMap)
{
  const bool withAlpha = kind == ESurfaceKind::kWithAlpha || kind == ESurfaceKind::kNormalWithAlpha;
  const bool normal = kind == ESurfaceKind::kNormal || kind == ESurfaceKind::kNormalWithAlpha;
  // Each kind has its own key, so one picture can be cached in several forms: "a.png" plain,
  // "a.png/m.png" with alpha, "a.png:A" as a normal map and "a.png/m.png:A" as both.
  std::string key = GetSurfaceCacheKey(image);
  if (withAlpha) key += "/" + GetSurfaceCacheKey(alphaMap);
  if (normal) key += ":A";

  // Held from the lookup through decoding and merging, so a second thread asking for the same key
  // waits and then finds the finished surface.
  thread::CCriticalLock lock(m_surfaceLock);
  if (CResourceSurface* hit = m_surfaceCache.Find(key)) return hit;
  const bool development = IsExistFile(image);
  // Decoding and merge failures are reported for this one kind, and only for images from the
  // archive; the other kinds just return null when a picture does not decode.
  const bool reportDecoding = kind == ESurfaceKind::kNormalWithAlpha && !development;
  const char* decodeFailed = common::SJIS("【 %s 】\nＣＧの展開に失敗しました");
  bool undecodable = false;
  auto decoded = common::CRef<ISurface>::Adopt(DecodeImage(image, development, undecodable));
  if (!decoded) {
    if (reportDecoding && undecodable) Report3DError(Format(decodeFailed, image.c_str()));
    return nullptr;
  }
  common::CRef<ISurface> result;
  if (!withAlpha) {
    result =
        normal ? common::CRef<ISurface>::Adopt(MakeNormalSurface(m_factory.Get(), m_graph, decoded.Get())) : decoded;
  } else {
    // The alpha map comes from where the image came from.
    if (development && !IsExistFile(alphaMap)) {
      Report3DError(Format(common::SJIS("アルファマップファイル【 %s 】が存在しませんでした"), alphaMap.c_str()));
      return nullptr;
    }
    auto map = common::CRef<ISurface>::Adopt(DecodeImage(alphaMap, development, undecodable));
    if (!map) {
      if (reportDecoding && undecodable) Report3DError(Format(decodeFailed, alphaMap.c_str()));
      return nullptr;
    }
    if (normal) {
      result = common::CRef<ISurface>::Adopt(MergeNormalAlphaMap(m_factory.Get(), m_graph, decoded.Get(), map.Get()));
      if (!result && reportDecoding)
        Report3DError(
            Format(common::SJIS("【 %s 】\n【 %s 】\nサーフェス統合に失敗しました"), image.c_str(), alphaMap.c_str()));
    } else {
      std::string error;
      result = common::CRef<ISurface>::Adopt(MergeAlphaMap(m_factory.Get(), m_graph, decoded.Get(), map.Get(), &error));
      // Reported whenever the merge leaves a text, separately from the test of the result below.
      if (!error.empty()) Report3DError(error);
    }
  }
  if (!result) return nullptr;
  auto* surface = new CResourceSurface(result.Detach());
  // Same order as for models: the back pointer is set before the surface can be found by others.
  surface->SetPurgeList(&m_surfaceCache, key);
  if (m_surfaceCache.Add(key, surface)) return surface;
  surface->Release();
  return nullptr;
}

// Each store's lock is released before the next is taken, so this nests no two store locks and
// cannot clash with their order. Taking a lock also waits for a load in progress in that store to
// finish.
void CResourceManager::ClearCaches()
{
  {
    thread::CCriticalLock lock(m_surfaceLock);
    m_surfaceCache.Clear();
  }
  {
    thread::CCriticalLock lock(m_motionLock);
    m_motionCache.Clear();
  }
  {
    thread::CCriticalLock lock(m_polygonLock);
    m_polyCache.Clear();
  }
  thread::CCriticalLock lock(m_rawLock);
  m_raw.clear();
}

// Takes no store locks, only each cache's own section, so the frame step does not wait for a long
// load. An object just added has the caller's reference besides the cache's and is passed over.
void CResourceManager::PurgeCaches()
{
  m_polyCache.PurgeUnused();
  m_motionCache.PurgeUnused();
  m_surfaceCache.PurgeUnused();
}

bool CResourceManager::ReloadMeshExtraData(const std::string& model, const std::string& text)
{
  // The text is stored before the cache is searched, which is why a later load uses it even when
  // this returns false. Outside debug mode there is no override reader.
  if (!m_override || !m_override->SetText(model, text)) return false;
  thread::CCriticalLock lock(m_polygonLock);
  CModelData* found = m_polyCache.Find(model);
  if (!found) return false;
  // The tree is fetched again here, so the text just set, which is first in the list, is the one
  // applied.
  if (m_loaders) m_loaders->RebindTextures(found, GetDefinitionTree(model));
  // Gives back the reference that Find added; without this the count could never fall to 1 and the
  // model would stay cached.
  found->Release();
  return true;
}

bool CResourceManager::ReloadMotionExtraData(const std::string& model, const std::string& motion,
                                             const std::string& text)
{
  // The text is filed under the model's name, so it replaces the definitions for the model as a
  // whole, but only the named motion is reloaded now.
  if (!m_override || !m_override->SetText(model, text)) return false;
  thread::CCriticalLock lock(m_motionLock);
  CModelData* found = m_motionCache.Find(model + "/" + motion);
  if (!found) return false;
  if (m_loaders) m_loaders->ReloadMotionData(found, GetDefinitionTree(model));
  found->Release();
  return true;
}

CGameTextureManager* CResourceManager::CreateTextureManager()
{
  // Made on the first call; later calls return the same one. Open and ClearCaches leave it in
  // place, and it goes with the manager.
  if (!m_textures) m_textures = std::make_unique<CGameTextureManager>(this);
  return m_textures.get();
}

}  // namespace engine3d::data
