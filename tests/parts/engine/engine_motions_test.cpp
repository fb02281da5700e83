// The engine's parts motions: read at start-up (a failing table stops the start-up with
// its text) and applied to parts of scene A, which are made when missing.
#include <gtest/gtest.h>

#include "parts/core/tree/part.h"
#include "tests/parts/engine/engine_fixture.h"
#include "testsupport/parts/fake_definition_table.h"

namespace {

using engine_test::EngineTest;
using testsupport::parts::FakeMotionReader;
using testsupport::parts::FakeTable;

class EngineMotions : public EngineTest {
protected:
  // An engine whose start-up reads the motions of `reader`.
  bool Start()
  {
    parts::engine::SEngineServices services;
    services.host = &host;
    services.makeFlatEngine = [] { return std::make_unique<engine_test::FakeFlatEngine>(); };
    services.loadMotions = [this](parts::core::PartsMotionMap& m) { return parts::core::LoadPartsMotions(&reader, m); };
    services.startActivities = [](parts::core::CActivityEngine&) { return true; };
    partsEngine.reset();
    partsEngine = std::make_unique<parts::engine::CGUIEngine>(std::move(services));
    m_services.constructionMaker = &partsEngine->GetConstructionMaker();
    m_services.flatEngine = &partsEngine->GetFlatEngine();
    m_services.controls = &partsEngine->GetControlServices();
    return Engine().Init(&main);
  }

  FakeMotionReader reader;
};

TEST_F(EngineMotions, MotionsOfTheDefinitionsMovePartsOfSceneA)
{
  std::vector<FakeTable::Row> rows;
  for (int32_t f = 10; f < 15; ++f) rows.push_back({{"Frame", f}, {"PosX", static_cast<float>(f)}, {"Alpha", 20 * f}});
  reader.tables.emplace_back("walk", FakeTable({"Frame", "PosX", "Alpha"}, rows));
  ASSERT_TRUE(Start());
  EXPECT_EQ(Engine().GetPartsMotionFirstFrame("walk"), 10);
  EXPECT_EQ(Engine().GetPartsMotionEndFrame("walk"), 15);
  EXPECT_EQ(Engine().GetPartsMotionFirstFrame("run"), 0);
  Engine().ApplyPartsMotion(9, "walk", 1100, 10);  // frame 11
  const parts::core::SModelData& d = Engine().GetSceneA().FindComponent(9)->GetModel().Data();
  EXPECT_EQ(d.x, 11.0f);
  EXPECT_EQ(d.alpha, 220);
  Engine().ApplyPartsMotion(9, "walk", 5000, 10);  // past the end: the last row, clamped
  EXPECT_EQ(d.x, 14.0f);
  EXPECT_EQ(d.alpha, 255);
}

TEST_F(EngineMotions, ABadTableStopsTheStartUpWithItsText)
{
  reader.tables.emplace_back("bad", FakeTable({"Frame"}, {{{"Frame", 3}}, {{"Frame", 5}}}));
  EXPECT_FALSE(Start());
  EXPECT_EQ(host.Messages(), std::vector<std::string>{"モーションデータの初期化に失敗しました"});
}

}  // namespace
