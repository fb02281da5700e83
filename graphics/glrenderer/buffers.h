#pragma once
// Vertex, index and constant buffers. Dynamic buffers are rewritten with discard; static
// ones keep a copy of their data so that they can be made again after a reset.
#include <cstdint>
#include <vector>

#include "contracts/graphics/graph_engine.h"
#include "foundation/common/ref_forms.h"
#include "platform/gpu/gl_draw.h"

namespace glrenderer {

class CRenderDevice;

class CVertexBuffer : public common::CPurgeableRefCount<IVertexBuffer> {
public:
  explicit CVertexBuffer(CRenderDevice* device) : m_device(device) {}
  ~CVertexBuffer() override { Destroy(); }
  CVertexBuffer(const CVertexBuffer&) = delete;
  CVertexBuffer& operator=(const CVertexBuffer&) = delete;

  bool CreateDynamic(int vertexCount, const int* codes, int codeCount, int flag) override;
  bool CreateStatic(int vertexCount, const int* codes, int codeCount, const void* data) override;
  void Destroy();
  bool IsCreated() const override { return m_buffer != 0; }
  void* Lock() override;
  bool Unlock() override;
  int GetVertexCount() override { return m_count; }
  int GetStride() const { return m_count > 0 ? m_byteSize / m_count : 0; }
  bool IsFilled() const override { return m_filled; }
  // Binds the buffer with its element layout unless it is bound already.
  bool Bind() override;
  bool DrawTriangles(int firstVertex, int triangleCount) override;
  bool DrawIndexedTriangles(int, int, int, int firstIndex, int triangleCount) override;
  bool DrawTriangleStrip() override;
  bool DrawLines() override;

  void ReleaseForReset();
  bool RestoreAfterReset();

private:
  bool Make(int vertexCount, const int* codes, int codeCount, const void* data, int flag);

  CRenderDevice* m_device;
  uint32_t m_buffer = 0;
  std::vector<int> m_codes;
  std::vector<platform::gpu::VertexAttribute> m_layout;
  std::vector<uint8_t> m_copy;  // empty for dynamic buffers
  int m_byteSize = 0;
  int m_count = 0;
  int m_flag = 0;
  bool m_filled = false;
  bool m_locked = false;
};

class CIndexBuffer : public common::CPurgeableRefCount<IIndexBuffer> {
public:
  explicit CIndexBuffer(CRenderDevice* device) : m_device(device) {}
  ~CIndexBuffer() override { Destroy(); }
  CIndexBuffer(const CIndexBuffer&) = delete;
  CIndexBuffer& operator=(const CIndexBuffer&) = delete;

  bool CreateDynamic(int indexCount, bool indices32) override;
  bool CreateStatic(int indexCount, bool indices32, const void* data) override;
  void Destroy() override;
  bool IsFilled() override { return m_filled; }
  void* Lock() override;
  bool Unlock() override;
  bool IsCreated() override { return m_count > 0; }
  int GetCount() override { return m_count; }
  bool Is16Bit() override { return !m_indices32; }
  bool Bind() override;
  int64_t GetByteSize() const { return int64_t(m_count) * (m_indices32 ? 4 : 2); }
  bool HasBuffer() const { return m_buffer != 0; }

  void ReleaseForReset();
  bool RestoreAfterReset();

private:
  bool Make(int indexCount, bool indices32, const void* data);

  CRenderDevice* m_device;
  uint32_t m_buffer = 0;
  std::vector<uint8_t> m_copy;
  int m_count = 0;
  bool m_indices32 = false;
  bool m_filled = false;
  bool m_locked = false;
};

// Constants of one shader stage as a std140 uniform block: every register a vec4.
class CConstantBuffer {
public:
  explicit CConstantBuffer(CRenderDevice* device) : m_device(device) {}
  ~CConstantBuffer() { Release(); }
  CConstantBuffer(const CConstantBuffer&) = delete;
  CConstantBuffer& operator=(const CConstantBuffer&) = delete;

  bool Create(int byteSize);
  void Release();
  // Vertex stage b0 is binding point 0, pixel stage b0 is point 1.
  bool BindToVertexStage();
  bool BindToPixelStage();
  // The whole buffer from `data` (byteSize bytes). Contents equal to the last upload are
  // not sent again: a draw per sprite would otherwise rewrite a buffer the previous draw
  // still reads.
  bool Update(const void* data) { return Update(data, m_size); }
  // The first `bytes` bytes only (at most the buffer's size); the rest keeps what it held.
  bool Update(const void* data, int bytes);
  int GetSize() const { return m_size; }

private:
  bool BindAt(int point);

  CRenderDevice* m_device;
  uint32_t m_buffer = 0;
  int m_size = 0;
  std::vector<uint8_t> m_contents;  // what the buffer holds, as far as uploaded
  size_t m_knownBytes = 0;          // the leading bytes of m_contents the buffer is known to hold
};

}  // namespace glrenderer
