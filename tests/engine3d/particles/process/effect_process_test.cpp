// A program edits a particle effect: it loads the effect into an instance of a 3D layer's
// scene, plays it, changes a property and saves the effect elsewhere; the saved text is the
// loaded one with that property's line changed, and a view of the edited effect rebuilds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine3d/core/engine_model_loaders.h"
#include "engine3d/core/instance_jobs.h"
#include "engine3d/library/instance_resources.h"
#include "engine3d/particles/particle_effect_view.h"
#include "tests/engine3d/data/resource_fixture.h"
#include "tests/engine3d/library/torvin_fixture.h"

namespace {

using torvin_test::Float;
using torvin_test::Int;
using torvin_test::Text;

std::string ReadFile(const std::filesystem::path& path)
{
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class EffectProcessTest : public engine3d_data_test::ResourceTest {};

TEST_F(EffectProcessTest, AProgramPlaysEditsAndSavesAnEffect)
{
  // The effect in the archive: one default object, as the writer lays it out.
  const std::filesystem::path original = m_root / "original.3de", saved = m_root / "saved.3de";
  {
    engine3d::particles::CParticleEffect written("fx\\spark", original.string());
    ASSERT_TRUE(written.AddObject(0));
    ASSERT_TRUE(written.Save(original.string()));
  }
  const std::string text = ReadFile(original);
  ASSERT_FALSE(text.empty());
  WriteArchive({{"fx\\spark\\spark.3de", std::vector<uint8_t>(text.begin(), text.end())}});
  engine3d::data::CResourceManager& resources = Open(false);
  resources.SetModelLoaders(&engine3d::core::EngineModelLoaders());
  engine3d::core::CInstanceJobs jobs(&resources);
  torvin_test::CTorvinRig rig(&jobs);
  const int32_t scene = rig.Scene();

  torvin_test::TorvinProgram p;
  const int32_t instance = p.Call(4, {Int(scene)});
  p.Call(12, {Int(scene), Int(0), Int(8)});  // a particle effect
  const int32_t loaded = p.Call(6, {Int(scene), Int(0), Text("fx\\spark")});
  p.Call(51, {Int(scene), Int(0), Int(2)});  // play, looping
  p.Call(52, {Int(scene), Int(0), Float(3)});
  const int32_t edited = p.Call(249, {Int(11), Int(scene), Int(0), Int(0), Int(0), Int(40)});  // count
  const int32_t wrote = p.Call(135, {Int(scene), Int(0), Text(saved.string())});
  testsupport::fakes::MachineRunner run;
  ASSERT_TRUE(p.Run(run));
  EXPECT_EQ(p.IntAt(instance), 0);
  EXPECT_TRUE(p.BoolAt(loaded));
  EXPECT_TRUE(p.BoolAt(edited));
  EXPECT_TRUE(p.BoolAt(wrote));

  std::string expected = text;
  const std::string from = common::ToSjis("\t個数 = 1\r\n"), to = common::ToSjis("\t個数 = 40\r\n");
  ASSERT_NE(expected.find(from), std::string::npos);
  expected.replace(expected.find(from), from.size(), to);
  EXPECT_EQ(ReadFile(saved), expected);

  // The instance plays the edited definition: a view built before the edit is stale, a new
  // one has the edited count of particles, alive at the played frame.
  engine3d::geometry::CInstance& held = rig.Instance(scene, 0);
  const engine3d::particles::CParticleEffect* effect = engine3d::library::ParticleEffect(held);
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(held.motionState.mode, 2);
  engine3d::particles::CParticleEffectView view;
  ASSERT_TRUE(view.Build(*effect, nullptr));
  ASSERT_TRUE(view.BuildDrawObjects(rig.graph));
  EXPECT_EQ(view.GetParticleCount(), 40u);
  EXPECT_EQ(view.GetChangeCount(), effect->changeCount);
  ASSERT_TRUE(view.Update(held, {0, 0, -10}, {0, 1, 0}, {1, 0, 0}, {}, {}, 16, rig.graph));
  EXPECT_TRUE(view.GetParticle(0).IsAlive());
}

}  // namespace
