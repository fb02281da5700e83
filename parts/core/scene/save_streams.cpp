#include "parts/core/scene/save_streams.h"

#include "foundation/feldor/inflate_ahead.h"
#include "parts/core/scene/save_data.h"
#include "parts/core/tree/part.h"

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

namespace {

// A whole scene from `in`; `complete()` tells whether the bytes read are the whole stream as
// stored and is asked before an old version's dialog and before the fresh scene is swapped
// in, so that a stream that turns out damaged neither shows the one nor swaps the other.
// The record: docs/save-format.md, "Stream".
template <class Complete>
bool LoadSceneFrom(CGUIScene& scene, fileimage::CFileImageAnalyser& in, Complete&& complete)
{
  int32_t version = 0;
  if (!in.ReadInt(version)) return false;
  if (version < kOldestSaveDataVersion && !complete()) return false;
  if (!CheckSaveDataVersion(scene.GetHost(), version)) return false;
  bool loaded = false;
  {
    CGUIScene fresh(scene.GetHost(), scene.GetActivityEngine());
    loaded = fresh.Load(in, version) && complete();
    if (loaded) scene.Swap(fresh);
  }
  // The parts the scene let go of (or the half-read ones) are gone: their pictures can go.
  scene.GetHost().PurgeUnusedGraphics();
  return loaded;
}

}  // namespace

bool LoadSceneStream(CGUIScene& scene, std::span<const uint8_t> stream)
{
  fileimage::CFileImageAnalyser in(stream.data(), stream.size());
  return LoadSceneFrom(scene, in, [] { return true; });
}

bool LoadPackedScene(CGUIScene& scene, std::span<const int32_t> packed, feldor::CInflateWorker* worker)
{
  const int32_t size = CheckedStreamSize(packed);
  if (size < 0) return false;
  const std::span<const uint8_t> zlib = PackedZlibBytes(packed);
  if (worker && worker->Begin(zlib.data(), zlib.size(), static_cast<size_t>(size))) {
    const feldor::CInflateScope scope(*worker);
    fileimage::CFileImageAnalyser in = worker->Reader();
    return LoadSceneFrom(scene, in, [worker] { return worker->Finish(); });
  }
  SUnpackedStream stream;
  return UnpackSaveData(packed, stream) && LoadSceneStream(scene, stream.Span());
}

bool SavePackedScene(const CGUIScene& scene, PartFilter keep, std::vector<int32_t>& packed)
{
  std::vector<uint8_t> stream;
  return SaveSceneStream(scene, keep, stream) && PackSaveData(stream, packed);
}

bool SavePartStream(CGUIScene& scene, int32_t number, std::vector<uint8_t>& stream)
{
  fileimage::CFileImageMaker out;
  out.WriteInt(kSaveDataVersion);
  if (!scene.SavePart(number, out)) return false;
  stream = out.GetBytes();
  return true;
}

// The record: docs/save-format.md, "Stream".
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

bool SavePackedPart(CGUIScene& scene, int32_t number, std::vector<int32_t>& packed)
{
  std::vector<uint8_t> stream;
  return SavePartStream(scene, number, stream) && PackSaveData(stream, packed);
}

bool LoadPackedPart(CGUIScene& scene, int32_t number, std::span<const int32_t> packed)
{
  std::vector<uint8_t> stream;
  return UnpackSaveData(packed, stream) && LoadPartStream(scene, number, stream);
}

}  // namespace parts::core
