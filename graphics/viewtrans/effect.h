#pragma once
// The base of every transition effect: two dynamic vertex buffers made at Init, refilled
// from the effect's frame plan at every Draw.
#include <memory>

#include "contracts/graphics/view_transition.h"
#include "graphics/viewtrans/frame_plan.h"

namespace viewtrans {

// One dynamic vertex buffer of 2D transition vertices.
class CVertexBuffer {
public:
  CVertexBuffer() = default;
  ~CVertexBuffer() { Release(); }
  CVertexBuffer(const CVertexBuffer&) = delete;
  CVertexBuffer& operator=(const CVertexBuffer&) = delete;

  bool Create(ITransitionDevice* device, int count);
  void Release();
  // Copies exactly GetCount() vertices; false on a size mismatch or a failed lock.
  bool Fill(const std::vector<TransitionVertex>& vertices);
  IVertexBuffer* Get() const { return m_buffer; }
  int GetCount() const { return m_count; }

private:
  IVertexBuffer* m_buffer = nullptr;
  int m_count = 0;
};

class CTransitionType {
public:
  virtual ~CTransitionType() = default;
  virtual bool Init(ITransitionDevice* device, int width, int height);
  virtual bool Release();
  virtual bool Draw(ITransitionDevice* device, ITexture* source, ITexture* destination, float progress);

  // The frame at `progress` for a W x H view, positions unshifted.
  virtual void BuildFrame(const FrameInput& in, FramePlan* plan) const = 0;
  int GetBufferSize(int index) const { return m_sizes[index]; }

protected:
  CTransitionType(int mesh, int second) : m_sizes{mesh, second} {}
  // The frame as one row-layer pass of the device, when it has one; false otherwise.
  bool DrawRowLayers(ITransitionDevice* device, const TransitionRowLayers& layers, ITexture* source,
                     ITexture* destination) const;
  void SetBufferSizes(int mesh, int second) { m_sizes[0] = mesh, m_sizes[1] = second; }

  int m_width = 0;
  int m_height = 0;

private:
  int m_sizes[2];
  CVertexBuffer m_buffers[2];
  FramePlan m_plan;  // kept to reuse its storage across frames
};

// The effect of a type number, or null for a number without one (0, 53, out of 1..60).
// A number with a registered maker gets its effect; the 3D numbers without one fall back
// to the plain cross fade.
std::unique_ptr<CTransitionType> CreateTransitionType(int type);

// Effects built by a library above this one (the 3D effects draw through the 3D renderer's
// records) come in through makers registered per type number, once at start-up on the
// entry thread. Replaces any earlier maker; null removes it. False for a number that
// has no effect (0, 53, out of 1..60).
using TransitionTypeMaker = std::unique_ptr<CTransitionType> (*)();
bool RegisterTransitionType(int type, TransitionTypeMaker maker);

}  // namespace viewtrans
