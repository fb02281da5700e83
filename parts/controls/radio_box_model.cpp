/*
 * Keeps the ordered member list of a radio-button group and moves it to and from a binary record
 * and definition text. Both loads empty the list first and then go through AddNumber, so the rule
 * against repeats holds for stored data too. Changes to the list mark the model changed, while
 * saving and dumping leave it untouched.
 */
#include "parts/controls/radio_box_model.h"

#include <algorithm>

#include "foundation/common/sjis.h"
#include "foundation/common/string_wrapper.h"
#include "parts/sprites/dump_text.h"

namespace parts::controls {

bool CGUIRadioButtonBoxModel::Contains(int32_t number) const
{
  return std::find(m_numbers.begin(), m_numbers.end(), number) != m_numbers.end();
}

void CGUIRadioButtonBoxModel::AddNumber(int32_t number)
{
  // Removing first keeps the list free of repeats: adding 5 to the list 5, 7 gives 7, 5.
  RemoveNumber(number);
  m_numbers.push_back(number);
  SetChanged(true);
}

bool CGUIRadioButtonBoxModel::RemoveNumber(int32_t number)
{
  const auto it = std::find(m_numbers.begin(), m_numbers.end(), number);
  if (it == m_numbers.end()) return false;
  m_numbers.erase(it);
  SetChanged(true);
  return true;
}

void CGUIRadioButtonBoxModel::Clear()
{
  if (m_numbers.empty()) return;
  m_numbers.clear();
  SetChanged(true);
}

void CGUIRadioButtonBoxModel::Save(fileimage::CFileImageMaker& out) const
{
  out.WriteInt(static_cast<int32_t>(m_numbers.size()));
  for (int32_t number : m_numbers) out.WriteInt(number);
}

// The record: docs/save-format.md, "Radio button box".
bool CGUIRadioButtonBoxModel::Load(fileimage::CFileImageAnalyser& in)
{
  m_numbers.clear();
  SetChanged(true);
  int32_t count = 0;
  if (!in.ReadInt(count) || count < 0) return false;
  // Each number needs four bytes: a count the record cannot hold fails at its end, without
  // reserving for it.
  for (int32_t i = 0; i < count; ++i) {
    int32_t number = 0;
    if (!in.ReadInt(number)) return false;
    // A number repeated in the record ends up once, at its last place, so the list can be shorter
    // than count.
    AddNumber(number);
  }
  return true;
}

void CGUIRadioButtonBoxModel::Dump(const std::string& prefix, std::string& text, const core::PartNamer& name) const
{
  if (m_numbers.empty()) return;
  std::string line = common::SJIS("チェックボックスリスト = [");
  for (int32_t number : m_numbers) {
    line += '"';
    line += sprites::EscapeDumpString(name ? name(number) : std::to_string(number));
    // Every entry brings its own separator, so the last member is also followed by a comma before
    // the bracket.
    line += "\", ";
  }
  line += ']';
  sprites::AppendDumpLine(text, prefix, line);
}

bool CGUIRadioButtonBoxModel::LoadEX(IEXTreeReader* node, const core::PartResolver& resolve)
{
  m_numbers.clear();
  SetChanged(true);
  IEXArrayReader* array = node ? node->GetArray(common::SJIS("チェックボックスリスト")) : nullptr;
  const int32_t size = array ? array->GetSize() : 0;
  for (int32_t i = 0; i < size; ++i) {
    common::CStringWrapper name;
    array->GetString(&name, i, "");
    // Without a resolver each name becomes 0, and AddNumber folds these into a single entry.
    AddNumber(resolve ? resolve(name.Str()) : 0);
  }
  return true;
}

}  // namespace parts::controls
