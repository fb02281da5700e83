/*
 * Gives each test a temporary game folder and development folder, opens a resource manager over
 * them and records what the manager asks of its model loaders and message boxes. A test writes its
 * archive and development files first and then calls Open, which replaces the manager of an
 * earlier call, so one test can read the same files in both modes. The fake loaders turn bytes
 * into models counted by g_liveModels, which shows when one is destroyed. Reports flushes the
 * queued errors and returns the texts that the sink recorded.
 */
#pragma once
// A game's 3D data for the resource manager's tests: an archive written by the test-side
// OQR writer, a development folder beside it, a switchable debug mode, model loaders that
// make small counted objects from the bytes they are given, and the message boxes shown.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "contracts/machine/host_faces.h"
#include "engine3d/data/error_reporter.h"
#include "engine3d/data/model_loaders.h"
#include "engine3d/data/resource_manager.h"
#include "foundation/common/sjis.h"
#include "graphics/decodecg/decode_cg.h"
#include "graphics/graph/graph.h"
#include "graphics/surfacefactory/surface_factory.h"
#include "platform/fs/path.h"
#include "platform/window/message_box.h"
#include "testsupport/writers/oqr_writer.h"
#include "testsupport/writers/picture_files.h"

namespace engine3d_data_test {

using engine3d::data::CModelData;
using engine3d::data::CResourceManager;
using testsupport::writers::OQREntry;
using testsupport::writers::Picture;

// Counts over the whole process, so tests compare it with a value taken earlier and not with zero.
// Atomic because worker threads load and release models too.
inline std::atomic<int> g_liveModels{0};

// A model or motion: the bytes it was loaded from.
class CFakeModel final : public CModelData {
public:
  explicit CFakeModel(std::string from) : bytes(std::move(from)) { ++g_liveModels; }
  ~CFakeModel() override { --g_liveModels; }
  std::string bytes;
  // Raised for a model whose textures are rebound and for a motion whose definition is reloaded.
  int rebinds = 0;
};

// lastPath, lastTree and lastBytes are plain fields that the next load overwrites, so calls that
// write them must not overlap; the load counts are atomic.
class CFakeLoaders final : public engine3d::data::IModelLoaders {
public:
  CModelData* LoadPolyData(CResourceManager& manager, const std::string& name, std::span<const uint8_t> bytes,
                           IEXTreeReader* tree, const std::string& path, int) override
  {
    ++polyLoads;
    lastPath = path;
    lastTree = tree;
    // Copied, because the span need not outlive the call.
    lastBytes.assign(bytes.begin(), bytes.end());
    if (loadTexture && manager.GetTextureManager()) {
      // A model loads its textures while the polygon lock is held.
      if (auto* texture = manager.GetTextureManager()->GetTexture(texture_name, "")) texture->Release();
    }
    std::string text(bytes.begin(), bytes.end());
    // The load is counted before this failure, so two requests for a "broken" model raise
    // polyLoads to 2 if the failure is not cached.
    return text == "broken" ? nullptr : new CFakeModel(text);
  }
  CModelData* LoadMotionData(const std::string&, std::span<const uint8_t> bytes, IEXTreeReader*) override
  {
    ++motionLoads;
    return new CFakeModel(std::string(bytes.begin(), bytes.end()));
  }
  void RebindTextures(CModelData* model, IEXTreeReader* tree) override
  {
    // The unchecked cast needs a model made by this class's own load methods.
    static_cast<CFakeModel*>(model)->rebinds++;
    lastTree = tree;
  }
  void ReloadMotionData(CModelData* motion, IEXTreeReader*) override { static_cast<CFakeModel*>(motion)->rebinds++; }
  IInterface* LoadParticleEffect(CResourceManager&, const std::string&, const std::string&,
                                 std::span<const uint8_t>) override
  {
    return nullptr;
  }
  void SetParticleSound(IInterface*, IMemory*) override {}

