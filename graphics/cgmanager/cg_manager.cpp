/*
 * Finds a picture by name, decodes it and hands it out with a reference for the caller. Init must
 * succeed first, since it creates the cache that LoadCG refuses to work without. LoadCG tries its
 * sources in turn and passes each result through Keep, so a found picture is cached before it is
 * returned. A difference picture in the archive makes the path recursive: DecodeDCF asks for its
 * base through LoadBase, which is LoadCG again, and m_composing tracks the nesting.
 */
#include "graphics/cgmanager/cg_manager.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "contracts/machine/host_faces.h"
#include "contracts/mainsystem/guids.h"
#include "contracts/startup/ini_interfaces.h"
#include "datafiles/opkfactory/opkfactory.h"
#include "foundation/common/sjis.h"
#include "foundation/feldor/compressor.h"
#include "foundation/filesystem/file_functions.h"
#include "foundation/filesystem/file_path.h"
#include "foundation/format/format.h"
#include "graphics/cgmanager/dcf_format.h"

namespace cgmanager {

CCGManager::~CCGManager() { Clear(); }

void CCGManager::Clear()
{
  m_cache.reset();
  m_decoder.Reset();
  m_surfaces.Reset();
  m_archives.Reset();
  m_first.Index(false, "");
  m_last.Index(false, "");
}

bool CCGManager::Init(IMainSystem* mainSystem, const SCGServices& services, const MessageHandler& show)
{
  // A failed start leaves no cache, because the cache is made after the last check, so LoadCG
  // returns null even if the decoder was already taken.
  Clear();
  if (!mainSystem) return false;
  m_decoder = common::CRef<IDecodeCG>::Share(services.decoder);
  if (!m_decoder) return false;
  m_surfaces = common::CRef<ISurfaceFactory>::Share(services.factory);
  if (!m_surfaces) return false;
  auto* ini = static_cast<IKorv40Ini2*>(mainSystem->GetInterface(&guids::IKorv40Ini2));
  if (!ini) return false;
  m_archives =
      common::CRef<IOPKFactory>::Share(static_cast<IOPKFactory*>(mainSystem->GetInterface(&guids::IOPKFactory)));
  if (!m_archives) return false;
  auto* debug = static_cast<korv43vm::IDebugMode*>(mainSystem->GetInterface(&guids::IDebugMode));
  m_debugMode = debug && debug->IsDebugMode();

  const std::string archive = opkfactory::CGArchiveName(ini->GetCodeName() ? ini->GetCodeName() : "");
  if (m_archives->Exists(archive.c_str()) && !m_archives->Open(opkfactory::kSetCG, archive.c_str()) && show) {
    filesystem::CFilePath path;
    path.SetStartDirectory();
    path.AddSeparator();
    path += archive;
    show(Format(common::SJIS("CGOPKファイル【 %s 】の読み込みに失敗しました"), filesystem::ShownPath(path.Get())));
  }

  m_cache = std::make_unique<CCGCache>(kCacheBudget);
  filesystem::CFilePath first, last;
  first.SetDebugFirstDirectory();
  first += "\\CG";
  last.SetDebugLastDirectory();
  last += "\\CG";
  m_first.Index(m_debugMode, first.Get());
  m_last.Index(m_debugMode, last.Get());
  return true;
}

IOPKFile* CCGManager::Archive() const { return m_archives ? m_archives->GetFile(opkfactory::kSetCG) : nullptr; }

ISurface* CCGManager::Keep(const std::string& name, ISurface* surface)
{
  if (!surface) return nullptr;
  // The cache adds its own reference, so on success the one passed in goes on to the caller.
  if (m_cache->Add(name, surface)) return surface;
  surface->Release();
  return nullptr;
}

ISurface* CCGManager::LoadCG(const std::string& name)
{
  if (!m_cache || !m_decoder) return nullptr;
  if (ISurface* cached = m_cache->Get(name)) return cached;
  if (ISurface* s = Keep(name, m_first.Load(name, m_decoder.Get()))) return s;
  if (ISurface* s = Keep(name, LoadFromArchive(name))) return s;
  return Keep(name, m_last.Load(name, m_decoder.Get()));
}

ISurface* CCGManager::LoadFromArchive(const std::string& name)
{
  IOPKFile* archive = Archive();
  if (!archive || !archive->Exists(name.c_str())) return nullptr;
  auto bytes = common::CRef<IMemory>::Adopt(archive->Load(name.c_str()));
  // The tag test below reads 4 bytes, so anything shorter is refused first.
  if (!bytes || bytes->GetSize() < 4) return nullptr;
  const auto* data = static_cast<const uint8_t*>(bytes->GetData());
  const size_t size = size_t(bytes->GetSize());
  if (std::memcmp(data, dcf::kHeaderTag, 4) == 0) return DecodeDCF(name, data, size);
  return m_decoder->Decode(data, int(size));
}

ISurface* CCGManager::DecodeDCF(const std::string& name, const uint8_t* bytes, size_t size)
{
  // A base chain that returns to a picture being composed would never end.
  if (m_composing.size() >= size_t(kMaxComposeDepth) ||
      std::find(m_composing.begin(), m_composing.end(), name) != m_composing.end())
    return nullptr;
  // If archive pictures A and B name each other as base, the stack holds A, B when A is asked for
  // again; that archive load returns null, and LoadCG moves on to the last debug folder. The
  // matching pop must run on failure too, or the name would stay blocked for later loads.
  m_composing.push_back(name);
  auto inflater = common::CRef<IDecompressor>::Adopt(feldor::CreateZlibDecompressor());
  ISurface* picture = CDCFDecoder(inflater.Get()).Decode(*this, {bytes, size}, *m_decoder.Get());
  m_composing.pop_back();
  return picture;
}

bool CCGManager::IsExistCG(const std::string& name)
{
  // Names are looked up without decoding, so true does not promise that LoadCG can produce the
  // picture.
  if (m_first.Exists(name)) return true;
  IOPKFile* archive = Archive();
  if (archive && archive->Exists(name.c_str())) return true;
  return m_last.Exists(name);
}

bool CCGManager::GetCGInfo(const std::string& name, CGInfo& info)
{
  // Adopting the reference LoadCG returned releases it when this method ends; the cache keeps its
  // own.
  auto surface = common::CRef<ISurface>::Adopt(LoadCG(name));
  if (!surface) return false;
  info.width = surface->GetWidth();
  info.height = surface->GetHeight();
  info.bitsPerPixel = surface->GetBitsPerPixel();
  info.hasColor = surface->HasColor();
  info.hasAlpha = surface->HasAlpha();
  return true;
}

ISurface* CCGManager::LoadCGFromFile(const std::string& path)
{
  if (!m_decoder) return nullptr;
  std::vector<uint8_t> bytes;
  // The decoder takes an int length, hence the upper limit.
  if (!filesystem::ReadWholeFile(path, bytes) || bytes.empty() || bytes.size() > size_t(INT32_MAX)) return nullptr;
  return m_decoder->Decode(bytes.data(), int(bytes.size()));
}

}  // namespace cgmanager
