#pragma once
// The single source of every 3D resource: models, motions, images, light parameters,
// particle effects with their sounds, raw bytes and the 3D definitions. Each named
// resource is a loose file of the development folder (in debug mode only, where it
// shadows the archive) or an entry of the 3D archive "Data\3DData.red". Models, motions
// and images live in reference-counted caches that drop an entry at the purge after
// nobody but the cache holds it; the application object purges once per frame step.
//
// Threads: the getters run on the entry thread and on the 3D worker. Each store has a
// lock held for its whole load, so two threads asking for one model load it once. Locks
// nest in one order only: polygon, texture manager, surface, a cache's own, an object's
// own. Open and ClearCaches run on the entry thread.
//
// Names are relative paths with "\" separators; a name that is absolute or climbs out with
// ".." never reaches a file outside the development folder.
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "contracts/definitions/exreader.h"
#include "contracts/graphics/cg_codec.h"
#include "contracts/graphics/graph.h"
#include "contracts/graphics/surface.h"
#include "contracts/machine/host_faces.h"
#include "engine3d/data/model_loaders.h"
#include "engine3d/data/oqr_loader.h"
#include "engine3d/data/resource_cache.h"
#include "engine3d/data/resource_surface.h"
#include "foundation/math3d/math3d.h"
#include "foundation/thread/critical_section.h"

namespace engine3d::data {

class CGameTextureManager;
class CLightParamList;
class CTorvinEXReader;

// The bytes of one resource: an archive entry's buffer or a development file's bytes.
struct CResourceData {
  common::CRef<IMemory> memory;
  std::vector<uint8_t> bytes;

  std::span<const uint8_t> Bytes() const;
};

// Derived file names of a resource folder.
std::string MakePolyFilePath(std::string_view name);                              // name\<last>.pol
std::string MakeMotionFilePath(std::string_view model, std::string_view motion);  // model\motion.mot
std::string MakeParticleEffectFilePath(std::string_view name);                    // name\<last>.3de

class CResourceManager {
public:
  // Takes references to the factory and the decoder; the graph is process-wide and the
  // debug mode may be null (then debug mode is off).
  CResourceManager(ISurfaceFactory* factory, IGraph* graph, IDecodeCG* decoder, korv43vm::IDebugMode* debugMode);
  ~CResourceManager();
  CResourceManager(const CResourceManager&) = delete;
  CResourceManager& operator=(const CResourceManager&) = delete;

  // Clears everything, then opens "<base>\Data\3DData.red" when it exists and reads the
  // definitions. False when the archive exists but does not open, or "3DData.ex" in it
  // does not read or parse; the caller then discards the manager.
  bool Open(std::string_view baseFolder, std::string_view developmentFolder);
  // The definition list: "3DData.ex" from the archive, and in debug mode the development
  // folder's readers and the run-time override reader in front; bound to "MainEXFile" id 1.
  bool LoadEXFile();
  // The first definition tree of the name; owned by its reader; null without one.
  IEXTreeReader* GetDefinitionTree(const std::string& name);

  // A development file (debug mode only) that is a plain file.
  bool IsExistFile(const std::string& name);
  bool IsExist(const std::string& name);
  // True with `out` untouched when the archive has no such entry; false (reported) when
  // the entry exists but does not read.
  bool ReadArchiveData(const std::string& name, common::CRef<IMemory>& out);
  // A development file whole, else the archive entry; true with no bytes when neither has it.
  bool LoadData(const std::string& name, CResourceData& out);
  bool LoadDataToMemory(const std::string& name, common::CRef<IMemory>& out);
  bool ReadDevelopmentFile(const std::string& name, std::vector<uint8_t>& out);
  // Appends the bare names of the files in `folder` (a relative folder, with or without its
  // closing "\") that begin with `prefix`, ignoring ASCII case: the development folder's
  // plain files (debug mode only) as they are named on disk, then the archive's entries of
  // that folder (lower-cased) not already listed. The archive answers from its index.
  void ListFiles(std::string_view folder, std::string_view prefix, std::vector<std::string>& names);

