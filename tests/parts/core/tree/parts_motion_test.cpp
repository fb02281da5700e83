// Parts motions: tables read from "Ｅ＿パーツモーション" with their frame checks and reports,
// the key of a time (single-precision interpolation, truncated channels, first and last
// rows held) and its application to a model, which marks nothing when nothing differs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parts/core/tree/parts_motion.h"
#include "tests/parts/core/parts_fixture.h"
#include "testsupport/parts/fake_definition_table.h"
#include "testsupport/reports/report_recorder.h"

namespace {

using namespace parts::core;
using parts_test::Sjis;

using testsupport::parts::FakeMotionReader;
using testsupport::parts::FakeTable;
using Row = testsupport::parts::FakeTable::Row;

// Turns fake tables of frame rows into motions and checks the keys they give and what reaches a
// model. A table is loaded directly or through a reader that names several; only then can KeyAt
// turn milliseconds and a frame rate into a key, or Apply write one to a model. Load failures are
// read from a recorder that is the shared log sink just for the duration of the load.
const std::vector<std::string> kColumns = {"Frame", "PosX", "Alpha", "MulColorR", "OriginType", "ReverseTB"};

FakeTable Frames(const std::vector<int32_t>& frames)
{
  std::vector<Row> rows;
  // Fills the Frame cell alone; the other columns exist but hold nothing, so their defaults apply.
  for (int32_t f : frames) rows.push_back({{"Frame", f}});
  return FakeTable(kColumns, rows);
}

TEST(PartsMotion, FramesMustStartAtZeroOrMoreAndRiseByOne)
{
  const struct {
    std::vector<int32_t> frames;
    bool loads;
    // The end is one past the last frame: 10, 11, 12 gives 13, and a table without rows gives 0
    // and 0.
    int32_t first, end;
    const char* report;
  } cases[] = {
      {{10, 11, 12}, true, 10, 13, nullptr},
      {{0}, true, 0, 1, nullptr},
      {{}, true, 0, 0, nullptr},
      {{10, 12}, false, 0, 0, "【パーツモーション】フレーム指定が不正です。フレームは１ずつ増やしてください。\n"},
      {{-1, 0}, false, 0, 0, "【パーツモーション】０フレーム以下の指定データがあります\n"},
      {{2, 1}, false, 0, 0, "【パーツモーション】フレーム指定が不正です。フレームは１ずつ増やしてください。\n"},
  };
  for (const auto& c : cases) {
    testsupport::reports::CReportRecorder reports;
    report::LogSinkCache() = &reports;
    FakeTable table = Frames(c.frames);
    CPartsMotion motion;
    const bool loaded = motion.Load(&table);
    // The sink is a shared pointer to a local recorder, so it is cleared before the recorder goes
    // out of scope.
    report::LogSinkCache() = nullptr;
    EXPECT_EQ(loaded, c.loads) << c.frames.size();
    if (c.loads) {
      EXPECT_EQ(motion.GetFirstFrame(), c.first);
      EXPECT_EQ(motion.GetEndFrame(), c.end);
      EXPECT_TRUE(reports.texts.empty());
    } else {
      EXPECT_EQ(reports.texts, std::vector<std::string>{Sjis(c.report)});
    }
  }
}

TEST(PartsMotion, TheNodeLoadsEachTableAndStopsAtTheFirstBadOne)
{
  FakeMotionReader reader;
  reader.tables.emplace_back("walk", Frames({0, 1}));
  // Jumps from 3 to 5, so this table fails and "late" after it is not loaded, though it is valid.
  reader.tables.emplace_back("bad", Frames({3, 5}));
  reader.tables.emplace_back("late", Frames({0}));
  PartsMotionMap motions;
  testsupport::reports::CReportRecorder reports;
  report::LogSinkCache() = &reports;
  EXPECT_FALSE(LoadPartsMotions(&reader, motions));
  report::LogSinkCache() = nullptr;
  // What was loaded before the failure stays in the map.
  EXPECT_EQ(motions.size(), 1u);
  EXPECT_EQ(motions.count("walk"), 1u);
  // The frame check reports first, then the loader adds the name of the table.
  ASSERT_EQ(reports.texts.size(), 2u);
  EXPECT_EQ(reports.texts[1], Sjis("【パーツモーション】読み込みに失敗しました bad\n"));

  FakeMotionReader none;
  // A missing node counts as nothing to load and succeeds, while a null reader fails; both leave
  // "walk" in the map for the checks below.
  none.hasNode = false;
  EXPECT_TRUE(LoadPartsMotions(&none, motions));
  EXPECT_FALSE(LoadPartsMotions(nullptr, motions));
  // A missing column keeps its default.
  EXPECT_EQ(motions["walk"].GetRows()[0].mulR, 255);
  // No table here has a scale column at all, whereas MulColorR above is a column with an empty
  // cell; both end at the default.
  EXPECT_EQ(motions["walk"].GetRows()[0].scaleX, 1.0f);
}

TEST(PartsMotion, TheKeyOfATimeInterpolatesInSinglePrecision)
{
  std::vector<Row> rows;
  for (int32_t f = 0; f < 30; ++f)
    rows.push_back({{"Frame", f},
                    {"PosX", static_cast<float>(f) * 2.0f},
                    {"Alpha", f == 16 ? 50 : (f == 2 ? 0 : 100)},
                    {"MulColorR", f == 1 ? 255 : 0},
                    {"OriginType", f},
                    {"ReverseTB", f % 2}});
  // Row 1 has alpha 255 and row 2 has 0, so halfway is 127.5, which shows truncation (127) rather
  // than rounding (128).
  rows[1]["Alpha"] = 255;
  FakeTable table(kColumns, rows);
  CPartsMotion motion;
  ASSERT_TRUE(motion.Load(&table));
  const struct {
    const char* what;
    int32_t ms, fps;
    float x;
    int32_t alpha, originMode;
  } cases[] = {
      {"1000 ms at 25 fps is row 25 exactly", 1000, 25, 50.0f, 100, 25},
      {"250 ms at 60 fps is just past row 15", 250, 60, 30.000002f, 99, 15},
      {"25 ms at 60 fps is halfway between rows 1 and 2", 25, 60, 3.0f, 127, 1},
      {"past the end keeps the last row", 100000, 60, 58.0f, 100, 29},
      {"before the first frame rows 0 and 1 still mix", -10, 60, -1.2f, -1, 0},
  };
  for (const auto& c : cases) {
    // The row position is ms x fps / 1000: 25 ms at 60 fps is 1.5, and -10 ms is -0.6, which
    // carries x back to -0.6 x 2 = -1.2.
    const SPartsMotionKey key = motion.KeyAt(c.ms, c.fps);
    // This comparison allows a few units in the last place, so x cannot tell 30.000002 from 30.
    // Alpha can: just past row 15 it mixes 100 with 50 and is cut to 99.
    EXPECT_FLOAT_EQ(key.x, c.x) << c.what;
    // An alpha of -1 in a case means it is not checked.
    if (c.alpha >= 0) {
      EXPECT_EQ(key.alpha, c.alpha) << c.what;
    }
    EXPECT_EQ(key.originMode, c.originMode) << c.what << ": taken from the first row";
  }
  EXPECT_EQ(motion.KeyAt(25, 60).mulR, 127);
  // Flags are not mixed: row 1 has 1 and row 2 has 0, and the first row's value is taken whole.
  EXPECT_EQ(motion.KeyAt(25, 60).reverseTB, 1);
}

TEST(PartsMotion, ApplyingWritesTheModelOnceAndASecondApplyMarksNothing)
{
  FakeTable table({"Frame", "PosX", "PosY", "Alpha", "AddColorG", "MulColorB", "ReverseLR", "AreaWidth", "AngleZ",
                   "TextureFilterType"},
                  {{{"Frame", 0},
                    {"PosX", 5.0f},
                    {"PosY", 6.0f},
                    {"Alpha", 300},
                    {"AddColorG", -4},
                    {"MulColorB", 9},
                    {"ReverseLR", 7},
                    {"AreaWidth", 40},
                    {"AngleZ", 90.0f},
                    {"TextureFilterType", 0}}});
  CPartsMotion motion;
  ASSERT_TRUE(motion.Load(&table));
  CGUIModel model(1280, 720);
  model.SetUserValue(3);
  // Cleared after the setup so that only Apply can set it.
  model.SetChanged(false);
  motion.Apply(model, 0, 30);
  const SModelData& d = model.Data();
  EXPECT_TRUE(model.IsChanged());
  EXPECT_EQ(d.x, 5.0f);
  EXPECT_EQ(d.y, 6.0f);
  EXPECT_EQ(d.alpha, 255) << "clamped";
  EXPECT_EQ(d.addColor[1], 0) << "clamped";
  EXPECT_EQ(d.mulColor[2], 9);
  // Any value but zero means flipped, here 7.
  EXPECT_TRUE(d.horizontalFlip);
  // The table has no ReverseTB column, so this stays at its default.
  EXPECT_FALSE(d.verticalFlip);
  EXPECT_EQ(d.area[2], 40);
  EXPECT_EQ(d.rotationZ, 90.0f);
  EXPECT_EQ(d.textureFiltering, 0);
  EXPECT_EQ(d.userValue, 3);
  EXPECT_TRUE(d.show) << "visibility is not the motion's";
  model.SetChanged(false);
  // The clamped values must compare equal too: 300 becomes 255 again, which the model already
  // holds.
  motion.Apply(model, 0, 30);
  EXPECT_FALSE(model.IsChanged());
  // A motion without rows does nothing.
  CPartsMotion empty;
  empty.Apply(model, 0, 30);
  EXPECT_FALSE(model.IsChanged());
}

}  // namespace
