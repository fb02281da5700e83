#pragma once
// One instance's state as the 3D layer's save data carries it: written from an instance,
// read whole into a plain record first (so a cut or broken image changes nothing), then
// applied to an instance, whose resources are then loaded inline by name.
// All numbers 4 bytes little-endian, flags one byte, strings their bytes and a 0 byte.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine3d/data/light_param_list.h"
#include "engine3d/geometry/instance.h"
#include "foundation/fileimage/analyser.h"
#include "foundation/fileimage/maker.h"

namespace engine3d::core {

class CInstanceLoader;

struct SInstanceImage {
  int32_t type = 0;
  std::string name;
  math3d::S3D position;
  std::array<float, 3> rotation{};
  std::array<float, 3> scale{};
  std::vector<math3d::S3D> billboardCorners;
  std::vector<geometry::STextureUV> billboardUVs;
  math3d::SFloatColor mulColor;
  math3d::SFloatColor addColor;
  float alpha = 0.0f;
  float meshDrawValue = 0.0f;
  uint8_t visible = 0;
  std::array<uint8_t, 3> drawOptions{};
  std::vector<int> viewFlags;
  uint8_t useSpeedFactor = 0;
  float motionTime = 0.0f;
  geometry::CMotionState motionState;
  geometry::CMotionState nextMotionState;
  std::string motionName;
  std::string nextMotionName;
  uint8_t blendEnabled = 0;
  float blendRate = 0.0f;
  std::vector<int> slotValues;
  float frameRate = 0.0f;
  int32_t billboardFrameCount = 0;
  std::optional<std::array<float, data::litp::kValueCount>> lightParams;
  float shadowBoneRadius = 0.0f;
  float roundShadowRadius = 0.0f;
  uint8_t asyncLoad = 0;
  uint8_t stateFlag = 0;
};

// Appends the instance's state image; true. The motion names are those of loaded motions.
bool WriteInstanceImage(fileimage::CFileImageMaker& writer, geometry::CInstance& instance);
// Reads one state image; false at the first field cut short, a list count larger than the
// bytes left can hold, or a broken light parameter image.
bool ReadInstanceImage(fileimage::CFileImageAnalyser& reader, SInstanceImage& out);
// Sets every field (the type without emptying the instance), then loads the named model
// and motions inline and puts the saved shadow radii and load mode back. False when a load
// failed; the fields are set all the same.
bool ApplyInstanceImage(const SInstanceImage& image, geometry::CInstance& instance, CInstanceLoader& loader);

}  // namespace engine3d::core
