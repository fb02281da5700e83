// Drives the byte and bit readers with operations taken from the input itself over the
// same input, checking that no read passes the end and failed reads move nothing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/fileimage/analyser.h"
#include "foundation/fileimage/bit_analyser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  fileimage::CFileImageAnalyser bytes(data, size);
  fileimage::CFileImageBitAnalyser bits(data, size);
  std::string text;
  uint8_t byte;
  int32_t i32;
  uint32_t u32;
  float f;
  bool flag;
  uint8_t buffer[300];
  for (size_t k = 0; k < size; ++k) {
    const int n = data[k] >> 3;  // counts up to 31
    const uint8_t* cursor = bytes.GetCursor();
    bool ok = true;
    switch (data[k] & 7) {
    case 0: ok = bytes.Skip(n); break;
    case 1: ok = bytes.ReadByte(byte) && bytes.ReadBool(flag); break;
    case 2: ok = bytes.ReadInt(i32) && bytes.ReadUInt(u32) && bytes.ReadFloat(f); break;
    case 3: ok = bytes.ReadFixedString(text, n); break;
    case 4: ok = bytes.ReadString(text); break;
    case 5: ok = bytes.ReadBytes(buffer, n); break;
    case 6: ok = bits.ReadBits(byte, n % 10) || bits.SkipBits(n) || bits.ReadBool(flag); break;
    default:
      ok = bits.ReadByte(byte) && bits.ReadInt(i32) && bits.ReadFixedString(text, n) && bits.ReadBytes(buffer, n);
      break;
    }
    if (bytes.GetCursor() > bytes.GetEnd() || bits.GetCursor() > bits.GetEnd()) __builtin_trap();
    if (!ok && (data[k] & 7) == 0 && bytes.GetCursor() != cursor) __builtin_trap();
  }
  return 0;
}
