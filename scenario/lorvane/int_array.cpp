/*
 * Both directions go element by element through the array's own calls and fix the byte order
 * themselves, so an image does not depend on the host's.
 */
#include "scenario/lorvane/int_array.h"

#include <climits>

#include "foundation/fileimage/byte_reader.h"
#include "vm/views/script_views.h"

namespace lorvane {

bool ReadArrayBytes(IVMArray* array, std::vector<uint8_t>& bytes)
{
  if (!array) return false;
  const int count = array->GetNumof();
  if (count <= 0) return false;
  std::vector<uint8_t> out;
  out.reserve(size_t(count) * 4);
  for (int i = 0; i < count; ++i) {
    const int* cell = array->GetIntAddress(i);
    if (!cell) return false;
    const uint32_t v = uint32_t(*cell);
    // Lowest byte first: an int 65 gives the bytes 65, 0, 0, 0.
    for (int b = 0; b < 4; ++b) out.push_back(uint8_t(v >> (8 * b)));
  }
  // Handed over only once every element was read; a failure leaves the caller's bytes as they
  // were.
  bytes = std::move(out);
  return true;
}

bool WriteArrayBytes(IVMArray* array, std::span<const uint8_t> bytes)
{
  if (!array || bytes.size() % 4 != 0 || bytes.size() / 4 > size_t(INT_MAX)) return false;
  const int count = int(bytes.size() / 4);
  if (!array->Alloc(&count, 1)) return false;
  for (int i = 0; i < count; ++i) {
    const int32_t v = int32_t(fileimage::byte_order::LoadLE<uint32_t>(bytes.data() + size_t(i) * 4));
    if (!array->SetInt(i, v)) return false;
  }
  return true;
}

}  // namespace lorvane
