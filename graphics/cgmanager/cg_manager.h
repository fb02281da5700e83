#pragma once
// Game pictures (CGs) by name: the cache first, then the first debug folder, the CG
// archive (set 2) and the last debug folder. Debug folders count only in debug mode.
// Archive pictures whose bytes begin with "dcf " are difference pictures, composed over
// their base; a base chain that comes back to a picture being composed, or that goes
// deeper than kMaxComposeDepth, fails instead of recursing without end.
//
// Pictures handed out carry a reference for the caller. A manager decodes through the
// decoder and surface factory it is started with; any number may exist side by side (the
// script library's calls reach the process's one). Each is used by one thread at a time.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "contracts/graphics/cg_codec.h"
#include "contracts/mainsystem/interfaces.h"
#include "datafiles/opkfactory/opk_interfaces.h"
#include "foundation/common/ref_forms.h"
#include "graphics/cgmanager/cg_cache.h"
#include "graphics/cgmanager/dcf_decoder.h"
#include "graphics/cgmanager/debug_cg_loader.h"

namespace cgmanager {

inline constexpr int64_t kCacheBudget = 134217728;  // 128 MiB of pixel memory
inline constexpr int kMaxComposeDepth = 64;

// Shows a message to the player (code page 932).
using MessageHandler = std::function<void(const std::string& text)>;

// What a manager decodes and makes pictures through (borrowed; the manager keeps a
// reference to each while started).
struct SCGServices {
  IDecodeCG* decoder = nullptr;
  ISurfaceFactory* factory = nullptr;
};

struct CGInfo {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
  bool hasColor = false;
  bool hasAlpha = false;
};

class CCGManager final : public common::CPlainRefCount<IInterface>, private IBasePictureSource {
public:
  CCGManager() = default;
  ~CCGManager() override;

  // Takes the decoder and surface factory, the main system's archive factory, and indexes
  // the debug folders; false when the main system or one of the services is missing. An
  // unreadable CG archive is shown through `show` once and is no failure; a missing one is
  // no error.
  bool Init(IMainSystem* mainSystem, const SCGServices& services, const MessageHandler& show);
  // Releases the cache and the services of an earlier initialisation.
  void Clear();

  ISurface* LoadCG(const std::string& name);
  // The first debug folder, the archive or the last debug folder has the name; the cache
  // is not asked.
  bool IsExistCG(const std::string& name);
  // Loads (and so caches) the picture; false, `info` untouched, when it is not found.
  bool GetCGInfo(const std::string& name, CGInfo& info);
  // A file decoded as a plain picture, not cached; null without a decoder.
  ISurface* LoadCGFromFile(const std::string& path);

  bool IsDebugMode() const { return m_debugMode; }
  CCGCache* Cache() const { return m_cache.get(); }

private:
  ISurface* LoadBase(const std::string& name) override { return LoadCG(name); }
  ISurface* LoadFromArchive(const std::string& name);
  ISurface* DecodeDCF(const std::string& name, const uint8_t* bytes, size_t size);
  // The surface itself when the cache took it; null (surface released) when refused.
  ISurface* Keep(const std::string& name, ISurface* surface);
  IOPKFile* Archive() const;

  bool m_debugMode = false;
  common::CRef<IOPKFactory> m_archives;
  common::CRef<IDecodeCG> m_decoder;
  common::CRef<ISurfaceFactory> m_surfaces;
  std::unique_ptr<CCGCache> m_cache;
  CDebugCGLoader m_first;
  CDebugCGLoader m_last;
  std::vector<std::string> m_composing;  // difference pictures being composed, outermost first
};

}  // namespace cgmanager
