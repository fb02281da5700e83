// Fuzz entry point: shader containers.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "graphics/shaderarchive/shader_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  shaderarchive::CShaderArchive archive;
  if (!archive.OpenMemory(std::span<const uint8_t>(data, size))) return 0;
  std::vector<uint8_t> bytes;
  for (uint32_t key : archive.GetKeys()) archive.Get(key, bytes);
  // This key is asked for whether or not GetKeys listed it, so a lookup runs even when an opened
  // archive lists no keys.
  archive.Get(0xFFFFFFFFu, bytes);
  return 0;
}
