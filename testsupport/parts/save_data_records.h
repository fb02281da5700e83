#pragma once
// Parts save data as the tests write it, from the layouts and independent of the runtime's
// writers: whole-state streams of plain parts with chosen links and controllers, and the
// packed int-array form (element 0 the byte count, then the zlib stream four bytes per
// element, little-endian, padded), made with zlib itself.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "testsupport/parts/part_records.h"

namespace testsupport::parts {

// A plain part of the stream: its number and tree links; the rest of its model record is
// ModelRecord(version)'s, with the save flag `saveFlag`.
struct StreamPart {
  int32_t number = 0;
  int32_t parent = 0;
  std::vector<int32_t> children;
  bool saveFlag = true;
};

struct StreamController {
  int32_t input = 0;
  int32_t root = 0;
};

struct SceneStreamFields {
  int32_t version = 18;
  int32_t enableCount = 0;
  std::string clickSound;
  std::vector<StreamPart> parts;
  int32_t activeRoot = 0;
  StreamController base{1000010001, 1000010000};
  std::vector<StreamController> stacked;
  std::optional<int32_t> stackedCount;  // the count written; unset: the list's size
  Bytes messages = {0, 0, 0, 0};
  Bytes raised = {0, 0, 0, 0};
  int32_t activityCount = 0;
};

// A model record of the version with the links and save flag replaced.
Bytes LinkedModelRecord(int32_t version, int32_t parent, const std::vector<int32_t>& children, bool saveFlag);
// The whole-state stream: version, enable count, click sound, no clippers, the parts (each
// kept, plain view of four kind-15 slots), active root, base, stacked controllers (each
// with an enabled, position-valid input record at (0, 0)), message lists, activities.
Bytes SceneStream(const SceneStreamFields& fields);
// The one-part stream: version, then a plain part's envelope.
Bytes PartStream(int32_t version, const StreamPart& part);

// Element 0 the count, then the deflated bytes at `level`.
std::vector<int32_t> PackedArray(const Bytes& stream, int level = 6);
// The packed array as bytes in memory order, as the fuzz entry point reads it.
Bytes ArrayBytes(const std::vector<int32_t>& packed);

// Fuzz inputs for the packed save data: a first byte (bit 0 clear: a whole-state array
// into a scene; set: a one-part array), then the array's elements as bytes.
testsupport::seeds::SeedFiles SaveDataSeeds();

}  // namespace testsupport::parts
