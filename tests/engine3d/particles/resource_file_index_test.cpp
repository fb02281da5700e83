// Texture animation frames of an effect looked up through the resource manager: the 3D
// archive's index, and in debug mode the development folder too.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "contracts/machine/host_faces.h"
#include "engine3d/data/resource_manager.h"
#include "engine3d/particles/resource_file_index.h"
#include "platform/fs/path.h"
#include "tests/engine3d/particles/effect_fixture.h"
#include "testsupport/writers/oqr_writer.h"

namespace {

using engine3d::data::CResourceManager;
using engine3d::particles::CParticleEffect;
using engine3d::particles::CResourceFileIndex;

// A plain field answers IsDebugMode, so one test can run the same lookup in both modes. The
// manager is handed a pointer to this object, so it has to outlive the manager; as a fixture
// member it does.
struct SwitchedDebugMode final : korv43vm::IDebugMode {
  bool on = false;
  bool IsDebugMode() override { return on; }
};

// Gives each test a throwaway tree under the temp folder, with "game/Data" for the archive and
// "dev" for loose files. The process id in the folder name keeps test processes running side by
// side apart, and SetUp removes leftovers before it creates the folders.
class ResourceFileIndexTest : public effect_test::EffectTest {
protected:
  void SetUp() override
  {
    EffectTest::SetUp();
    m_root = std::filesystem::temp_directory_path() / ("brenvik-fxindex-" + std::to_string(::getpid()));
    std::filesystem::remove_all(m_root);
    std::filesystem::create_directories(m_root / "game" / "Data");
    std::filesystem::create_directories(m_root / "dev");
  }
  void TearDown() override
  {
    std::filesystem::remove_all(m_root);
    EffectTest::TearDown();
  }
  void WriteArchive(const std::vector<std::string>& names)
  {
    std::vector<testsupport::writers::OQREntry> entries;
    // The content is a single byte because the lookup under test goes by file names.
    for (const std::string& name : names) entries.push_back({name, {'x'}, 1, ""});
    const std::vector<uint8_t> bytes = testsupport::writers::OQRArchive(2, entries);
    std::ofstream(m_root / "game" / "Data" / "3DData.red", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  void WriteDevelopment(const std::string& relative)
  {
    std::filesystem::create_directories((m_root / "dev" / relative).parent_path());
    std::ofstream(m_root / "dev" / relative) << "x";
  }
  std::unique_ptr<CResourceManager> Open(bool debug)
  {
    // The switch is set before the manager exists, so its constructor and Open both see the mode
    // of the case.
    m_debug.on = debug;
    auto manager = std::make_unique<CResourceManager>(nullptr, nullptr, nullptr, &m_debug);
    EXPECT_TRUE(manager->Open(platform::fs::FromNative((m_root / "game").string()),
                              platform::fs::FromNative((m_root / "dev").string())));
    return manager;
  }

  std::filesystem::path m_root;
  SwitchedDebugMode m_debug;
};

std::vector<std::string> Frames(const engine3d::particles::CEmitter& object)
{
  std::vector<std::string> names;
  for (const std::string& entry : object.textures) {
    // Empty slots are dropped, so this list shows the order of the frames but not their slot
    // numbers.
    if (!entry.empty()) names.push_back(entry);
  }
  return names;
}

TEST_F(ResourceFileIndexTest, FramesComeFromTheArchiveAndInDebugModeTheDevelopmentFolder)
{
  // Number 03 is left out of the archive on purpose. Without debug mode the run stops at that gap
  // and never reaches fire_04; in debug mode fire_03 from the development folder closes it, and
  // fire_04 follows from the archive.
  WriteArchive({"fx\\fire\\Fire_01.PNG", "fx\\fire\\fire_02.tga", "fx\\fire\\fire_04.png", "fx\\fire\\fire.3de"});
  WriteDevelopment("fx/fire/fire_03.bmp");
  const std::string text = common::ToSjis("オブジェクト \"A\" = {\r\nテクスチャ = \"fire\"\r\n}\r\n");
  struct Case {
    bool debug;
    std::vector<std::string> frames;
  } cases[] = {
      {false, {"fire", "fire_01", "fire_02"}},
      {true, {"fire", "fire_01", "fire_02", "fire_03", "fire_04"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.debug);
    const auto manager = Open(c.debug);
    const CResourceFileIndex files(*manager);
    CParticleEffect effect("fx\\fire", "fx\\fire\\fire.3de");
    ASSERT_TRUE(effect.Load(text.data(), text.size(), &files));
    ASSERT_EQ(effect.objects.size(), 1u);
    EXPECT_EQ(Frames(effect.objects[0]), c.frames);
    // The 3D library names a folder of its own, with or without its closing separator.
    engine3d::particles::CEmitter object;
    object.LoadTextureAnimation("FIRE", "FX\\Fire", &files);
    // Slot 2 holds frame 2, after the base name in slot 0. The lookup ignores case, but the frame
    // keeps the spelling of the caller, hence FIRE_02 for the stored fire_02.tga.
    EXPECT_EQ(object.textures[2], "FIRE_02");
  }
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