  std::atomic<int> polyLoads{0};
  std::atomic<int> motionLoads{0};
  std::string lastPath;
  IEXTreeReader* lastTree = nullptr;
  std::vector<uint8_t> lastBytes;
  // When set, a polygon load also takes a texture and lets it go at once: the nested locking
  // matters, not the texture.
  bool loadTexture = false;
  std::string texture_name = "t.png";
};

struct FakeDebugMode final : korv43vm::IDebugMode {
  bool on = false;
  bool IsDebugMode() override { return on; }
};

// An archive entry; every field past the bytes optional.
struct ArchiveEntry {
  std::string name;
  std::vector<uint8_t> bytes;
  // Tests also write 0 for an entry that still reads and 7 for one that does not.
  int32_t type = 1;
  // Names the entry that stands in for this one, whose own bytes can then be empty.
  std::string alias = {};
};

inline std::vector<uint8_t> TextBytes(const std::string& text) { return {text.begin(), text.end()}; }

// Fills the whole picture with one colour, so a test may check any pixel. PNG colour type 6 stores
// RGBA; type 2 stores RGB, and `a` is then lost.
inline std::vector<uint8_t> Png(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int colorType = 6)
{
  Picture p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* px = p.At(x, y);
      px[0] = r, px[1] = g, px[2] = b, px[3] = a;
    }
  testsupport::writers::PngOptions options;
  options.colorType = colorType;
  return testsupport::writers::WritePng(p, options);
}

class ResourceTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The test name and process id keep parallel runs apart; a folder left by an earlier run is
    // removed before use.
    m_root = std::filesystem::temp_directory_path() /
             (std::string("brenvik-3dres-") + info->name() + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(m_root);
    std::filesystem::create_directories(m_root / "game" / "Data");
    std::filesystem::create_directories(m_root / "dev");
    m_factory = common::CRef<ISurfaceFactory>::Adopt(new surfacefactory::CSurfaceFactory);
    m_decoder = common::CRef<IDecodeCG2>::Adopt(new decodecg::CDecodeCG(m_factory.Get()));
    // A default thread id equals no running thread's, so no thread counts as the main one.
    engine3d::data::Set3DMainThread(std::thread::id());
    engine3d::data::Set3DDirectReporting(true);
  }
  void TearDown() override
  {
    // The manager goes first, so errors queued up to its end are flushed while the sink is still
    // installed, and its files are deleted after it.
    m_manager.reset();
    engine3d::data::Flush3DErrors();
    std::filesystem::remove_all(m_root);
  }

  void WriteArchive(const std::vector<ArchiveEntry>& entries, uint32_t version = 2)
  {
    std::vector<OQREntry> records;
    for (const ArchiveEntry& e : entries) records.push_back({e.name, e.bytes, e.type, e.alias});
    const std::vector<uint8_t> bytes = testsupport::writers::OQRArchive(version, records);
    // The temporary stream closes at the end of the statement, so the bytes are on disk before a
    // following Open.
    std::ofstream(m_root / "game" / "Data" / "3DData.red", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  // A development file; `relative` with "/" separators.
  void WriteDevelopment(const std::string& relative, const std::vector<uint8_t>& bytes)
  {
    std::filesystem::create_directories((m_root / "dev" / relative).parent_path());
    std::ofstream(m_root / "dev" / relative, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  std::string Folder(const char* name) const { return platform::fs::FromNative((m_root / name).string()); }

  // References to the manager of an earlier call dangle after this. A failed open is recorded by
  // EXPECT and the manager is still returned, since ASSERT cannot be used in a function with a
  // result.
  CResourceManager& Open(bool debug)
  {
    m_debug.on = debug;
    m_manager = std::make_unique<CResourceManager>(m_factory.Get(), &m_graph, m_decoder.Get(), &m_debug);
    m_manager->SetModelLoaders(&m_loaders);
    EXPECT_TRUE(m_manager->Open(Folder("game"), Folder("dev")));
    return *m_manager;
  }
  // The texts of the boxes shown by a flush of the queued 3D errors, in UTF-8.
  std::vector<std::string> Reports()
  {
    // Drops boxes shown earlier, so the result holds those of this flush.
    m_sink.shown.clear();
    engine3d::data::Flush3DErrors();
    std::vector<std::string> texts;
    for (const auto& box : m_sink.shown) texts.push_back(common::ToUtf8(box.text));
    return texts;
  }

  std::filesystem::path m_root;
  graph::CGraph m_graph;
  common::CRef<ISurfaceFactory> m_factory;
  common::CRef<IDecodeCG2> m_decoder;
  FakeDebugMode m_debug;
  CFakeLoaders m_loaders;
  std::unique_ptr<CResourceManager> m_manager;
  platform::window::RecordingMessageBoxSink m_sink;
  // Points at m_sink and is declared after it, so it is destroyed first.
  platform::window::ScopedMessageBoxSink m_scoped{&m_sink};
};

}  // namespace engine3d_data_test
