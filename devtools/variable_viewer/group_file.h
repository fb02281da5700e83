#pragma once
// The variable group file (".DebugV", written by the development environment): "WDG3",
// version 1, a record count, then per record a global's name, its group path (both
// code page 932 with a closing 0) and 16 reserved bytes. The group of a record is the
// second element of its backslash-separated path. The table always starts with the groups
// "System" (0) and "ルート" (1); further groups follow in order of first appearance.
// A short, foreign or truncated file fails whole and leaves the table as it was.
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace variable_viewer {

class CGroupTable {
public:
  // The index of an equal name (byte-wise), else the name appended.
  int FindOrAddGroup(const std::string& name);
  // -1 when the file does not name the global.
  int GroupOf(const std::string& global) const;
  int GroupCount() const { return int(m_groups.size()); }
  // "ルート" for an index outside the table.
  std::string GroupName(int i) const;
  const std::vector<std::string>& Groups() const { return m_groups; }
  const std::map<std::string, int>& Globals() const { return m_globals; }

  // Fills the table from the file's bytes; false (table unchanged) on any fault.
  bool Read(std::span<const uint8_t> bytes);
  bool ReadFile(const std::string& path);

private:
  std::vector<std::string> m_groups;
  std::map<std::string, int> m_globals;
};

// The second element of a backslash path, stepping over double-byte characters; the root
// group's name when the path has fewer than two separators.
std::string GroupOfPath(std::string_view path);
// The root group's name ("ルート", code page 932).
const std::string& RootGroupName();

}  // namespace variable_viewer
