#pragma once
// Texture storages that released textures gave back, kept for the next texture of the same
// size and level count: taking one skips the driver's allocation and its clearing of a new
// chain. A taker overwrites every level before the texture is used. Bounded in count and
// bytes, the oldest deleted first. The device owns the pool and empties it while its context
// is current (release for a reset or for good); the engine empties it when memory is asked
// back.
#include <cstdint>
#include <vector>

#include "platform/gpu/gl_calls.h"

namespace glrenderer {

class CTextureStoragePool {
public:
  struct Limits {
    int count = 8;
    int64_t bytes = int64_t(32) << 20;
  };

  CTextureStoragePool() = default;
  explicit CTextureStoragePool(Limits limits) : m_limits(limits) {}
  CTextureStoragePool(const CTextureStoragePool&) = delete;
  CTextureStoragePool& operator=(const CTextureStoragePool&) = delete;

  // A kept storage of exactly this shape, else a new one; id 0 when the driver fails.
  platform::gpu::TextureStorage Acquire(int width, int height, int levels);
  // Keeps `storage` (the caller lets go of it), deleting the oldest kept ones to stay within
  // the limits; a storage above the byte limit by itself is deleted at once.
  void Give(const platform::gpu::TextureStorage& storage);
  // Deletes every kept storage; needs the context they were made in.
  void Clear();

  int GetCount() const { return static_cast<int>(m_kept.size()); }
  int64_t GetBytes() const { return m_bytes; }
  static int64_t StorageBytes(const platform::gpu::TextureStorage& storage);

private:
  Limits m_limits;
  std::vector<platform::gpu::TextureStorage> m_kept;  // oldest first
  int64_t m_bytes = 0;
};

}  // namespace glrenderer
