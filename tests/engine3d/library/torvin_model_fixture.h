#pragma once
// Real models for the "TorvinEngine" library's tests: a development folder with a two-bone
// model of two meshes on two materials (one marked "(alpha)") and a floor the model's
// definitions mark as ground, a motion, a light parameter file, loaded by the instances'
// real jobs on the resource manager.
#include <memory>
#include <vector>

#include "engine3d/core/engine_model_loaders.h"
#include "engine3d/core/instance_jobs.h"
#include "engine3d/data/game_texture.h"
#include "tests/engine3d/data/resource_fixture.h"
#include "tests/engine3d/library/torvin_fixture.h"
#include "testsupport/writers/litp_writer.h"
#include "testsupport/writers/mot_writer.h"
#include "testsupport/writers/pol_writer.h"

namespace torvin_test {

namespace tw = testsupport::writers;

// File units: the reader scales by 0.0254, so 39.37008 units are one metre.
inline constexpr float kMetre = 39.37008f;

inline tw::PolObject Triangle(const char* name, int32_t material, const float (&corners)[3][3])
{
  tw::PolObject o;
  o.name = name;
  o.material = material;
  for (const auto& c : corners) o.vertices.push_back({c[0], c[1], c[2], {{10, 1.0f}}});
  o.uvA = {0, 0, 1, 0, 0, 1};
  tw::PolFace f;
  for (int k = 0; k < 3; ++k) f.uv[0][k] = k;
  o.faces = {f};
  return o;
}

// "body" on "skin", "cape(alpha)" on "cloth", "floor" (one metre up, two metres wide) on
// "skin"; bones "root" and "arm".
inline tw::PolModel HeroPol()
{
  tw::PolModel m;
  m.materials = {{"skin", false, {}, {}}, {"cloth", false, {}, {}}};
  const float m2 = 2 * kMetre;
  m.objects = {Triangle("body", 0, {{0, 0, 0}, {kMetre, 0, 0}, {0, kMetre, 0}}),
               Triangle("cape(alpha)", 1, {{0, 0, kMetre}, {kMetre, 0, kMetre}, {0, kMetre, kMetre}}),
               Triangle("floor", 0, {{0, kMetre, 0}, {m2, kMetre, 0}, {0, kMetre, m2}})};
  m.bones.push_back({"root", 10, 0xFFFFFFFFu, {}, {1, 0, 0, 0}});
  m.bones.push_back({"arm", 11, 10, {}, {1, 0, 0, 0}});
  return m;
}

class TorvinModelTest : public engine3d_data_test::ResourceTest {
protected:
  void SetUp() override
  {
    ResourceTest::SetUp();
    WriteDevelopment("chara/hero/hero.pol", tw::WritePol(HeroPol()));
    WriteDevelopment("chara/hero/walk.mot", tw::WriteMot(tw::ChainMot(2, 30, 5.0f)));
    WriteDevelopment("chara/hero/hero.txtex",
                     engine3d_data_test::TextBytes(common::ToSjis("メッシュ追加データ *floor **高さ当たり判定 = 1\n")));
    WriteDevelopment("light.litp", tw::LitpFile(0, std::vector<float>(41, 0.5f)));
    Open(true).SetModelLoaders(&engine3d::core::EngineModelLoaders());
    m_jobs = std::make_unique<engine3d::core::CInstanceJobs>(m_manager.get());
    m_rig = std::make_unique<CTorvinRig>(m_jobs.get());
  }
  void TearDown() override
  {
    m_rig.reset();
    m_jobs.reset();
    ResourceTest::TearDown();
  }

  // A scene of one instance of the type, loaded with the name; the instance.
  engine3d::geometry::CInstance& Loaded(int type, const std::string& name)
  {
    const int32_t plugin = m_rig->Scene(1);
    engine3d::geometry::CInstance& instance = m_rig->Instance(plugin, 0);
    instance.type = type;
    EXPECT_TRUE(m_rig->List(plugin).Loader().LoadByName(instance, name)) << name;
    return instance;
  }

  std::unique_ptr<engine3d::core::CInstanceJobs> m_jobs;
  std::unique_ptr<CTorvinRig> m_rig;
};

}  // namespace torvin_test
