#pragma once
// The shared transform of a chain of parts: its steps (outermost part first), the composed
// matrix, the projection and the perspective centre. Draw states share one stack and
// clone it before changing it (SDrawState::MakeTransformUnique); the count is a plain
// int because parts live on one thread.
#include <cstdint>
#include <vector>

#include "foundation/math3d/math3d.h"
#include "parts/core/projection.h"

namespace parts::core {

// One part's (or one pushed translation's) contribution; pixels and degrees.
struct STransformStep {
  float flipX = 1.0f;
  float flipY = 1.0f;
  float originX = 0.0f;  // the negated origin
  float originY = 0.0f;
  float x = 0.0f;
  float y = 0.0f;
  float magnificationX = 1.0f;
  float magnificationY = 1.0f;
  float rotationX = 0.0f;
  float rotationY = 0.0f;
  float rotationZ = 0.0f;
};

// Which components a reset keeps or an inherit copies.
struct STransformParts {
  bool position = true;
  bool origin = true;
  bool rotation = true;
  bool magnification = true;
  bool horizontalFlip = true;
  bool verticalFlip = true;
};

class STransformStack {
public:
  // The projection of the base game size at 30 degrees, centred on the game screen.
  STransformStack(int32_t baseWidth, int32_t baseHeight);
  // A copy starts with count 1.
  STransformStack(const STransformStack& other);
  STransformStack& operator=(const STransformStack& other);
  virtual ~STransformStack() = default;

  int AddRef() { return ++m_refs; }
  // Deletes the stack at 0.
  int Release();
  int GetRefCount() const { return m_refs; }

  void PushTransform(float x, float y, float magnificationX, float magnificationY, float rotationX, float rotationY,
                     float rotationZ, int32_t originX, int32_t originY, bool horizontalFlip, bool verticalFlip);
  void PushTranslate(float x, float y);
  // Pushes every step of the other stack through this stack's projection.
  void Append(const STransformStack& other);
  // Components not kept go back to their neutral value in every step.
  void ResetComponents(const STransformParts& keep);
  // Without another stack: no steps, identity. Otherwise the selected components of the
  // other's steps, index by index, this stack padded at the front to the other's length.
  void InheritComponents(const STransformStack* other, const STransformParts& copy);
  // Rebuilds the composed matrix from identity over every step.
  void Compose();

  math3d::SMatrix StepToMatrix(const STransformStep& step) const;

  const CProjection& GetProjection() const { return m_projection; }
  void SetProjection(const CProjection& projection) { m_projection = projection; }
  float GetCenterX() const { return m_centerX; }
  float GetCenterY() const { return m_centerY; }
  void SetCenter(float x, float y)
  {
    m_centerX = x;
    m_centerY = y;
  }
  const math3d::SMatrix& GetComposed() const { return m_composed; }
  const std::vector<STransformStep>& GetSteps() const { return m_steps; }
  bool GetHorizontalParity() const { return m_horizontalParity; }
  bool GetVerticalParity() const { return m_verticalParity; }

private:
  void Push(const STransformStep& step);

  int m_refs = 1;
  CProjection m_projection;
  float m_centerX = 0.0f;
  float m_centerY = 0.0f;
  math3d::SMatrix m_composed;
  std::vector<STransformStep> m_steps;
  bool m_verticalParity = false;
  bool m_horizontalParity = false;
};

}  // namespace parts::core
