// Fuzz entry point: debug-information files.
#include <cstddef>
#include <cstdint>
#include <span>

#include "datafiles/debugfile/debug_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  debugfile::CDebugFile file;
  if (!file.LoadBytes(std::span<const uint8_t>(data, size))) return 0;
  // Walk the queries over what loaded.
  int source = 0, line = 0;
  // Probes both ends of the unsigned range, a small address and the largest signed 32-bit value.
  for (uint32_t address : {0u, 100u, 0x7FFFFFFFu, 0xFFFFFFFFu}) file.FindSourceLine(source, line, address);
  uint32_t address = 0;
  // The cap of 4 here and below bounds the work however many entries the file declares.
  for (int s = 0; s < file.GetSourceCount() && s < 4; ++s) {
    file.GetSourceName(s);
    file.GetSourceText(s);
    file.GetLineAddress(s, 0, address);
  }
  // Searches for names the file itself supplied, so the lookup has entries to match.
  for (int i = 0; i < file.GetFunctionCount() && i < 4; ++i) file.FindFunction(file.GetFunction(i)->GetName());
  for (int i = 0; i < file.GetStructCount() && i < 4; ++i) file.GetStruct(i)->FindMember("Move");
  return 0;
}
