// The log's writing rules and its queries.
#include "scenario/lorvane/adv_log.h"

#include <algorithm>

namespace lorvane {

int CADVLog::EffectiveLineCount() const
{
  size_t n = lines.size();
  if (n > 0 && lines.back().empty()) --n;
  return int(n);
}

CADVLogList::CADVLogList() { m_entries.emplace_back(); }

void CADVLogList::Clear()
{
  m_entries.clear();
  m_entries.emplace_back();
  m_enabled = true;
}

void CADVLogList::AddText(const std::string& text, const std::string& name)
{
  if (!m_enabled) return;
  if (name != m_lastName) Commit();
  m_lastName = name;
  // An entry loaded without lines gets the line the text goes to.
  CADVLog& entry = CurrentEntry();
  if (entry.lines.empty()) entry.lines.emplace_back();
  entry.lines.back() += text;
}

void CADVLogList::NewLine()
{
  if (m_enabled) CurrentEntry().lines.emplace_back();
}

void CADVLogList::Commit()
{
  if (!m_enabled) return;
  const CADVLog& entry = Current();
  const int n = entry.EffectiveLineCount();
  if (n == 0) return;
  // Lines without a single byte make no entry: the next name reuses this one.
  const auto begin = entry.lines.begin();
  if (std::all_of(begin, begin + n, [](const std::string& line) { return line.empty(); })) return;
  m_entries.emplace_back();
  while (m_entries.size() > kLimit) m_entries.pop_front();
}

void CADVLogList::AddSecondText(const std::string& text)
{
  if (m_enabled) CurrentEntry().seconds.push_back(text);
}

int CADVLogList::GetCount() const
{
  const int count = int(m_entries.size());
  return Current().EffectiveLineCount() == 0 ? count - 1 : count;
}

const CADVLog* CADVLogList::Entry(int index) const
{
  const size_t i = index <= 0 ? 0 : size_t(index);
  return i < m_entries.size() ? &m_entries[i] : nullptr;
}

}  // namespace lorvane
