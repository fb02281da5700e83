#pragma once
// The two byte streams of the parts save data. The whole-state stream is the version (18)
// followed by a scene's records; the one-part stream is the version followed by one part's
// record (its number is the caller's). Loading reads any version from 12 up, and a load
// that fails leaves its target exactly as it was: a scene is read into a fresh one that is
// swapped in only when every record was read, a part's record is read once into a part of
// a scratch table before it touches the real one.
#include <cstdint>
#include <span>
#include <vector>

#include "parts/core/scene.h"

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

// The part is made when missing; false for numbers of 0 or less.
bool SavePartStream(CGUIScene& scene, int32_t number, std::vector<uint8_t>& stream);
bool LoadPartStream(CGUIScene& scene, int32_t number, std::span<const uint8_t> stream);

}  // namespace parts::core
