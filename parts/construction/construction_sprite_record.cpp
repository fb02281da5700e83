// The construction sprite in the parts save data and in definition text.
#include "foundation/common/sjis.h"
#include "foundation/common/string_wrapper.h"
#include "parts/construction/construction_sprite.h"
#include "parts/construction/step_record.h"
#include "parts/sprites/dump_text.h"

namespace parts::construction {

// Count, steps, then the four area values: Load reads them back in exactly this order.
bool CConstructionSprite::Save(fileimage::CFileImageMaker& out) const
{
  out.WriteInt(GetProcessCount());
  for (const CConstructionProcess& step : m_list.steps) WriteStepRecord(out, step);
  out.WriteInt(m_area.x);
  out.WriteInt(m_area.y);
  out.WriteInt(m_area.width);
  out.WriteInt(m_area.height);
  return true;
}

// The record: docs/save-format.md, "Construction sprite".
bool CConstructionSprite::Load(int32_t, fileimage::CFileImageAnalyser& in)
{
  // Read into fresh values: a damaged record leaves the sprite as it was.
  int32_t count = 0;
  if (!in.ReadInt(count)) return false;
  CConstructionProcessList list;
  // A count of zero or less reads no steps; Build then returns at once and the present picture
  // stays.
  for (int32_t i = 0; i < count; ++i) {
    CConstructionProcess step;
    if (!ReadStepRecord(in, step)) return false;
    list.steps.push_back(std::move(step));
  }
  sprites::SArea area;
  if (!in.ReadInt(area.x) || !in.ReadInt(area.y) || !in.ReadInt(area.width) || !in.ReadInt(area.height)) return false;
  // Everything has been read by now. Build's answer is dropped on purpose of the flow here: a step
  // that cannot be drawn does not reject the record.
  m_list = std::move(list);
  Build();
  // A negative stored value is ignored and the old area kept; otherwise this marks the sprite even
  // when Build had nothing to do.
  SetSurfaceArea(area.x, area.y, area.width, area.height);
  return true;
}

bool CConstructionSprite::Dump(const std::string& prefix, std::string& text) const
{
  sprites::AppendDumpLine(text, prefix, common::SJIS("手順リスト"));
  for (size_t i = 0; i < m_list.steps.size(); ++i) {
    // Numbered from 1 for the reader. LoadEX walks the nodes by position and never parses the
    // number.
    sprites::AppendDumpLine(text, prefix, "*\t" + std::string(common::SJIS("手順")) + std::to_string(i + 1));
    if (!m_list.steps[i].Dump(prefix + "*\t*\t", text)) return false;
  }
  sprites::AppendDumpLine(text, prefix,
                          std::string(common::SJIS("サーフェイスエリア = ")) + sprites::FormatArea(m_area));
  return true;
}

bool CConstructionSprite::LoadEX(int32_t, IEXTreeReader* node)
{
  ClearProcess();
  // The key has to match the one Dump writes. A null node or an absent list leaves no steps.
  if (IEXTreeReader* steps = node ? node->GetTree(common::SJIS("手順リスト")) : nullptr) {
    const int count = steps->GetNodeCount();
    for (int i = 0; i < count; ++i) {
      common::CStringWrapper name;
      if (!steps->GetNodeName(&name, i)) return false;
      CConstructionProcess step;
      if (!step.LoadEX(steps->GetTree(name.Str().c_str()))) return false;
      m_list.steps.push_back(std::move(step));
    }
  }
  Build();
  bool found = false;
  const sprites::SArea area = sprites::ReadArea(node, common::SJIS("サーフェイスエリア"), &found);
  // An absent area resets to the default, whereas one such as [0, 0, 100, -1] is present but
  // refused.
  if (!found) {
    m_area = {};
  } else if (area.x >= 0 && area.y >= 0 && area.width >= 0 && area.height >= 0) {
    m_area = area;
  } else {
    return true;  // a negative element keeps the area and the mark
  }
  m_updated = true;
  return true;
}

}  // namespace parts::construction
