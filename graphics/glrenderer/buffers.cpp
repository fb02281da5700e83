/*
 * Manages the GL buffers for vertices, indices and shader constants, and updates the device's
 * record of what is bound, so that a repeated Bind costs no GL call. Vertex and index buffers are
 * either static, filled at creation and kept as a copy in memory, or dynamic, filled through Lock
 * and Unlock. ReleaseForReset drops the GL object but keeps its description, from which
 * RestoreAfterReset builds it again. The draw methods bind nothing themselves: Bind on the vertex
 * buffer, and on the index buffer for indexed draws, has to come first.
 */
#include "graphics/glrenderer/buffers.h"

#include <algorithm>
#include <cstring>

#include "graphics/glrenderer/input_layout.h"
#include "graphics/glrenderer/render_device.h"
#include "platform/gpu/gl_calls.h"

namespace glrenderer {
namespace {

namespace gpu = platform::gpu;

// Byte sizes stay below 2^31 like every size the device takes.
bool SizeFits(int count, int unit, int* bytes)
{
  // Dividing keeps the test itself from overflowing: with 4-byte units the largest count is
  // 536870911, or 2147483644 bytes.
  if (count < 1 || unit < 1 || count > INT32_MAX / unit) return false;
  *bytes = count * unit;
  return true;
}

void Forget(uint32_t& cached, uint32_t id)
{
  // GL may give a deleted name to a new buffer; a stale entry would then match it and Bind would
  // skip the real binding.
  if (cached == id) cached = 0;
}

}  // namespace

bool CVertexBuffer::Make(int vertexCount, const int* codes, int codeCount, const void* data, int flag)
{
  // The old buffer goes first, so a failure below leaves this one empty. The arguments must not
  // point into m_codes or m_copy, which this clears.
  Destroy();
  int stride = VertexStride(codes, codeCount);
  int bytes = 0;
  if (!m_device || !m_device->HasDevice() || stride == 0 || !SizeFits(vertexCount, stride, &bytes)) return false;
  std::vector<gpu::VertexAttribute> layout;
  if (!BuildInputLayout(codes, codeCount, &layout)) return false;
  m_buffer = gpu::CreateBuffer(gpu::BufferKind::Vertex, static_cast<size_t>(bytes), data, !data);
  if (!m_buffer) return false;
  m_codes.assign(codes, codes + codeCount);
  m_layout = std::move(layout);
  if (data) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    m_copy.assign(p, p + bytes);
  }
  m_byteSize = bytes;
  m_count = vertexCount;
  m_flag = flag;
  m_filled = data != nullptr;
  return true;
}

bool CVertexBuffer::CreateDynamic(int vertexCount, const int* codes, int codeCount, int flag)
{
  return Make(vertexCount, codes, codeCount, nullptr, flag);
}

bool CVertexBuffer::CreateStatic(int vertexCount, const int* codes, int codeCount, const void* data)
{
  // Make takes null data as a request for a dynamic buffer, so null is refused here.
  return data && Make(vertexCount, codes, codeCount, data, 0);
}

void CVertexBuffer::ReleaseForReset()
{
  // A mapped buffer is unmapped while its name is still valid.
  if (m_locked) Unlock();
  if (m_device) Forget(m_device->m_boundVertexBuffer, m_buffer);
  gpu::DeleteBuffer(m_buffer);
  m_buffer = 0;
  m_filled = false;
}

void CVertexBuffer::Destroy()
{
  ReleaseForReset();
  m_codes.clear();
  m_layout.clear();
  m_copy.clear();
  m_byteSize = m_count = m_flag = 0;
}

bool CVertexBuffer::RestoreAfterReset()
{
  if (m_count < 1) return true;
  // Make starts with Destroy, which clears both members, so their contents have to reach it
  // through locals.
  std::vector<int> codes = m_codes;
  std::vector<uint8_t> copy = std::move(m_copy);
  // A static buffer gets its contents back; a dynamic one returns unfilled and must be locked and
  // written again.
  if (!copy.empty()) return Make(m_count, codes.data(), int(codes.size()), copy.data(), 0);
  return Make(m_count, codes.data(), int(codes.size()), nullptr, m_flag);
}

