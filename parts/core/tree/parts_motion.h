#pragma once
// Parts motions: named key-frame tables read from the main definitions' node
// "Ｅ＿パーツモーション", one row per frame, that drive a part's position, scale, rotation,
// display area, origin, flips, colours, filters and alpha. Applying a motion at a time is
// a pure function of that time: the key for the frame position (rows interpolated in
// single precision) is written into the part's model, each value only when it differs.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "contracts/definitions/exreader.h"
#include "parts/core/tree/part_model.h"

namespace parts::core {

// One row, with the defaults of a missing column.
struct SPartsMotionKey {
  float x = 0.0f, y = 0.0f;
  float scaleX = 1.0f, scaleY = 1.0f;
  float angleX = 0.0f, angleY = 0.0f, angleZ = 0.0f;
  int32_t areaX = 0, areaY = 0, areaWidth = 0, areaHeight = 0;
  int32_t originX = 0, originY = 0;
  int32_t originMode = 1;
  int32_t reverseTB = 0, reverseLR = 0;
  int32_t mulR = 255, mulG = 255, mulB = 255;
  int32_t addR = 0, addG = 0, addB = 0;
  int32_t drawFilter = 0;
  int32_t textureFilter = 1;
  int32_t alpha = 255;
};

// Floats as (b - a) * s + a; the numeric ints truncated from the same in single precision;
// origin mode, flips and both filters from a.
SPartsMotionKey InterpolateKeyFrame(const SPartsMotionKey& a, const SPartsMotionKey& b, float s);
// Writes the key into the model, each value only when it differs (alpha and colours
// clamped to 0..255); the model is marked changed when anything changed.
void ApplyKeyFrame(const SPartsMotionKey& key, CGUIModel& model);

class CPartsMotion {
public:
  // Rows from a table (none without one). A row's "Frame" must be 0 or more and the first
  // frame plus the row's index; otherwise the load fails after its report line.
  bool Load(IEXTableReader* table);
  // The key for `timeMs` at `framesPerSecond` written into the model; nothing for a
  // motion without rows.
  void Apply(CGUIModel& model, int32_t timeMs, int32_t framesPerSecond) const;
  SPartsMotionKey KeyAt(int32_t timeMs, int32_t framesPerSecond) const;

  int32_t GetFirstFrame() const { return m_firstFrame; }
  int32_t GetEndFrame() const { return m_firstFrame + static_cast<int32_t>(m_rows.size()); }
  const std::vector<SPartsMotionKey>& GetRows() const { return m_rows; }

private:
  int32_t m_firstFrame = 0;
  std::vector<SPartsMotionKey> m_rows;
};

using PartsMotionMap = std::map<std::string, CPartsMotion>;

// Every table of the node "Ｅ＿パーツモーション" under its definition name, replacing an
// entry of the same name. True when the node is missing; false without a reader and after
// the first table that fails to load ("【パーツモーション】読み込みに失敗しました " and its
// name are reported), the tables before it kept.
bool LoadPartsMotions(IEXTreeReader* reader, PartsMotionMap& motions);

}  // namespace parts::core
