/*
 * Keeps the search history and the group check boxes, and carries them between sessions through
 * the registry. A search walks the global view's rows from its selection, and a hit updates both
 * the history and the selected row. Group changes go into the document and take effect when its
 * filter is rebuilt, after which the owner is notified.
 */
#include "devtools/variable_viewer/viewer_dialogs.h"

#include <algorithm>
#include <cstdio>

#include "platform/system/registry_store.h"

namespace variable_viewer {
namespace {

using platform::system::RegistryRoot;

std::string SearchValueName(int i)
{
  char name[16];
  std::snprintf(name, sizeof name, "Search%02d", i);
  return name;
}

}  // namespace

void CSearchDialog::Load()
{
  m_history.clear();
  for (int i = 0; i < kHistory; ++i) {
    std::string value;
    // Empty entries are skipped, so the history has no gaps: stored "a", "", "b" loads as "a",
    // "b".
    if (platform::system::RegistryReadString(RegistryRoot::CurrentUser, kSettingsKey, SearchValueName(i), value) &&
        !value.empty())
      m_history.push_back(value);
    if (i == 0 && !value.empty()) text = value;
  }
}

void CSearchDialog::Save() const
{
  // Unused entries are overwritten with empty strings; otherwise texts from a longer earlier
  // history would return at the next load.
  for (int i = 0; i < kHistory; ++i)
    platform::system::RegistryWriteString(RegistryRoot::CurrentUser, kSettingsKey, SearchValueName(i),
                                          size_t(i) < m_history.size() ? m_history[size_t(i)] : std::string());
}

void CSearchDialog::AddHistory(const std::string& entry)
{
  auto same = std::find(m_history.begin(), m_history.end(), entry);
  if (same != m_history.end()) m_history.erase(same);
  m_history.insert(m_history.begin(), entry);
  if (m_history.size() > size_t(kHistory)) m_history.resize(size_t(kHistory));
  text = entry;
}

bool CSearchDialog::Find(CGlobalView& view, bool downwards)
{
  if (text.empty()) return true;
  const int rows = view.RowCount();
  const int selected = view.Selected();
  // With no selection (-1), down starts at row 0 and up at the last row. Up from row 0 also starts
  // at the last row: with 10 rows that is row 9. Down from the last row starts past the end, so
  // nothing is found.
  const int start = downwards ? selected + 1 : (selected - 1 < 0 ? rows - 1 : selected - 1);
  const CVarDocument& document = view.Document();
  for (int row = start; row >= 0 && row < rows; row += downwards ? 1 : -1) {
    if (document.Global(view.GlobalOfRow(row)).name.find(text) == std::string::npos) continue;
    const std::string found = text;
    AddHistory(found);
    view.ShowRow(row);
    return true;
  }
  return false;
}

void IncrementalSearch(CVarDocument& document, const std::string& text)
{
  document.SetFilter(text.substr(0, std::min<size_t>(text.size(), 1022)));
}

void CGroupStrip::Create(CVarDocument& document)
{
  for (int i = 0; i < document.GroupCount(); ++i) {
    // Stays 1 for a group with no stored setting, which leaves it shown.
    int32_t value = 1;
    platform::system::RegistryReadInt(RegistryRoot::CurrentUser, kSettingsKey, document.GroupName(i), value);
    document.SetGroupShown(i, value != 0);
  }
  // The list is rebuilt once, after all the flags are set.
  document.SetFilter();
}

void CGroupStrip::Toggle(CVarDocument& document, int i)
{
  if (i < 0 || i >= document.GroupCount()) return;
  document.SetGroupShown(i, !document.GroupShown(i));
  document.SetFilter();
  // Called last because the viewer's handler measures the rebuilt list.
  if (changed) changed();
}

void CGroupStrip::Destroy(const CVarDocument& document) const
{
  for (int i = 0; i < document.GroupCount(); ++i)
    platform::system::RegistryWriteInt(RegistryRoot::CurrentUser, kSettingsKey, document.GroupName(i),
                                       document.GroupShown(i) ? 1 : 0);
}

}  // namespace variable_viewer
