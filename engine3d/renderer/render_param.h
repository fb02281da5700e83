#pragma once
// The frame-wide parameters of the 3D renderer, refilled from the scene model once a
// frame and read by the shader selection and the graphics engine's constant upload, and
// the parameters of one shadow split.
#include <cstdint>

#include "contracts/graphics/render_param.h"
#include "engine3d/renderer/cassor_model.h"

namespace engine3d::renderer {

class CRenderShadowParam final : public IRenderShadowParam {
public:
  CRenderShadowParam() = default;
  CRenderShadowParam(float bias, const math3d::SMatrix& matrix, const math3d::S3D& lightDirection, float boundary)
      : matrix(matrix), bias(bias), lightDirection(lightDirection), splitBoundary(boundary)
  {
  }

  const math3d::SMatrix* GetMatrix() const override { return &matrix; }
  float GetBias() const override { return bias; }
  float GetLightDirX() const override { return lightDirection.x; }
  float GetLightDirY() const override { return lightDirection.y; }
  float GetLightDirZ() const override { return lightDirection.z; }
  float GetSplitBoundary() const override { return splitBoundary; }

  math3d::SMatrix matrix;
  float bias = 0.0f;
  math3d::S3D lightDirection;
  float splitBoundary = 0.0f;
};

class CRenderParam final : public IRenderParam {
public:
  // What the view puts here each frame from the model: camera, clip distances, switches
  // and values, viewport, light parameters (not owned; they live with the model) and the
  // debug render mode (debug switch 5 when it is 1 to 3, 0 for 0 or 4, unchanged else).
  void Fill(const CCassorModel& model, const math3d::SMatrix& view, const math3d::SMatrix& projection,
            const ILightParams* lights);

  float GetCameraX() const override { return camera.x; }
  float GetCameraY() const override { return camera.y; }
  float GetCameraZ() const override { return camera.z; }
  const math3d::SMatrix* GetViewMatrix() const override { return &viewMatrix; }
  float GetNear() const override { return nearZ; }
  float GetFar() const override { return farZ; }
  const math3d::SMatrix* GetProjectionMatrix() const override { return &projectionMatrix; }
  int32_t GetTextureFilterLevel() const override { return textureFilterLevel; }
  const IRenderShadowParam* GetShadowParam() const override { return &shadows[0]; }
  int32_t GetFogMode() const override { return fogMode; }
  int32_t GetZMapWidth() const override { return zMapWidth; }
  int32_t GetZMapHeight() const override { return zMapHeight; }
  ITexture* GetZMap() const override { return zMap; }
  int32_t GetLightingSwitch() const override { return lightingSwitch; }
  int32_t GetLightMapSwitch() const override { return lightMapSwitch; }
  int32_t GetSpecularSwitch() const override { return specularSwitch; }
  int32_t GetSoftFogEdgeSwitch() const override { return softFogEdgeSwitch; }
  float GetSoftFogEdgeValue() const override { return softFogEdgeValue; }
  bool IsEdgePass() const override { return edgePass; }
  float GetRenderValue8() const override { return renderValues[0]; }
  float GetRenderValue9() const override { return renderValues[1]; }
  float GetRenderValue10() const override { return renderValues[2]; }
  float GetRenderValue11() const override { return renderValues[3]; }
  float GetRenderValue12() const override { return renderValues[4]; }
  int32_t GetViewportWidth() const override { return viewportWidth; }
  int32_t GetViewportHeight() const override { return viewportHeight; }
  // 0 above index 40, below 0 or without light parameters.
  float GetLightValue(int32_t index) const override
  {
    return lights && static_cast<uint32_t>(index) <= 40u ? lights->GetValue(index) : 0.0f;
  }
  bool IsShadowMapActive() const override { return shadowMapsActive; }
  float GetRenderValue0() const override { return renderValue0; }
  int32_t GetDebugRenderMode() const override { return debugRenderMode; }

  math3d::S3D camera;
  math3d::SMatrix viewMatrix;
  float nearZ = 0.0f;
  float farZ = 0.0f;
  math3d::SMatrix projectionMatrix;
  int32_t textureFilterLevel = 1;
  CRenderShadowParam shadows[3];
  int32_t shadowFlag = 0;
  int32_t fogMode = 0;
  ITexture* zMap = nullptr;
  int32_t zMapWidth = 1;
  int32_t zMapHeight = 1;
  int32_t lightingSwitch = 1;
  int32_t lightMapSwitch = 0;
  int32_t specularSwitch = 0;
  int32_t softFogEdgeSwitch = 0;
  float softFogEdgeValue = 0.0f;
  bool edgePass = false;
  float renderValues[6] = {0.02f, 0, 0, 0, 0, 0};  // render values 8 to 13
  int32_t viewportWidth = 0;
  int32_t viewportHeight = 0;
  const ILightParams* lights = nullptr;
  bool shadowMapsActive = false;
  float renderValue0 = 0.5f;
  int32_t debugRenderMode = 0;
};

}  // namespace engine3d::renderer
