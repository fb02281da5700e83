/*
 * Turns definition tables into per-frame keys and writes the key for a given time into a part's
 * model. LoadPartsMotions walks the node's tables and has each CPartsMotion check and store its
 * rows. Later Apply asks KeyAt for the row, or blend of two neighbouring rows, at a time, and
 * ApplyKeyFrame copies it out. The two column lists drive both loading and blending, so a new
 * field needs an entry there plus its own line in ApplyKeyFrame.
 */
#include "parts/core/tree/parts_motion.h"

#include <algorithm>

#include "datafiles/definitions/reader_defaults.h"
#include "foundation/common/sjis.h"
#include "foundation/math/float_to_int.h"
#include "foundation/report/report.h"

namespace parts::core {

namespace {

struct SFloatColumn {
  const char* name;
  float SPartsMotionKey::*field;
};

// Columns marked not interpolated are modes and flags, where a value between two rows would have
// no meaning.
struct SIntColumn {
  const char* name;
  int32_t SPartsMotionKey::*field;
  bool interpolated;  // false: taken from the first row
};

constexpr SFloatColumn kFloatColumns[] = {
    {"PosX", &SPartsMotionKey::x},        {"PosY", &SPartsMotionKey::y},        {"ScaleX", &SPartsMotionKey::scaleX},
    {"ScaleY", &SPartsMotionKey::scaleY}, {"AngleX", &SPartsMotionKey::angleX}, {"AngleY", &SPartsMotionKey::angleY},
    {"AngleZ", &SPartsMotionKey::angleZ},
};

constexpr SIntColumn kIntColumns[] = {
    {"AreaX", &SPartsMotionKey::areaX, true},
    {"AreaY", &SPartsMotionKey::areaY, true},
    {"AreaWidth", &SPartsMotionKey::areaWidth, true},
    {"AreaHeight", &SPartsMotionKey::areaHeight, true},
    {"OriginX", &SPartsMotionKey::originX, true},
    {"OriginY", &SPartsMotionKey::originY, true},
    {"OriginType", &SPartsMotionKey::originMode, false},
    {"ReverseTB", &SPartsMotionKey::reverseTB, false},
    {"ReverseLR", &SPartsMotionKey::reverseLR, false},
    {"MulColorR", &SPartsMotionKey::mulR, true},
    {"MulColorG", &SPartsMotionKey::mulG, true},
    {"MulColorB", &SPartsMotionKey::mulB, true},
    {"AddColorR", &SPartsMotionKey::addR, true},
    {"AddColorG", &SPartsMotionKey::addG, true},
    {"AddColorB", &SPartsMotionKey::addB, true},
    {"DrawFilterType", &SPartsMotionKey::drawFilter, false},
    {"TextureFilterType", &SPartsMotionKey::textureFilter, false},
    {"Alpha", &SPartsMotionKey::alpha, true},
};

// The literals are UTF-8 here and are converted to Shift-JIS before printing.
void Report(const char* utf8Message) { DebugPrint((std::string(common::SJIS(utf8Message)) + "\n").c_str()); }

}  // namespace

SPartsMotionKey InterpolateKeyFrame(const SPartsMotionKey& a, const SPartsMotionKey& b, float s)
{
  // Starting from a copy of a is what gives the columns skipped below their value.
  SPartsMotionKey key = a;
  for (const SFloatColumn& c : kFloatColumns) key.*c.field = (b.*c.field - a.*c.field) * s + a.*c.field;
  for (const SIntColumn& c : kIntColumns) {
    if (!c.interpolated) continue;
    const float from = static_cast<float>(a.*c.field);
    // The fraction is dropped, not rounded: alpha going from 255 to 0 at s = 0.5 gives 127.5,
    // stored as 127.
    key.*c.field = math::TruncateSaturating((static_cast<float>(b.*c.field) - from) * s + from);
  }
  return key;
}

void ApplyKeyFrame(const SPartsMotionKey& key, CGUIModel& model)
{
  model.Set(&SModelData::x, key.x);
  model.Set(&SModelData::y, key.y);
  model.Set(&SModelData::originX, key.originX);
  model.Set(&SModelData::originY, key.originY);
  model.Set(&SModelData::originMode, key.originMode);
  model.SetAlpha(key.alpha);
  model.SetAddColor(key.addR, key.addG, key.addB);
  model.SetMulColor(key.mulR, key.mulG, key.mulB);
  model.Set(&SModelData::drawFilter, key.drawFilter);
  model.Set(&SModelData::textureFiltering, key.textureFilter);
  model.Set(&SModelData::magnificationX, key.scaleX);
  model.Set(&SModelData::magnificationY, key.scaleY);
  model.Set(&SModelData::rotationX, key.angleX);
  model.Set(&SModelData::rotationY, key.angleY);
  model.Set(&SModelData::rotationZ, key.angleZ);
  model.SetDisplayArea(key.areaX, key.areaY, key.areaWidth, key.areaHeight);
  // Any nonzero table value counts as a flip.
  model.Set(&SModelData::verticalFlip, key.reverseTB != 0);
  model.Set(&SModelData::horizontalFlip, key.reverseLR != 0);
}

bool CPartsMotion::Load(IEXTableReader* table)
{
  // Old rows go before any check, so a failed load leaves the motion without rows instead of with
  // its previous ones.
  m_firstFrame = 0;
  m_rows.clear();
  const int rowCount = table ? table->GetRowCount() : 0;
  if (rowCount <= 0) return true;
  // Column positions once per table; a missing column keeps the row's default.
  const int frameColumn = table->FindColumn("Frame");
  int floatColumns[std::size(kFloatColumns)];
  int intColumns[std::size(kIntColumns)];
  for (size_t i = 0; i < std::size(kFloatColumns); ++i) floatColumns[i] = table->FindColumn(kFloatColumns[i].name);
  for (size_t i = 0; i < std::size(kIntColumns); ++i) intColumns[i] = table->FindColumn(kIntColumns[i].name);
  std::vector<SPartsMotionKey> rows;
  for (int row = 0; row < rowCount; ++row) {
    // A missing Frame column yields -1 and so fails at the first row, unlike the other columns,
    // which may be absent.
    const int32_t frame = frameColumn < 0 ? -1 : table->GetInt(row, frameColumn, -1);
    if (frame < 0) {
      Report("【パーツモーション】０フレーム以下の指定データがあります");
      return false;
    }
    if (row == 0) m_firstFrame = frame;
    // Rows must run without gaps or repeats because KeyAt finds a row by subtracting the first
    // frame: if row 0 says 5, row 2 must say 7. The sum is 64-bit so a first frame near the int32
    // limit cannot overflow.
    if (static_cast<int64_t>(frame) != static_cast<int64_t>(m_firstFrame) + row) {
      Report("【パーツモーション】フレーム指定が不正です。フレームは１ずつ増やしてください。");
      return false;
    }
    SPartsMotionKey key;
    for (size_t i = 0; i < std::size(kFloatColumns); ++i) {
      // v still holds the key's default here, which is also handed to the reader as the fallback.
      float& v = key.*kFloatColumns[i].field;
      if (floatColumns[i] >= 0) v = table->GetFloat(row, floatColumns[i], v);
    }
    for (size_t i = 0; i < std::size(kIntColumns); ++i) {
      int32_t& v = key.*kIntColumns[i].field;
      if (intColumns[i] >= 0) v = table->GetInt(row, intColumns[i], v);
    }
    rows.push_back(key);
  }
  // Rows are stored only once the whole table has passed.
  m_rows = std::move(rows);
  return true;
}

SPartsMotionKey CPartsMotion::KeyAt(int32_t timeMs, int32_t framesPerSecond) const
{
  if (m_rows.empty()) return {};
  // Time becomes a frame position: 125 ms at 20 frames per second is 125 / 50 = 2.5, so whole is 2
  // and fraction 0.5. With a first frame of 1, that blends rows 1 and 2 halfway.
  const float position = static_cast<float>(timeMs) / (1000.0f / static_cast<float>(framesPerSecond));
  const int32_t whole = math::TruncateSaturating(position);
  const float fraction = position - static_cast<float>(whole);
  const int64_t last = static_cast<int64_t>(m_rows.size()) - 1;
  // The index is clamped to the stored rows, with the subtraction in 64 bits because whole may lie
  // at either int32 limit.
  const auto i = static_cast<size_t>(std::max<int64_t>(std::min<int64_t>(int64_t{whole} - m_firstFrame, last), 0));
  // The last row has no successor to blend with, so times past the end return it unchanged.
  if (fraction != 0.0f && static_cast<int64_t>(i) + 1 <= last)
    return InterpolateKeyFrame(m_rows[i], m_rows[i + 1], fraction);
  return m_rows[i];
}

void CPartsMotion::Apply(CGUIModel& model, int32_t timeMs, int32_t framesPerSecond) const
{
  // The check matters because KeyAt returns a default key for an empty motion, and writing that
  // would reset the part's position, scale and colours.
  if (!m_rows.empty()) ApplyKeyFrame(KeyAt(timeMs, framesPerSecond), model);
}

bool LoadPartsMotions(IEXTreeReader* reader, PartsMotionMap& motions)
{
  if (!reader) return false;
  const exfile::CEXTreeReader node(reader->GetTree(common::SJIS("Ｅ＿パーツモーション")));
  if (!node.Get()) return true;
  const int count = node.Get()->GetDefineCount();
  for (int i = 0; i < count; ++i) {
    const std::string name = node.GetDefineName(i);
    CPartsMotion motion;
    // A null table counts as a successful load, so its name still gets an entry, one without rows.
    if (!motion.Load(node.Get()->GetTable(name.c_str()))) {
      DebugPrint((common::SJIS("【パーツモーション】読み込みに失敗しました ") + name + "\n").c_str());
      return false;
    }
    // Reached only after a successful load, so a failing table leaves an existing entry of its
    // name untouched. Entries whose names are not in the node stay too.
    motions[name] = std::move(motion);
  }
  return true;
}

}  // namespace parts::core
