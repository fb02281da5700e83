/*
 * Turns the bytes of a variable group file into a map from global name to group index. ReadFile
 * loads the bytes and Read checks the header. Read then cuts the group out of each record's path
 * with GroupOfPath and numbers it with FindOrAddGroup. The numbers stored in the map are positions
 * in the group list, so the two are built and replaced together.
 */
#include "devtools/variable_viewer/group_file.h"

#include "foundation/common/sjis.h"
#include "foundation/fileimage/byte_reader.h"
#include "foundation/filesystem/file_functions.h"
#include "platform/text/encoding.h"

namespace variable_viewer {
namespace {

constexpr size_t kReservedBytes = 16;
// The smallest record: two empty texts and the reserved bytes.
constexpr size_t kSmallestRecord = 2 + kReservedBytes;

// The position of the next single-byte "\" from `from`; npos when there is none.
size_t NextSeparator(std::string_view path, size_t from)
{
  for (size_t i = from; i < path.size(); ++i) {
    const auto c = static_cast<unsigned char>(path[i]);
    // The second byte of a double-byte character can equal the backslash (表 is 95 5C), so it is
    // skipped together with its lead byte.
    if (platform::text::IsSjisLeadByte(c))
      ++i;
    else if (c == '\\')
      return i;
  }
  return std::string_view::npos;
}

}  // namespace

const std::string& RootGroupName()
{
  static const std::string name = common::SJIS("ルート");
  return name;
}

std::string GroupOfPath(std::string_view path)
{
  const size_t first = NextSeparator(path, 0);
  if (first == std::string_view::npos) return RootGroupName();
  const size_t second = NextSeparator(path, first + 1);
  if (second == std::string_view::npos) return RootGroupName();
  // For "a\b\c" the separators are at 1 and 3, which gives substr(2, 1), "b". Two adjacent
  // separators give an empty name.
  return std::string(path.substr(first + 1, second - first - 1));
}

int CGroupTable::FindOrAddGroup(const std::string& name)
{
  for (size_t i = 0; i < m_groups.size(); ++i)
    if (m_groups[i] == name) return int(i);
  m_groups.push_back(name);
  return int(m_groups.size()) - 1;
}

int CGroupTable::GroupOf(const std::string& global) const
{
  auto it = m_globals.find(global);
  return it == m_globals.end() ? -1 : it->second;
}

std::string CGroupTable::GroupName(int i) const
{
  return i >= 0 && i < GroupCount() ? m_groups[size_t(i)] : RootGroupName();
}

bool CGroupTable::Read(std::span<const uint8_t> bytes)
{
  fileimage::CByteReader in(bytes, "DebugV");
  std::span<const uint8_t> signature;
  int32_t version = 0, count = 0;
  if (!in.Take(4, signature, "signature") ||
      std::string_view(reinterpret_cast<const char*>(signature.data()), 4) != "WDG3")
    return false;
  if (!in.I32(version, "version") || version != 1) return false;
  if (!in.I32(count, "record count") || count < 0 || !in.CheckCount(uint64_t(count), kSmallestRecord, "records"))
    return false;
  // Records go into a local table that replaces this one only after the last record was read.
  CGroupTable table;
  table.m_groups = {"System", RootGroupName()};
  std::string name, path;
  for (int32_t i = 0; i < count; ++i) {
    if (!in.CString(name, "global name") || !in.CString(path, "group path") || !in.Skip(kReservedBytes, "reserved"))
      return false;
    // A global named twice keeps the group of its later record.
    table.m_globals[name] = table.FindOrAddGroup(GroupOfPath(path));
  }
  *this = std::move(table);
  return true;
}

bool CGroupTable::ReadFile(const std::string& path)
{
  std::vector<uint8_t> bytes;
  return filesystem::ReadWholeFile(path, bytes) && Read(bytes);
}

}  // namespace variable_viewer
