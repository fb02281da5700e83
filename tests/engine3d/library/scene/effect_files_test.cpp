// An instance's particle effect written to its file or another path, and its frame range.
#include "engine3d/library/effect_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

using engine3d::geometry::CInstance;
using engine3d::particles::CParticleEffect;

// Gives each test an instance holding an effect named spark, whose file path lies in a temporary
// folder. Nothing is written there until a test saves, and the folder goes away with the fixture.
struct Fixture {
  Fixture()
  {
    // The process number keeps test runs going on at the same time out of each other's folder.
    dir = std::filesystem::temp_directory_path() / ("effect_files_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    effect = new CParticleEffect("spark", (dir / "spark.3de").string());
    instance = new CInstance(nullptr, nullptr);
    instance->particleEffect = effect;  // the instance's reference
  }
  ~Fixture()
  {
    // Gives up the instance, and with it the effect reference handed over in the constructor, so
    // the effect is not released separately.
    instance->Release();
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
  CParticleEffect* effect;
  CInstance* instance;
};

std::string Read(const std::filesystem::path& p)
{
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(EffectFiles, SaveWritesTheEffectsOwnFileAndSaveAsMovesIt)
{
  Fixture f;
  // Adds an object so that the saved text has an Object entry to look for.
  ASSERT_TRUE(f.effect->AddObject(0));
  ASSERT_TRUE(engine3d::library::SaveHeldEffect(*f.instance));
  const std::string text = Read(f.dir / "spark.3de");
  EXPECT_NE(text.find("Object"), std::string::npos);

  const std::string other = (f.dir / "other.3de").string();
  ASSERT_TRUE(engine3d::library::SaveHeldEffectAs(*f.instance, other));
  // The effect now points at the new file, so a later plain save would go there.
  EXPECT_EQ(f.effect->path, other);
  EXPECT_EQ(Read(other), text);
}

TEST(EffectFiles, FailedWritesKeepThePathAndEmptyNamesAreNotSaved)
{
  Fixture f;
  const std::string before = f.effect->path;
  // A folder that cannot be made (a file stands in its place), and a folder as the target.
  std::ofstream(f.dir / "blocker") << "x";
  EXPECT_FALSE(engine3d::library::SaveHeldEffectAs(*f.instance, (f.dir / "blocker" / "sub.3de").string()));
  EXPECT_FALSE(engine3d::library::SaveHeldEffectAs(*f.instance, f.dir.string()));
  EXPECT_EQ(f.effect->path, before);

  f.effect->name.clear();
  EXPECT_FALSE(engine3d::library::SaveHeldEffect(*f.instance));
  // The effect's own file was never there: neither the failed saves elsewhere nor the refused one
  // created it.
  EXPECT_FALSE(std::filesystem::exists(before));
}

TEST(EffectFiles, FrameRangeOfNoObjectsIsZeroAndNoEffectWritesNothing)
{
  Fixture f;
  // Start values other than zero, so the zeros must come from the call.
  int32_t first = 7, last = 7;
  ASSERT_TRUE(engine3d::library::GetHeldEffectFrameRange(*f.instance, first, last));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 0);

  // An instance without an effect: every call fails, and the range variables keep their 7.
  CInstance* plain = new CInstance(nullptr, nullptr);
  first = last = 7;
  EXPECT_FALSE(engine3d::library::GetHeldEffectFrameRange(*plain, first, last));
  EXPECT_FALSE(engine3d::library::SaveHeldEffect(*plain));
  EXPECT_FALSE(engine3d::library::SaveHeldEffectAs(*plain, (f.dir / "x.3de").string()));
  EXPECT_EQ(first, 7);
  plain->Release();
}

}  // namespace
