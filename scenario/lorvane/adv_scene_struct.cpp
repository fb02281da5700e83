// Scene records to and from script structs, each struct's member types tested first.
#include <initializer_list>

#include "scenario/lorvane/adv_scene.h"
#include "vm/image/type_codes.h"
#include "vm/views/script_views.h"

namespace lorvane {
namespace {

using korv43vm::kTypeInt;
using korv43vm::kTypeIntArray;
using korv43vm::kTypeString;
using korv43vm::kTypeStruct;
using korv43vm::kTypeStructArray;

// The place in each table is the member number, so the order matters: entry 2 is the message
// array, entries 8 and 9 the int lists. HasMembers takes the required count from the table's
// length, 10 here.
constexpr int kSceneMembers[] = {kTypeInt, kTypeString, kTypeStructArray, kTypeInt,      kTypeInt,
                                 kTypeInt, kTypeInt,    kTypeInt,         kTypeIntArray, kTypeIntArray};
constexpr int kMessageMembers[] = {kTypeStructArray};
// Twenty entries with the string at 3; ReadElement and WriteElement split them into members 0-2, 3
// and 4-19.
constexpr int kElementMembers[] = {kTypeInt, kTypeInt, kTypeInt, kTypeString, kTypeInt, kTypeInt, kTypeInt,
                                   kTypeInt, kTypeInt, kTypeInt, kTypeInt,    kTypeInt, kTypeInt, kTypeInt,
                                   kTypeInt, kTypeInt, kTypeInt, kTypeInt,    kTypeInt, kTypeInt};

// The struct has at least these members, of these types. The count is looked at first, so
// that a short struct is refused without an out-of-range notice.
template <size_t N>
bool HasMembers(IVMStruct* s, const int (&types)[N])
{
  if (!s || s->GetNumof() < int(N)) return false;
  for (size_t i = 0; i < N; ++i) {
    // Members past the table are not looked at, so a message struct with more than its one known
    // member still passes.
    if (s->GetMemberType(int(i)) != types[i]) return false;
  }
  return true;
}

// An array member in one of its two usable states: a one-dimensional array of the element
// type, or one never allocated, which reads as its array type with rank -1 (or, through
// the machine's views, rank 1 and no element).
IVMArray* ArrayMember(IVMStruct* s, int member, int elementType, int arrayType)
{
  IVMArray* a = s->GetArray(member);
  if (!a) return nullptr;
  const int type = a->GetElementType(), rank = a->GetRank();
  // For an int list, kTypeInt with rank 1 counts as made and kTypeIntArray with rank -1 as unmade;
  // a kTypeInt array of rank 2 is neither and gives null.
  const bool made = type == elementType && rank == 1;
  const bool unmade = type == arrayType && (rank == -1 || (rank == 1 && a->GetNumof() == 0));
  return made || unmade ? a : nullptr;
}

IVMArray* StructArrayMember(IVMStruct* s, int member) { return ArrayMember(s, member, kTypeStruct, kTypeStructArray); }
IVMArray* IntArrayMember(IVMStruct* s, int member) { return ArrayMember(s, member, kTypeInt, kTypeIntArray); }

bool SceneShape(IVMStruct* s)
{
  // Only the scene's own level is tested here; message and element structs are tested as each is
  // reached. The later lookups of members 2, 8 and 9 repeat a test passed here, which is why
  // ReadStruct and WriteStruct use their results without a null check.
  return HasMembers(s, kSceneMembers) && StructArrayMember(s, 2) && IntArrayMember(s, 8) && IntArrayMember(s, 9);
}

bool ReadInt(IVMStruct* s, int member, int32_t& out)
{
  // A null address marks a member that cannot be read; out then keeps its value.
  const int* cell = s->GetIntAddress(member);
  if (cell) out = *cell;
  return cell != nullptr;
}

template <size_t N>
bool ReadInts(IVMStruct* s, int first, std::array<int32_t, N>& out)
{
  for (size_t i = 0; i < N; ++i) {
    if (!ReadInt(s, first + int(i), out[i])) return false;
  }
  return true;
}

bool ReadText(IVMStruct* s, int member, std::string& out)
{
  IString* text = s->GetString(member);
  if (!text) return false;
  const char* chars = text->Get();
  // A string object without characters reads as an empty text; only a missing object fails the
  // read.
  out = chars ? chars : "";
  return true;
}

// Element count of an array member, 0 when it holds none.
int Count(IVMArray* a) { return a->GetNumof() > 0 ? a->GetNumof() : 0; }

bool ReadElement(IVMStruct* s, CADVMessageElement& e)
{
  // The type test runs first, so no member is fetched from a null or differently shaped struct.
  return HasMembers(s, kElementMembers) && ReadInts(s, 0, e.members0to2) && ReadText(s, 3, e.member3) &&
         ReadInts(s, 4, e.members4to19);
}

bool ReadMessage(IVMStruct* s, CADVMessage& m)
{
  if (!HasMembers(s, kMessageMembers)) return false;
  IVMArray* elements = s->GetArray(0);
  if (!elements) return false;
  // An array that holds nothing gives a count of 0, so the message ends up without elements and
  // the read still succeeds.
  m.elements.resize(size_t(Count(elements)));
  for (size_t i = 0; i < m.elements.size(); ++i) {
    if (!ReadElement(elements->GetStruct(int(i)), m.elements[i])) return false;
  }
  return true;
}

bool ReadIntList(IVMArray* a, std::vector<int32_t>& out)
{
  out.resize(size_t(Count(a)));
  for (size_t i = 0; i < out.size(); ++i) {
    const int* cell = a->GetIntAddress(int(i));
    if (!cell) return false;
    out[i] = *cell;
  }
  return true;
}

template <size_t N>
bool WriteInts(IVMStruct* s, int first, const std::array<int32_t, N>& values)
{
  for (size_t i = 0; i < N; ++i) {
    // With first 4 and sixteen values this fills members 4 to 19.
    if (!s->SetInt(first + int(i), values[i])) return false;
  }
  return true;
}

// Sizes an array member to n elements; an empty list frees it.
bool Size(IVMArray* a, size_t n)
{
  if (n == 0) return a->Free();
  const int count = int(n);
  // Alloc takes a pointer to the dimension sizes and the number of dimensions, here one of n
  // elements.
  return a->Alloc(&count, 1);
}

bool WriteElement(IVMStruct* s, const CADVMessageElement& e)
{
  return HasMembers(s, kElementMembers) && WriteInts(s, 0, e.members0to2) && s->SetString(3, e.member3.c_str()) &&
         WriteInts(s, 4, e.members4to19);
}

bool WriteMessage(IVMStruct* s, const CADVMessage& m)
{
  if (!HasMembers(s, kMessageMembers)) return false;
  IVMArray* elements = s->GetArray(0);
  // Sizing comes before the loop, which fetches each element struct from the array as newly
  // allocated.
  if (!elements || !Size(elements, m.elements.size())) return false;
  for (size_t i = 0; i < m.elements.size(); ++i) {
    if (!WriteElement(elements->GetStruct(int(i)), m.elements[i])) return false;
  }
  return true;
}

bool WriteIntList(IVMArray* a, const std::vector<int32_t>& values)
{
  // An empty list frees the array here and the loop then has nothing to store.
  if (!Size(a, values.size())) return false;
  for (size_t i = 0; i < values.size(); ++i) {
    if (!a->SetInt(int(i), values[i])) return false;
  }
  return true;
}

}  // namespace

bool CADVScene::ReadStruct(IVMStruct* s)
{
  if (!SceneShape(s) || !ReadInt(s, 0, member0) || !ReadText(s, 1, member1)) return false;
  IVMArray* messages = StructArrayMember(s, 2);
  member2.resize(size_t(Count(messages)));
  for (size_t i = 0; i < member2.size(); ++i) {
    if (!ReadMessage(messages->GetStruct(int(i)), member2[i])) return false;
  }
  return ReadInts(s, 3, members3to7) && ReadIntList(IntArrayMember(s, 8), member8) &&
         ReadIntList(IntArrayMember(s, 9), member9);
}

bool CADVScene::WriteStruct(IVMStruct* s) const
{
  // The shape test goes first, so a struct that fails it stays untouched. A failure further on
  // returns false with the earlier writes left in the struct.
  if (!SceneShape(s) || !s->SetInt(0, member0) || !s->SetString(1, member1.c_str())) return false;
  IVMArray* messages = StructArrayMember(s, 2);
  if (!Size(messages, member2.size())) return false;
  for (size_t i = 0; i < member2.size(); ++i) {
    if (!WriteMessage(messages->GetStruct(int(i)), member2[i])) return false;
  }
  return WriteInts(s, 3, members3to7) && WriteIntList(IntArrayMember(s, 8), member8) &&
         WriteIntList(IntArrayMember(s, 9), member9);
}

}  // namespace lorvane
