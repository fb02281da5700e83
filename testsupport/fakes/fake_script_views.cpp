/*
 * Implements script arrays and structs in plain memory, using the type codes to decide which
 * accesses succeed. Stores go through the matching address or string getter, so a wrong index or
 * type that makes the getter answer null makes the store answer false. Array sizes change only
 * through Resize, which also restores the element type and rank. Structs own their member arrays,
 * and arrays of structs build their elements from a shape.
 */
#include "testsupport/fakes/fake_script_views.h"

#include <algorithm>

namespace testsupport::fakes {
namespace {

// Maps an array's type code to that of its elements, for example 14 (int array) to 10 (int) and 50
// to 47 (bool). Other codes give -1, which matches no element access.
int ElementTypeOf(int arrayType)
{
  switch (arrayType) {
  case 14: return 10;
  case 15: return 11;
  case 16: return 12;
  case 17: return 13;
  case 50: return 47;
  default: return -1;
  }
}

bool IsArray(int type) { return (type >= 14 && type <= 17) || type == 50; }

}  // namespace

FakeArray::FakeArray(int arrayType, const FakeStructShape* element)
    : m_arrayType(arrayType), m_element(element), m_elementType(ElementTypeOf(arrayType))
{
}

FakeArray::~FakeArray() = default;

// Resize comes first because it resets the element type and rank; set before it, both values would
// be overwritten.
void FakeArray::SetState(int elementType, int rank)
{
  Resize(0);
  m_elementType = elementType;
  m_rank = rank;
}

// Goes straight to Resize, so a test can fill the array even with failAlloc set, and `allocs` does
// not count it.
void FakeArray::SetInts(const std::vector<int>& values)
{
  Resize(int(values.size()));
  m_ints = values;
}

const char* FakeArray::GetStructName() { return m_element ? m_element->name.c_str() : nullptr; }

// Ints and bools share the same cells. SetInt stores through this address, so failReadAt makes a
// store at that index fail as well.
int* FakeArray::GetIntAddress(int i)
{
  if (!In(i) || i == failReadAt || (m_elementType != 10 && m_elementType != 47)) return nullptr;
  return &m_ints[size_t(i)];
}

float* FakeArray::GetFloatAddress(int i)
{
  if (!In(i) || m_elementType != 11) return nullptr;
  return reinterpret_cast<float*>(&m_ints[size_t(i)]);
}

IString* FakeArray::GetString(int i) { return In(i) && m_elementType == 12 ? m_strings[size_t(i)].get() : nullptr; }

IVMStruct* FakeArray::GetStruct(int i)
{
  return In(i) && i != failReadAt && m_elementType == 13 ? m_structs[size_t(i)].get() : nullptr;
}

bool FakeArray::SetInt(int i, int value)
{
  if (i == failStoreAt) return false;
  int* cell = GetIntAddress(i);
  if (cell) *cell = value;
  return cell != nullptr;
}

bool FakeArray::SetFloat(int i, float value)
{
  float* cell = GetFloatAddress(i);
  if (cell) *cell = value;
  return cell != nullptr;
}

bool FakeArray::SetString(int i, const char* text)
{
  if (i == failStoreAt) return false;
  IString* s = GetString(i);
  if (s) s->Set(text);
  return s != nullptr;
}

// The attempt is counted even when it fails. A count below 1 empties the array and succeeds, while
// more than one dimension is refused. Emptying before the resize drops the old contents:
// allocating 3 over 5 filled ints gives three zeros.
bool FakeArray::Alloc(const int* sizes, int count)
{
  ++allocs;
  if (failAlloc) return false;
  if (count < 1) return Resize(0);
  if (count != 1 || !sizes || sizes[0] < 0) return false;
  Resize(0);
  return Resize(sizes[0]);
}

// Unlike Alloc this keeps the elements that still fit. Only the last size is used, so sizes {2, 5}
// give 5 elements, and a negative size gives none.
bool FakeArray::Realloc(const int* sizes, int count)
{
  if (failAlloc || count < 1 || !sizes) return false;
  return Resize(std::max(sizes[count - 1], 0));
}

bool FakeArray::Free()
{
  ++frees;
  return Resize(0);
}

// Growing from 2 to 4 keeps the first two strings or structs and creates only the empty places. An
// array of structs must have been given an element shape before it grows, since each new element
// is made from it.
bool FakeArray::Resize(int n)
{
  // Once made, the array reads as a one-dimensional array of its elements.
  m_elementType = ElementTypeOf(m_arrayType);
  m_rank = 1;
  m_count = n;
  m_ints.resize(size_t(n));
  if (m_elementType == 12) {
    m_strings.resize(size_t(n));
    for (auto& s : m_strings)
      if (!s) s = std::make_unique<FakeString>();
  }
  if (m_elementType == 13) {
    m_structs.resize(size_t(n));
    for (auto& s : m_structs)
      if (!s) s = std::make_unique<FakeStruct>(*m_element);
  }
  return true;
}

// Only a pointer to the shape is kept, so the shape must outlive the struct. Member arrays start
// without elements.
FakeStruct::FakeStruct(const FakeStructShape& shape) : m_shape(&shape), m_members(shape.members.size())
{
  for (size_t i = 0; i < m_members.size(); ++i) {
    const FakeMember& m = shape.members[i];
    m_members[i].type = m.type;
    if (IsArray(m.type)) m_members[i].array = std::make_unique<FakeArray>(m.type, m.element);
  }
}

FakeStruct::~FakeStruct() = default;

int FakeStruct::GetMemberType(int i) { return i >= 0 && size_t(i) < m_members.size() ? m_members[size_t(i)].type : -1; }

// Finds the member if its type is one of those listed. A bad index has type -1, which no caller
// lists, so it gives null before the members are indexed.
FakeStruct::Member* FakeStruct::Typed(int i, std::initializer_list<int> types)
{
  const int t = GetMemberType(i);
  return std::find(types.begin(), types.end(), t) != types.end() ? &m_members[size_t(i)] : nullptr;
}

int* FakeStruct::GetIntAddress(int i)
{
  Member* m = Typed(i, {10, 47});
  return m ? &m->value : nullptr;
}

float* FakeStruct::GetFloatAddress(int i)
{
  Member* m = Typed(i, {11});
  return m ? reinterpret_cast<float*>(&m->value) : nullptr;
}

IString* FakeStruct::GetString(int i)
{
  Member* m = Typed(i, {12});
  return m ? &m->text : nullptr;
}

IVMArray* FakeStruct::GetArray(int i)
{
  Member* m = Typed(i, {14, 15, 16, 17, 50});
  return m ? m->array.get() : nullptr;
}

// failStoreAt blocks only the store; GetIntAddress still answers for that member.
bool FakeStruct::SetInt(int i, int value)
{
  int* cell = i == failStoreAt ? nullptr : GetIntAddress(i);
  if (cell) *cell = value;
  return cell != nullptr;
}

bool FakeStruct::SetFloat(int i, float value)
{
  float* cell = GetFloatAddress(i);
  if (cell) *cell = value;
  return cell != nullptr;
}

bool FakeStruct::SetString(int i, const char* text)
{
  IString* s = i == failStoreAt ? nullptr : GetString(i);
  if (s) s->Set(text);
  return s != nullptr;
}

}  // namespace testsupport::fakes
