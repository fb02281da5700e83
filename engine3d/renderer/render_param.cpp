/*
 * Copies the scene settings and the matrices passed in into the frame's parameters, which later
 * draws read through the getters. Shadow splits, the Z map, the edge pass and the shadow-map flag
 * are left alone and keep their earlier values.
 */
#include "engine3d/renderer/render_param.h"

namespace engine3d::renderer {

void CRenderParam::Fill(const CCassorModel& model, const math3d::SMatrix& view, const math3d::SMatrix& projection,
                        const ILightParams* lightParams)
{
  const SSceneSettings& s = model.Settings();
  camera = s.camera.position;
  viewMatrix = view;
  nearZ = s.projection.nearZ;
  farZ = s.projection.farZ;
  projectionMatrix = projection;
  textureFilterLevel = s.textureFilterLevel;
  fogMode = s.renderOptions[5] != 0 ? s.fogMode : 0;
  // A missing entry for key 1 counts as off, not as the field's initial 1.
  const auto lighting = s.effectSwitches.find(1);
  lightingSwitch = lighting != s.effectSwitches.end() ? lighting->second : 0;
  lightMapSwitch = s.renderOptions[7];
  specularSwitch = s.renderOptions[6];
  softFogEdgeSwitch = s.renderOptions[8];
  softFogEdgeValue = s.renderValues[7];
  for (int i = 0; i < 6; ++i) renderValues[i] = s.renderValues[8 + i];
  viewportWidth = s.viewport[2];
  viewportHeight = s.viewport[3];
  lights = lightParams;
  renderValue0 = s.renderValue0;
  const int32_t debugSwitch = s.debugMode[5];
  if (debugSwitch >= 1 && debugSwitch <= 3) {
    debugRenderMode = debugSwitch;
  } else if (debugSwitch == 0 || debugSwitch == 4) {
    debugRenderMode = 0;
  }
}

}  // namespace engine3d::renderer
