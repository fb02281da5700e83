#include "platform/system/resource_data.h"

#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace platform::system {
namespace {

// Types are compared as given: the program names them in capitals ("SLK", "VSO").
struct Table {
  std::mutex lock;
  std::map<std::pair<int32_t, std::string>, std::span<const uint8_t>> rows;
};

// Built on first use, since registrars run during static initialisation in any order.
Table& GetTable()
{
  static Table table;
  return table;
}

}  // namespace

void RegisterResources(std::span<const EmbeddedResource> rows)
{
  Table& table = GetTable();
  std::lock_guard<std::mutex> hold(table.lock);
  for (const EmbeddedResource& row : rows)
    table.rows[{row.id, row.type ? row.type : ""}] =
        row.data && row.size ? std::span<const uint8_t>(row.data, row.size) : std::span<const uint8_t>();
}

std::span<const uint8_t> FindResourceData(int32_t id, std::string_view type)
{
  Table& table = GetTable();
  std::lock_guard<std::mutex> hold(table.lock);
  auto it = table.rows.find(std::pair<int32_t, std::string>(id, type));
  return it == table.rows.end() ? std::span<const uint8_t>() : it->second;
}

bool LoadResourceData(int32_t id, std::string_view type, std::vector<uint8_t>& out)
{
  const std::span<const uint8_t> bytes = FindResourceData(id, type);
  if (bytes.empty()) return false;
  out.assign(bytes.begin(), bytes.end());
  return true;
}

}  // namespace platform::system