  // Cached loaders: one reference for the caller, or null.
  CModelData* GetPolyData(const std::string& name, int loadFlag);
  CModelData* GetMotionData(const std::string& model, const std::string& motion);
  // A model made from a triangle list through the model image writer; not cached.
  CModelData* BuildPolyData(const std::vector<math3d::S3D>& positions, const std::vector<math3d::SFloatColor>& colours,
                            bool withCollision);
  // Uncached loaders: a new object with one reference for the caller, or null.
  CLightParamList* LoadLightParamList(const std::string& name);
  IInterface* LoadParticleEffect(const std::string& name);
  // The raw bytes of a resource, kept until ClearCaches; a reference is added for the
  // caller (taken under the raw lock, so a ClearCaches on another thread cannot free it
  // first). Null when the resource does not exist; nothing is kept then.
  IMemory* GetRawData(const std::string& name);
  // A new empty 32-bit colour surface; null without a factory.
  ISurface* CreateSurface(int width, int height);

  // Images: decoded once, optionally merged with an alpha map or turned into a normal
  // map, and cached under keys that follow archive aliases.
  std::string GetSurfaceCacheKey(const std::string& name);
  CResourceSurface* GetSurface(const std::string& image);
  CResourceSurface* GetSurfaceWithAlpha(const std::string& image, const std::string& alphaMap);
  CResourceSurface* GetNormalSurface(const std::string& image);
  CResourceSurface* GetNormalSurfaceWithAlpha(const std::string& image, const std::string& alphaMap);

  // Lets go of every cached object and the raw bytes; objects held elsewhere live on,
  // their back pointers cleared, and the next request loads a fresh copy.
  void ClearCaches();
  // Purges the three caches: models, motions, images (the frame step's end).
  void PurgeCaches();
  // Definition texts set at run time (debug mode): false outside debug mode or when the
  // model (motion) is not cached; the text applies to the next load all the same.
  bool ReloadMeshExtraData(const std::string& model, const std::string& text);
  bool ReloadMotionExtraData(const std::string& model, const std::string& motion, const std::string& text);

  // The texture manager, made by the first renderer set-up and owned here.
  CGameTextureManager* CreateTextureManager();
  CGameTextureManager* GetTextureManager() const { return m_textures.get(); }
  void SetModelLoaders(IModelLoaders* loaders) { m_loaders = loaders; }

  ISurfaceFactory* GetSurfaceFactory() const { return m_factory.Get(); }
  IGraph* GetGraph() const { return m_graph; }
  bool IsDebug() const { return m_debug; }
  const std::string& GetDevelopmentFolder() const { return m_developmentFolder; }
  CResourceCacheManager<CModelData>& PolyCache() { return m_polyCache; }
  CResourceCacheManager<CModelData>& MotionCache() { return m_motionCache; }
  CResourceCacheManager<CResourceSurface>& SurfaceCache() { return m_surfaceCache; }
  thread::CCriticalSection& PolygonLock() { return m_polygonLock; }
  thread::CCriticalSection& SurfaceLock() { return m_surfaceLock; }

private:
  enum class ESurfaceKind { kPlain, kWithAlpha, kNormal, kNormalWithAlpha };
  CResourceSurface* LoadSurface(ESurfaceKind kind, const std::string& image, const std::string& alphaMap);
  // The development folder's path of a name; "" for a name that would leave the folder.
  std::string DevelopmentPath(const std::string& name) const;
  // The image from the development folder or the archive, decoded; null when it is not
  // there or does not decode (`undecodable`: there were bytes, but no picture in them).
  ISurface* DecodeImage(const std::string& name, bool development, bool& undecodable);

  bool m_debug = false;
  std::string m_developmentFolder;
  common::CRef<ISurfaceFactory> m_factory;
  IGraph* m_graph;
  common::CRef<IDecodeCG> m_decoder;
  korv43vm::IDebugMode* m_debugMode;
  COQRLoader m_archive;
  common::CRef<IEXReaderList> m_definitions;
  common::CRef<CTorvinEXReader> m_override;
  std::unique_ptr<CGameTextureManager> m_textures;
  IModelLoaders* m_loaders = nullptr;
  thread::CCriticalSection m_polygonLock, m_motionLock, m_surfaceLock, m_rawLock;
  CResourceCacheManager<CModelData> m_polyCache;
  CResourceCacheManager<CModelData> m_motionCache;
  CResourceCacheManager<CResourceSurface> m_surfaceCache;
  std::map<std::string, common::CRef<IMemory>> m_raw;
};

}  // namespace engine3d::data