void* CVertexBuffer::Lock()
{
  if (!m_buffer || m_locked) return nullptr;
  // Mapping moves the array-buffer binding only; attribute sources stay with the cache.
  void* p = gpu::MapDiscard(gpu::BufferKind::Vertex, m_buffer, static_cast<size_t>(m_byteSize));
  m_locked = p != nullptr;
  return p;
}

bool CVertexBuffer::Unlock()
{
  if (!m_locked) return false;
  m_locked = false;
  bool ok = gpu::Unmap(gpu::BufferKind::Vertex, m_buffer);
  m_filled = true;
  return ok;
}

bool CVertexBuffer::Bind()
{
  if (!m_buffer || m_count < 1) return false;
  if (m_device->m_boundVertexBuffer == m_buffer) return true;
  gpu::BindVertexBuffer(m_buffer);
  // Attribute pointers refer to the buffer bound when they are set, so they are set again after
  // each change of buffer.
  gpu::ApplyVertexLayout(m_layout.data(), int(m_layout.size()), GetStride());
  m_device->m_boundVertexBuffer = m_buffer;
  return true;
}

bool CVertexBuffer::DrawTriangles(int firstVertex, int triangleCount)
{
  if (!m_buffer) return false;
  // An empty request counts as drawn; false is kept for a missing buffer or a range past the end.
  if (triangleCount <= 0 || firstVertex < 0) return true;
  // Never past the buffer's own vertices.
  if (int64_t(firstVertex) + int64_t(triangleCount) * 3 > m_count) return false;
  // The check above also caps triangleCount * 3 at m_count, so the int product cannot overflow.
  gpu::DrawArrays(gpu::Primitive::Triangles, firstVertex, triangleCount * 3);
  return true;
}

bool CVertexBuffer::DrawIndexedTriangles(int, int, int, int firstIndex, int triangleCount)
{
  if (!m_buffer) return false;
  if (triangleCount <= 0 || firstIndex < 0) return true;
  if (!m_device->m_boundIndexBuffer || triangleCount > INT32_MAX / 3) return false;
  // The index width is the one CIndexBuffer::Bind recorded in the device, as this object does not
  // know the index buffer.
  gpu::DrawIndexed(gpu::Primitive::Triangles, triangleCount * 3, firstIndex, m_device->m_boundIndex32);
  return true;
}

bool CVertexBuffer::DrawTriangleStrip()
{
  if (!m_buffer) return false;
  gpu::DrawArrays(gpu::Primitive::TriangleStrip, 0, m_count);
  return true;
}

bool CVertexBuffer::DrawLines()
{
  if (!m_buffer) return false;
  gpu::DrawArrays(gpu::Primitive::Lines, 0, m_count);
  return true;
}

bool CIndexBuffer::Make(int indexCount, bool indices32, const void* data)
{
  Destroy();
  int bytes = 0;
  if (!m_device || !m_device->HasDevice() || !SizeFits(indexCount, indices32 ? 4 : 2, &bytes)) return false;
  // The index binding belongs to the vertex array; the device's stays bound.
  m_buffer = gpu::CreateBuffer(gpu::BufferKind::Index, static_cast<size_t>(bytes), data, !data);
  m_device->m_boundIndexBuffer = 0;
  if (!m_buffer) return false;
  if (data) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    m_copy.assign(p, p + bytes);
  }
  m_count = indexCount;
  m_indices32 = indices32;
  m_filled = data != nullptr;
  return true;
}

bool CIndexBuffer::CreateDynamic(int indexCount, bool indices32) { return Make(indexCount, indices32, nullptr); }

bool CIndexBuffer::CreateStatic(int indexCount, bool indices32, const void* data)
{
  return data && Make(indexCount, indices32, data);
}

void CIndexBuffer::ReleaseForReset()
{
  if (m_locked) Unlock();
  if (m_device) Forget(m_device->m_boundIndexBuffer, m_buffer);
  gpu::DeleteBuffer(m_buffer);
  m_buffer = 0;
  m_filled = false;
}

