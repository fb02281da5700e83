#pragma once
// The scene keeper: the records of the scenes the program hands over, oldest first, asked
// back one by one and saved by the program as an "ADS" image of ints in one of its arrays.
//
// Image: 65, 68, 83, 0, 3 (the letters A, D, S, a 0 and version 3), the scene count, then
// per scene: member 0; member 1 as a text; the message count and per message its element
// count and per element members 0-2, member 3 as a text, members 4-19; members 3-7; the
// count and ints of member 8; the count and ints of member 9. A text is one int per byte,
// the byte sign-extended, then an int 0.
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "scenario/lorvane/adv_scene.h"

class IVMArray;

namespace lorvane {

class CADVSceneKeeper {
public:
  // After an add the oldest scenes go while there are this many or more: at most 499 stay.
  static constexpr size_t kLimit = 500;

  // Appends a copy of a scene struct; false, the list unchanged, for a struct of another
  // shape or one that cannot be read.
  bool AddScene(IVMStruct* scene);
  // Appends a record, the limit applied.
  void Add(CADVScene scene);
  size_t Count() const { return m_scenes.size(); }
  // Scene index (0 = oldest) into the struct; false for an index outside the list.
  bool GetScene(int index, IVMStruct* scene) const;
  const CADVScene& Scene(size_t index) const { return m_scenes[index]; }
  void Clear() { m_scenes.clear(); }

  // The image as little-endian bytes, four per int.
  std::vector<uint8_t> MakeImage() const;
  // Takes the scenes of an image, without the limit; false, the list unchanged, when the
  // image is damaged.
  bool LoadImage(std::span<const uint8_t> bytes);
  bool SaveToArray(IVMArray* array) const;
  bool LoadFromArray(IVMArray* array);

private:
  std::deque<CADVScene> m_scenes;
};

}  // namespace lorvane
