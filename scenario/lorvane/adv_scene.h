#pragma once
// A scene record: a copy of a script struct of one fixed shape, whose members the keeper
// gives no meaning beyond their types and order. Members are named by their numbers in
// the script struct.
//
//   scene:   0 int, 1 string, 2 array of message structs, 3-7 int, 8 int[], 9 int[]
//   message: 0 array of element structs (further members unused)
//   element: 0-2 int, 3 string, 4-19 int
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class IVMStruct;

namespace lorvane {

struct CADVMessageElement {
  std::array<int32_t, 3> members0to2{};
  std::string member3;
  std::array<int32_t, 16> members4to19{};

  bool operator==(const CADVMessageElement&) const = default;
};

struct CADVMessage {
  std::vector<CADVMessageElement> elements;

  bool operator==(const CADVMessage&) const = default;
};

struct CADVScene {
  int32_t member0 = 0;
  std::string member1;
  std::vector<CADVMessage> member2;
  std::array<int32_t, 5> members3to7{};
  std::vector<int32_t> member8;
  std::vector<int32_t> member9;

  // Copies a scene struct; false on a struct of another shape or a member that cannot be
  // read (the record is then of no use).
  bool ReadStruct(IVMStruct* scene);
  // Writes the record into a scene struct, allocating or freeing its arrays; false on a
  // struct of another shape or a member that cannot be written. The struct's shape is
  // checked before anything is written.
  bool WriteStruct(IVMStruct* scene) const;

  bool operator==(const CADVScene&) const = default;
};

}  // namespace lorvane
