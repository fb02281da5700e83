#include "parts/core/save_streams.h"

#include "parts/core/part.h"
#include "parts/core/save_data.h"

namespace parts::core {

namespace {

// The stream's version, checked; false after the error dialog for an old one.
bool ReadVersion(IPartsHost& host, fileimage::CFileImageAnalyser& in, int32_t& version)
{
  return in.ReadInt(version) && CheckSaveDataVersion(host, version);
}

}  // namespace

bool WriteSceneStream(const CGUIScene& scene, PartFilter keep, fileimage::CFileImageMaker& out)
{
  out.WriteInt(kSaveDataVersion);
  return scene.Save(out, keep);
}

bool SaveSceneStream(const CGUIScene& scene, PartFilter keep, std::vector<uint8_t>& stream)
{
  fileimage::CFileImageMaker out;
  if (!WriteSceneStream(scene, keep, out)) return false;
  stream = out.GetBytes();
  return true;
}

bool LoadSceneStream(CGUIScene& scene, std::span<const uint8_t> stream)
{
  fileimage::CFileImageAnalyser in(stream.data(), stream.size());
  int32_t version = 0;
  if (!ReadVersion(scene.GetHost(), in, version)) return false;
  bool loaded = false;
  {
    CGUIScene fresh(scene.GetHost(), scene.GetActivityEngine());
    loaded = fresh.Load(in, version);
    if (loaded) scene.Swap(fresh);
  }
  // The parts the scene let go of (or the half-read ones) are gone: their pictures can go.
  scene.GetHost().PurgeUnusedGraphics();
  return loaded;
}

bool SavePartStream(CGUIScene& scene, int32_t number, std::vector<uint8_t>& stream)
{
  fileimage::CFileImageMaker out;
  out.WriteInt(kSaveDataVersion);
  if (!scene.SavePart(number, out)) return false;
  stream = out.GetBytes();
  return true;
}

bool LoadPartStream(CGUIScene& scene, int32_t number, std::span<const uint8_t> stream)
{
  if (number <= 0) return false;
  fileimage::CFileImageAnalyser in(stream.data(), stream.size());
  int32_t version = 0;
  if (!ReadVersion(scene.GetHost(), in, version)) return false;
  {
    // A trial read on a part no one else sees: a damaged record stops here.
    CGUIComponentList scratch(scene.GetHost());
    fileimage::CFileImageAnalyser trial = in;
    CGUIComponent* part = scratch.GetOrCreateComponent(number);
    if (!part || !part->Load(trial, version)) return false;
  }
  return scene.LoadPart(number, version, in);
}

}  // namespace parts::core
