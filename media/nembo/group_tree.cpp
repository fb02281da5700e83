/*
 * Answers questions about volume groups by looking them up at each call; nothing read from the
 * definitions is cached. The three group queries first ask HasGroupTable, then either read cells
 * through FindCell or fall back to the older sources, so both schemes must be kept in step when
 * one changes. The internal volumes are single named values and skip that choice. The owner sets
 * the reader and the start-up volumes beforehand; without them the queries still answer with fixed
 * fallbacks.
 */
#include "media/nembo/group_tree.h"

#include "contracts/definitions/exreader.h"
#include "contracts/startup/ini_interfaces.h"
#include "foundation/common/sjis.h"
#include "services/startup/ini_file.h"

namespace nembo {

namespace {

const char* GroupTableName() { return common::SJIS("Ｅ＿サウンドグループ設定"); }
const char* DefaultVolumeColumn() { return common::SJIS("デフォルトボリューム"); }
const char* VoiceGroupColumn() { return common::SJIS("対応音声グループ番号"); }
const char* ParentTableName() { return common::SJIS("Ｅ＿ＳＥボリューム計算"); }
const char* ParentColumn() { return common::SJIS("親サウンドグループ番号"); }

// The groups up to this one hang from the master group; voice groups hang from it.
constexpr int kVoiceGroup = 5;
// Parent of the groups above kVoiceGroup whose row names no voice group.
constexpr int kOtherGroup = 3;

// The cell of a group's row in a named column, or absent.
bool FindCell(IEXTableReader* table, int group, const char* column, int& row, int& col)
{
  // Both lookups run and overwrite row and col even when one fails, so callers may use them only
  // after a true result. Exists is asked last because it needs two valid indexes.
  row = table->FindRowByInt(group);
  col = table->FindColumn(column);
  return row >= 0 && col >= 0 && table->Exists(row, col);
}

}  // namespace

SStartupVolumes StartupVolumesOf(IKorv40Ini* ini)
{
  SStartupVolumes out;
  // The cast gives null for a null ini as well, so the one check below covers both cases.
  auto* file = dynamic_cast<startup::CIniFile*>(ini);
  if (!file) return out;
  out.present = true;
  for (const startup::CVolumeInfo& info : file->GetVolumeInfo()) out.volumes.push_back(info.value);
  out.defaultRate = file->GetDefaultVolumeRate();
  return out;
}

void CGroupTree::SetReader(IEXReader* reader)
{
  // The new reader is referenced before the old one is released, so setting the same reader again
  // cannot drop its last reference in between.
  if (reader) reader->AddRef();
  if (m_reader) m_reader->Release();
  m_reader = reader;
}

bool CGroupTree::HasGroupTable() { return m_reader && m_reader->Exists(GroupTableName()); }

IEXTableReader* CGroupTree::GroupTable() { return m_reader ? m_reader->GetTable(GroupTableName()) : nullptr; }

// Groups are numbered from 0 without gaps: counting stops at the first number that has no default
// volume cell. With rows 0, 1, 2 and 4 the count is 3 and group 4 is not counted.
int CGroupTree::GetGroupCount()
{
  if (HasGroupTable()) {
    IEXTableReader* table = GroupTable();
    if (!table) return 0;
    int count = 0;
    int row = 0;
    int col = 0;
    while (FindCell(table, count, DefaultVolumeColumn(), row, col)) ++count;
    return count;
  }
  return m_startup.present ? static_cast<int>(m_startup.volumes.size()) : 0;
}

// With a group table, groups 0 to 5 answer 0, so group 0 names itself. A higher group answers 5
// when its voice cell holds 0 or more, otherwise 3: group 7 with cell value 2 gives 5, with -1 or
// no cell 3. The older parent table gives the parent directly, and -1 when the group has no entry.
int CGroupTree::GetParentGroup(int group)
{
  if (!m_reader) return -1;
  if (HasGroupTable()) {
    if (group <= kVoiceGroup) return 0;
    IEXTableReader* table = GroupTable();
    if (!table) return kVoiceGroup;
    int row = 0;
    int col = 0;
    const int voice = FindCell(table, group, VoiceGroupColumn(), row, col) ? table->GetInt(row, col, -1) : -1;
    return voice >= 0 ? kVoiceGroup : kOtherGroup;
  }
  IEXTableReader* parents = m_reader->GetTable(ParentTableName());
  if (!parents) return 0;
  int row = 0;
  int col = 0;
  return FindCell(parents, group, ParentColumn(), row, col) ? parents->GetInt(row, col, -1) : -1;
}

// Kind 0 is fixed at full volume and needs no reader. Kinds 1 and 2 fall back to 0.5; any other
// kind is read as voice and falls back to 1.0.
float CGroupTree::GetInternalVolume(int kind)
{
  if (kind == 0) return 1.0f;
  const char* name = nullptr;
  float fallback = 1.0f;
  if (kind == 1) {
    name = common::SJIS("Ｅ＿サウンド＿内部ボリューム＿ＢＧＭ");
    fallback = 0.5f;
  } else if (kind == 2) {
    name = common::SJIS("Ｅ＿サウンド＿内部ボリューム＿効果音");
    fallback = 0.5f;
  } else {
    name = common::SJIS("Ｅ＿サウンド＿内部ボリューム＿音声");
  }
  if (!m_reader || !m_reader->Exists(name)) return fallback;
  return m_reader->GetFloat(name, fallback);
}

// A group without a cell gets 0.8, but a table that exists and cannot be fetched gives silence.
float CGroupTree::GetDefaultVolume(int group)
{
  if (HasGroupTable()) {
    IEXTableReader* table = GroupTable();
    if (!table) return 0.0f;
    int row = 0;
    int col = 0;
    return FindCell(table, group, DefaultVolumeColumn(), row, col) ? table->GetFloat(row, col, 0.8f) : 0.8f;
  }
  if (!m_startup.present) return 0.8f;
  // The range check comes before the index. An entry of 70 gives 0.7; an entry of -1 or a group
  // outside the list takes defaultRate, so 100 gives 1.0.
  const bool given = group >= 0 && group < static_cast<int>(m_startup.volumes.size()) && m_startup.volumes[group] != -1;
  return static_cast<float>(given ? m_startup.volumes[group] : m_startup.defaultRate) * 0.01f;
}

// The newer name holds a factor and wins when both exist; the older one holds a whole percentage,
// so it is scaled: 50 becomes 0.5.
float CGroupTree::GetMovieVolume()
{
  if (!m_reader) return 0.5f;
  const char* name = common::SJIS("Ｅ＿サウンド＿内部ボリューム＿ムービー");
  if (m_reader->Exists(name)) return m_reader->GetFloat(name, 0.5f);
  const char* oldName = common::SJIS("Ｅ＿ムービー内部ボリューム率");
  if (m_reader->Exists(oldName)) return static_cast<float>(m_reader->GetInt(oldName, 50)) * 0.01f;
  return 0.5f;
}

}  // namespace nembo
