#pragma once
// The parts save data's one entry: the two byte streams and their packed arrays (see
// save_data.h), which the script library and the tools call directly. The whole-state
// stream is the version (kSaveDataVersion) followed by a scene's records; the one-part
// stream is the version followed by one part's record (its number is the caller's); the
// records are those of docs/save-format.md, "Parts save data". Loading reads any version
// from kOldestSaveDataVersion up, and a load that fails leaves its target exactly as it
// was: a scene is read into a fresh one that is swapped in only when every record was
// read, a part's record is read once into a part of a scratch table before it touches the
// real one. A save that fails leaves the packed array as it was.
#include <cstdint>
#include <span>
#include <vector>

#include "parts/core/scene/scene.h"

namespace feldor {
class CInflateWorker;
}

namespace parts::core {

// False when a record cannot be written (no base controller, say); `stream` is then
// undefined.
bool SaveSceneStream(const CGUIScene& scene, PartFilter keep, std::vector<uint8_t>& stream);
// The same stream appended to a writer (what was written stays there on failure).
bool WriteSceneStream(const CGUIScene& scene, PartFilter keep, fileimage::CFileImageMaker& out);
// False for a stream shorter than the version, a version below 12 (after the error
// dialog) or any damaged record.
bool LoadSceneStream(CGUIScene& scene, std::span<const uint8_t> stream);
// The same from the packed array (see save_data.h), false also for every array that
// UnpackSaveData refuses. A stream the worker takes (see its hand-over size) is inflated on
// its thread while the calling thread reads the records already there; the scene is
// swapped only once the whole stream has inflated to exactly its stored count.
bool LoadPackedScene(CGUIScene& scene, std::span<const int32_t> packed, feldor::CInflateWorker* worker);
// The whole-state stream packed; `keep` null keeps every part.
bool SavePackedScene(const CGUIScene& scene, PartFilter keep, std::vector<int32_t>& packed);

// The part is made when missing; false for numbers of 0 or less.
bool SavePartStream(CGUIScene& scene, int32_t number, std::vector<uint8_t>& stream);
bool LoadPartStream(CGUIScene& scene, int32_t number, std::span<const uint8_t> stream);
// The same through the packed array; a load also fails for every array UnpackSaveData
// refuses.
bool SavePackedPart(CGUIScene& scene, int32_t number, std::vector<int32_t>& packed);
bool LoadPackedPart(CGUIScene& scene, int32_t number, std::span<const int32_t> packed);

}  // namespace parts::core
