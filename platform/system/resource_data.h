#pragma once
// Bytes built into the executable and found by id and type, as programs find the resources
// bound into their image. The build turns each file into a generated source whose
// registrar adds one row here before main runs (cmake/EmbedResources.cmake).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace platform::system {

struct EmbeddedResource {
  int32_t id = 0;
  const char* type = "";
  const uint8_t* data = nullptr;
  size_t size = 0;
};

// Adds the rows; the bytes must live for the whole process. A later row with the same id
// and type replaces the earlier one.
void RegisterResources(std::span<const EmbeddedResource> rows);

// The resource's bytes; an empty span (null data, size 0) when no such id and type exist.
std::span<const uint8_t> FindResourceData(int32_t id, std::string_view type);

// A copy of the bytes in `out`, resized to fit; false when the resource is absent or
// empty, with `out` left as it was.
bool LoadResourceData(int32_t id, std::string_view type, std::vector<uint8_t>& out);

}  // namespace platform::system