void CIndexBuffer::Destroy()
{
  ReleaseForReset();
  m_copy.clear();
  m_count = 0;
  m_indices32 = false;
}

bool CIndexBuffer::RestoreAfterReset()
{
  // With no successful Make to repeat there is nothing to restore, and that counts as success.
  if (m_count < 1) return true;
  std::vector<uint8_t> copy = std::move(m_copy);
  return Make(m_count, m_indices32, copy.empty() ? nullptr : copy.data());
}

void* CIndexBuffer::Lock()
{
  if (!m_buffer || m_locked) return nullptr;
  // Cleared before mapping, so that the next Bind issues a real GL bind whatever the mapping
  // leaves behind.
  m_device->m_boundIndexBuffer = 0;
  void* p = gpu::MapDiscard(gpu::BufferKind::Index, m_buffer, static_cast<size_t>(m_count) * (m_indices32 ? 4 : 2));
  m_locked = p != nullptr;
  return p;
}

bool CIndexBuffer::Unlock()
{
  if (!m_locked) return false;
  m_locked = false;
  bool ok = gpu::Unmap(gpu::BufferKind::Index, m_buffer);
  m_filled = true;
  return ok;
}

bool CIndexBuffer::Bind()
{
  if (!m_buffer) return false;
  if (m_device->m_boundIndexBuffer == m_buffer) return true;
  gpu::BindIndexBuffer(m_buffer);
  m_device->m_boundIndexBuffer = m_buffer;
  m_device->m_boundIndex32 = m_indices32;
  return true;
}

bool CConstantBuffer::Create(int byteSize)
{
  Release();
  if (!m_device || !m_device->HasDevice() || byteSize < 1) return false;
  // std140 blocks are whole registers.
  int rounded = 0;
  // A size of 20 takes (20 + 15) / 16 = 2 registers, 32 bytes, while m_size keeps the 20 asked
  // for, the limit Update checks.
  if (!SizeFits((byteSize + 15) / 16, 16, &rounded)) return false;
  m_buffer = gpu::CreateBuffer(gpu::BufferKind::Uniform, static_cast<size_t>(rounded), nullptr, false);
  if (!m_buffer) return false;
  m_size = byteSize;
  return true;
}

void CConstantBuffer::Release()
{
  if (m_device && m_buffer) {
    // The same buffer may be recorded at both points, so both are cleared.
    Forget(m_device->m_boundUniform[0], m_buffer);
    Forget(m_device->m_boundUniform[1], m_buffer);
  }
  gpu::DeleteBuffer(m_buffer);
  m_buffer = 0;
  m_size = 0;
  m_contents.clear();
  m_knownBytes = 0;
}

bool CConstantBuffer::BindAt(int point)
{
  if (!m_buffer) return false;
  if (m_device->m_boundUniform[point] == m_buffer) return true;
  gpu::BindUniformBuffer(point, m_buffer);
  m_device->m_boundUniform[point] = m_buffer;
  return true;
}

bool CConstantBuffer::BindToVertexStage() { return BindAt(0); }

bool CConstantBuffer::BindToPixelStage() { return BindAt(1); }

bool CConstantBuffer::Update(const void* data, int byteCount)
{
  if (!m_buffer || !data || byteCount < 1 || byteCount > m_size) return false;
  const auto* bytes = static_cast<const uint8_t*>(data);
  const size_t size = static_cast<size_t>(byteCount);
  // Skips the upload when the buffer already holds these bytes. The size test comes first because
  // m_contents is empty before the first upload and, past m_knownBytes, holds zeros that were
  // never sent.
  if (size <= m_knownBytes && std::memcmp(m_contents.data(), bytes, size) == 0) return true;
  gpu::UpdateBuffer(gpu::BufferKind::Uniform, m_buffer, size, data);
  if (m_contents.size() != static_cast<size_t>(m_size)) m_contents.assign(static_cast<size_t>(m_size), 0);
  std::memcpy(m_contents.data(), bytes, size);
  // Uploads start at byte 0: the known part grows to the longest one.
  m_knownBytes = std::max(m_knownBytes, size);
  return true;
}

}  // namespace glrenderer
