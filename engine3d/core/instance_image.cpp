/*
 * Saves a scene instance as a flat run of values and brings it back. The writer and the reader
 * must list the same fields in the same order, because the image carries no tags to tell them
 * apart. ReadInstanceImage only fills an SInstanceImage and touches no instance.
 * ApplyInstanceImage then copies the plain values into an instance and has the loader fetch the
 * model and motions by name.
 */
#include "engine3d/core/instance_image.h"

#include "engine3d/core/instance_loading.h"

namespace engine3d::core {

using geometry::CInstance;
using geometry::CMotionState;

namespace {

void WriteFloats(fileimage::CFileImageMaker& writer, std::initializer_list<float> values)
{
  for (float v : values) writer.WriteFloat(v);
}

void WriteState(fileimage::CFileImageMaker& writer, const CMotionState& s)
{
  // ReadState expects this order: the mode, then the five frame values.
  writer.WriteInt(s.mode);
  WriteFloats(writer, {s.frame, s.firstFrame, s.lastFrame, s.loopStart, s.loopEnd});
}

void WriteInts(fileimage::CFileImageMaker& writer, const std::vector<int>& values)
{
  // The count goes first, so ReadInts can check it against the bytes left before it makes room.
  writer.WriteUInt(static_cast<uint32_t>(values.size()));
  for (int v : values) writer.WriteInt(v);
}

// A light parameter list the instance holds, or null.
const data::CLightParamList* LightParams(const CInstance& instance)
{
  // Null comes back both for an instance without parameters and for an object of another type;
  // either way no light values are saved.
  return dynamic_cast<const data::CLightParamList*>(instance.lightParams);
}

bool ReadFloats(fileimage::CFileImageAnalyser& reader, std::initializer_list<float*> out)
{
  // Stops at the first failure with the earlier targets already overwritten, which is why
  // ReadInstanceImage reads into a local image.
  for (float* v : out)
    if (!reader.ReadFloat(*v)) return false;
  return true;
}

bool ReadState(fileimage::CFileImageAnalyser& reader, CMotionState& s)
{
  int32_t mode = 0;
  if (!reader.ReadInt(mode)) return false;
  s.mode = mode;
  return ReadFloats(reader, {&s.frame, &s.firstFrame, &s.lastFrame, &s.loopStart, &s.loopEnd});
}

// A count whose items (each `itemSize` bytes) fit in the bytes left.
bool ReadCount(fileimage::CFileImageAnalyser& reader, size_t itemSize, size_t& count)
{
  uint32_t n = 0;
  // Dividing the bytes left, instead of multiplying the count, cannot overflow. With 30 bytes left
  // and items of 12 bytes, 30 / 12 = 2, so a count of 2 passes and 3 fails. The item size must not
  // be zero.
  if (!reader.ReadUInt(n) || n > reader.GetRemaining() / itemSize) return false;
  count = n;
  return true;
}

bool ReadInts(fileimage::CFileImageAnalyser& reader, std::vector<int>& out)
{
  size_t n = 0;
  if (!ReadCount(reader, 4, n)) return false;
  out.assign(n, 0);
  for (int& v : out) {
    int32_t value = 0;
    if (!reader.ReadInt(value)) return false;
    v = value;
  }
  return true;
}

bool ReadFlags(fileimage::CFileImageAnalyser& reader, std::initializer_list<uint8_t*> out)
{
  // The bytes are kept as they come and are not reduced to 0 or 1.
  for (uint8_t* v : out)
    if (!reader.ReadByte(*v)) return false;
  return true;
}

}  // namespace

bool WriteInstanceImage(fileimage::CFileImageMaker& writer, CInstance& instance)
{
  writer.WriteInt(instance.type);
  writer.WriteString(instance.name);
  const math3d::S3D position = instance.position.Get();
  WriteFloats(writer, {position.x, position.y, position.z});
  WriteFloats(writer, {instance.rotation[0], instance.rotation[1], instance.rotation[2]});
  WriteFloats(writer, {instance.scale[0], instance.scale[1], instance.scale[2]});
  writer.WriteUInt(static_cast<uint32_t>(instance.billboardCorners.size()));
  for (const auto& c : instance.billboardCorners) WriteFloats(writer, {c.x, c.y, c.z});
  writer.WriteUInt(static_cast<uint32_t>(instance.billboardUVs.size()));
  for (const auto& uv : instance.billboardUVs) WriteFloats(writer, {uv.u, uv.v});
  const auto& m = instance.mulColor;
  const auto& a = instance.addColor;
  WriteFloats(writer, {m.r, m.g, m.b, m.a, a.r, a.g, a.b, a.a, instance.alpha, instance.meshDrawValue});
  // Any non-zero flag is saved as 1, so equal states give equal bytes.
  for (uint8_t flag : {instance.visible, instance.drawOptions[0], instance.drawOptions[1], instance.drawOptions[2]})
    writer.WriteByte(flag ? 1 : 0);
  WriteInts(writer, instance.viewFlags);
  writer.WriteByte(instance.useSpeedFactor ? 1 : 0);
  writer.WriteFloat(instance.motionTime);
  WriteState(writer, instance.motionState);
  WriteState(writer, instance.nextMotionState);
  // A motion that is still loading, or a name with no motion behind it, is saved as an empty name,
  // and ApplyInstanceImage then loads nothing for it.
  const bool motionLoaded = !CInstanceLoader::IsPending(instance.motionPending) && instance.motion;
  const bool nextLoaded = !CInstanceLoader::IsPending(instance.nextMotionPending) && instance.nextMotion;
  writer.WriteString(motionLoaded ? instance.motionName : std::string());
  writer.WriteString(nextLoaded ? instance.nextMotionName : std::string());
  writer.WriteByte(instance.blendEnabled ? 1 : 0);
  writer.WriteFloat(instance.blendRate);
  WriteInts(writer, instance.slotValues);
  writer.WriteFloat(instance.frameRate);
  writer.WriteInt(instance.billboardFrameCount);
  // Parameters still being loaded count as absent: a 0 byte is written and no values follow it.
  const data::CLightParamList* light =
      CInstanceLoader::IsPending(instance.lightParamsPending) ? nullptr : LightParams(instance);
  writer.WriteByte(light ? 1 : 0);
  if (light) light->Save(writer);
  WriteFloats(writer, {instance.shadowBoneRadius, instance.roundShadowRadius});
  writer.WriteByte(instance.asyncLoad ? 1 : 0);
  writer.WriteByte(instance.stateFlag ? 1 : 0);
  return true;
}

bool ReadInstanceImage(fileimage::CFileImageAnalyser& reader, SInstanceImage& out)
{
  // Filled locally and moved out only at the end, so a failed read leaves the caller's image as it
  // was.
  SInstanceImage image;
  if (!reader.ReadInt(image.type) || !reader.ReadString(image.name)) return false;
  auto& p = image.position;
  if (!ReadFloats(reader, {&p.x, &p.y, &p.z, &image.rotation[0], &image.rotation[1], &image.rotation[2],
                           &image.scale[0], &image.scale[1], &image.scale[2]}))
    return false;
  size_t n = 0;
  // A corner is three floats, 12 bytes, and a texture pair below is two, 8 bytes. The check comes
  // before each resize, so a false count cannot ask for more room than the block justifies.
  if (!ReadCount(reader, 12, n)) return false;
  image.billboardCorners.resize(n);
  for (auto& c : image.billboardCorners)
    if (!ReadFloats(reader, {&c.x, &c.y, &c.z})) return false;
  if (!ReadCount(reader, 8, n)) return false;
  image.billboardUVs.resize(n);
  for (auto& uv : image.billboardUVs)
    if (!ReadFloats(reader, {&uv.u, &uv.v})) return false;
  auto& m = image.mulColor;
  auto& a = image.addColor;
  if (!ReadFloats(reader, {&m.r, &m.g, &m.b, &m.a, &a.r, &a.g, &a.b, &a.a, &image.alpha, &image.meshDrawValue}))
    return false;
  if (!ReadFlags(reader, {&image.visible, &image.drawOptions[0], &image.drawOptions[1], &image.drawOptions[2]}))
    return false;
  if (!ReadInts(reader, image.viewFlags)) return false;
  if (!reader.ReadByte(image.useSpeedFactor) || !reader.ReadFloat(image.motionTime)) return false;
  if (!ReadState(reader, image.motionState) || !ReadState(reader, image.nextMotionState)) return false;
  if (!reader.ReadString(image.motionName) || !reader.ReadString(image.nextMotionName)) return false;
  if (!reader.ReadByte(image.blendEnabled) || !reader.ReadFloat(image.blendRate)) return false;
  if (!ReadInts(reader, image.slotValues)) return false;
  if (!reader.ReadFloat(image.frameRate) || !reader.ReadInt(image.billboardFrameCount)) return false;
  uint8_t hasLight = 0;
  if (!reader.ReadByte(hasLight)) return false;
  // Only the value 1 is followed by parameters; with any other the reading goes on at the shadow
  // radii.
  if (hasLight == 1) {
    // The list serves only to parse the values. They are copied out before the release, and the
    // release comes before the failure return, so neither path leaks it.
    auto* light = new data::CLightParamList();
    const bool read = light->Load(reader);
    if (read) image.lightParams = light->Values();
    light->Release();
    if (!read) return false;
  }
  if (!ReadFloats(reader, {&image.shadowBoneRadius, &image.roundShadowRadius})) return false;
  if (!ReadFlags(reader, {&image.asyncLoad, &image.stateFlag})) return false;
  out = std::move(image);
  return true;
}

// Works in two stages, the plain values first and the loads by name after them. The instance is
// changed directly, so on false the copied values stay in place. The result is true only if each
// load that was tried succeeded.
bool ApplyInstanceImage(const SInstanceImage& image, CInstance& instance, CInstanceLoader& loader)
{
  instance.type = image.type;
  instance.position.Set(image.position);
  for (int i = 0; i < 3; ++i) instance.rotation[i] = image.rotation[i], instance.scale[i] = image.scale[i];
  instance.billboardCorners = image.billboardCorners;
  instance.billboardUVs = image.billboardUVs;
  instance.mulColor = image.mulColor;
  instance.addColor = image.addColor;
  instance.alpha = image.alpha;
  instance.meshDrawValue = image.meshDrawValue;
  instance.visible = image.visible;
  for (int i = 0; i < 3; ++i) instance.drawOptions[i] = image.drawOptions[i];
  instance.viewFlags = image.viewFlags;
  instance.useSpeedFactor = image.useSpeedFactor;
  instance.motionTime = image.motionTime;
  instance.motionState = image.motionState;
  instance.nextMotionState = image.nextMotionState;
  instance.blendEnabled = image.blendEnabled;
  instance.blendRate = image.blendRate;
  instance.slotValues = image.slotValues;
  instance.frameRate = image.frameRate;
  instance.billboardFrameCount = image.billboardFrameCount;
  // Without saved values this step leaves the parameters the instance already has.
  if (image.lightParams) {
    loader.CreateLightParam(instance);
    // If the loader left no parameter list in the instance, the cast gives null and the values are
    // passed over.
    if (auto* light = dynamic_cast<data::CLightParamList*>(instance.lightParams))
      for (int i = 0; i < data::litp::kValueCount; ++i) light->Set(i, (*image.lightParams)[size_t(i)]);
  }
  instance.stateFlag = image.stateFlag;

  // Loads run inline; a model load reads the shadow radii from its definitions, so the
  // saved ones go back afterwards.
  instance.shadowBoneRadius = image.shadowBoneRadius;
  instance.roundShadowRadius = image.roundShadowRadius;
  // The saved setting goes back only after the last load. Restored earlier, it could let the
  // motion loads run in the background, and the result would no longer cover them.
  instance.asyncLoad = 0;
  // The name is not copied with the plain values above but passed to the loader. The tests below
  // look at the instance's own name after the load and skip the motions if it is empty.
  bool loaded = loader.LoadByName(instance, image.name);
  // The load stands to the left of &&, so it runs even when the model load failed, and one failure
  // is enough for the final result: true, false, true gives false.
  if (!instance.name.empty() && !image.motionName.empty())
    loaded = loader.LoadMotion(instance, image.motionName) && loaded;
  if (!instance.name.empty() && !image.nextMotionName.empty())
    loaded = loader.LoadNextMotion(instance, image.nextMotionName) && loaded;
  instance.shadowBoneRadius = image.shadowBoneRadius;
  instance.roundShadowRadius = image.roundShadowRadius;
  instance.asyncLoad = image.asyncLoad;
  return loaded;
}

}  // namespace engine3d::core
