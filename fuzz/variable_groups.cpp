// Fuzz entry point: variable group files.
#include <cstddef>
#include <cstdint>
#include <span>

#include "devtools/variable_viewer/group_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  variable_viewer::CGroupTable table;
  if (!table.Read(std::span<const uint8_t>(data, size))) return 0;
  for (const auto& [name, group] : table.Globals()) table.GroupName(group);
  // Reached just for bytes that already parsed as a table; the same bytes are now taken as path
  // text with an explicit length.
  variable_viewer::GroupOfPath(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
