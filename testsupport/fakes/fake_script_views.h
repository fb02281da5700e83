#pragma once
// Script arrays and structs for tests of native code that works on the program's data,
// without a machine. A struct is made from a shape (its members' type codes, and for an
// array of structs the shape of its elements); arrays are one-dimensional. Tests can make
// allocations and stores fail and read back how often the code allocated or freed.
// Accesses outside an array or struct answer null/false (the machine also shows a notice).
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "foundation/common/interface.h"
#include "vm/views/script_views.h"

namespace testsupport::fakes {

struct FakeStructShape;

struct FakeMember {
  int type = 10;                             // 10 int, 47 bool, 11 float, 12 string, 14/16/17 arrays
  const FakeStructShape* element = nullptr;  // the elements' shape of an array of structs
};

struct FakeStructShape {
  std::string name;
  std::vector<FakeMember> members;
};

class FakeString final : public IString {
public:
  std::string text;
  const char* Get() override { return text.c_str(); }
  void Set(const char* t) override { text = t ? t : ""; }
};

class FakeStruct;

class FakeArray final : public IVMArray {
public:
  // An array of the array type code (14 int, 15 float, 16 string, 17 struct), not allocated.
  explicit FakeArray(int arrayType, const FakeStructShape* element = nullptr);
  ~FakeArray() override;

  // Reads as an array the machine has not made yet: its array type code and rank -1.
  void SetUnmade() { SetState(m_arrayType, -1); }
  // Empties the array and makes it read as element type and rank (until it is allocated).
  void SetState(int elementType, int rank);
  // Allocates n elements (as Alloc does) and sets the ints.
  void SetInts(const std::vector<int>& values);
  std::vector<int> Ints() const { return m_ints; }
  FakeStruct& StructAt(int i) { return *m_structs[size_t(i)]; }

  bool failAlloc = false;
  int failStoreAt = -1;  // SetInt/SetString at this index fails
  int failReadAt = -1;   // GetIntAddress/GetStruct at this index answers null
  int allocs = 0;
  int frees = 0;

  int GetElementType() override { return m_elementType; }
  const char* GetStructName() override;
  int GetNumof() override { return m_count; }
  int GetRank() override { return m_rank; }
  int* GetIntAddress(int i) override;
  float* GetFloatAddress(int i) override;
  IString* GetString(int i) override;
  IVMStruct* GetStruct(int i) override;
  IVMArray* GetArray(int) override { return nullptr; }
  bool SetInt(int i, int value) override;
  bool SetFloat(int i, float value) override;
  bool SetString(int i, const char* text) override;
  bool Alloc(const int* sizes, int count) override;
  bool Realloc(const int* sizes, int count) override;
  bool Free() override;

private:
  bool In(int i) const { return i >= 0 && i < m_count; }
  bool Resize(int n);

  int m_arrayType;
  const FakeStructShape* m_element;
  int m_elementType;
  int m_rank = 1;
  int m_count = 0;
  std::vector<int> m_ints;  // int, bool and float bits
  std::vector<std::unique_ptr<FakeString>> m_strings;
  std::vector<std::unique_ptr<FakeStruct>> m_structs;
};

class FakeStruct final : public IVMStruct {
public:
  explicit FakeStruct(const FakeStructShape& shape);
  ~FakeStruct() override;

  int& Int(int member) { return m_members[size_t(member)].value; }
  std::string& Text(int member) { return m_members[size_t(member)].text.text; }
  FakeArray& Array(int member) { return *m_members[size_t(member)].array; }

  int failStoreAt = -1;  // SetInt/SetString of this member fails

  const char* GetStructName() override { return m_shape->name.c_str(); }
  int GetNumof() override { return int(m_members.size()); }
  int GetMemberType(int i) override;
  int* GetIntAddress(int i) override;
  float* GetFloatAddress(int i) override;
  IString* GetString(int i) override;
  IVMStruct* GetStruct(int) override { return nullptr; }
  IVMArray* GetArray(int i) override;
  bool SetInt(int i, int value) override;
  bool SetFloat(int i, float value) override;
  bool SetString(int i, const char* text) override;

private:
  struct Member {
    int type = 10;
    int value = 0;
    FakeString text;
    std::unique_ptr<FakeArray> array;
  };
  Member* Typed(int i, std::initializer_list<int> types);

  const FakeStructShape* m_shape;
  std::vector<Member> m_members;
};

}  // namespace testsupport::fakes
