/*
 * Keeps decoded debug records in memory and serves them through the IDebugFile interfaces. A
 * record is filled once by its Read, after which the getters hand out its fields without touching
 * the reader again. Structs own functions, functions own variables, and a shared type record is
 * embedded by value wherever a type is stored. Returned text and member pointers refer to storage
 * inside the record, so they last no longer than it does.
 */
#pragma once
// The symbol records of the debug-information file and their readers. Each Read takes
// the body reader; a record that runs past the body leaves the reader failed.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "contracts/debuginfo/debug_file.h"
#include "foundation/fileimage/byte_reader.h"

namespace debugfile {

// Smallest encoded sizes, for checking a stored count against the bytes left before
// anything is allocated for it.
inline constexpr size_t kMinObjectType = 4 + 4 + 1;
// 9 + 1 + 4 = 14 bytes: an empty string still takes one byte, and a variable without a value stops
// after its flag. A minimum set above the true one would refuse valid files, so change these
// together with the Read methods.
inline constexpr size_t kMinVariable = kMinObjectType + 1 + 4;
// 4 + 1 + 9 + 4 + 1 + 4 = 23 bytes, for a function with no variables and empty texts.
inline constexpr size_t kMinFunction = 4 + 1 + kMinObjectType + 4 + 1 + 4;
// 10 bytes, for a struct with empty texts and a member count of zero.
inline constexpr size_t kMinStruct = 1 + 1 + 4 + 4;
inline constexpr size_t kMinConstVar = 1 + kMinObjectType + 4 + 4 + 1 + 1 + 4;
// 4 + 1 + 20 + 9 + 4 = 38 bytes, the size of a version 0 record; later versions add H to K and are
// longer.
inline constexpr size_t kMinVarSource = 4 + 1 + 5 * 4 + kMinObjectType + 4;

// Reads a u32 count and checks that that many records of at least minRecordSize bytes
// can still follow.
bool ReadCount(fileimage::CByteReader& in, uint32_t& count, size_t minRecordSize, std::string_view field);

class CObjectType {
public:
  bool Read(fileimage::CByteReader& in);

  uint32_t m_typeCode = 0;
  uint32_t m_structIndex = 0;
  std::string m_typeName;
};

// The fields from m_int on are filled only when m_hasValue is true; then int, float and string are
// all stored, whatever the type code.
struct SVariable {
  bool Read(fileimage::CByteReader& in);

  CObjectType m_type;
  std::string m_name;
  bool m_hasValue = false;
  int32_t m_int = 0;
  float m_float = 0.0f;
  std::string m_string;
  std::string m_textD;
  std::string m_textE;
};

class CFunction : public IDebugFileFunction {
public:
  bool Read(fileimage::CByteReader& in);
  const std::string& Name() const { return m_name; }

  const char* GetName() override { return m_name.c_str(); }
  int GetReturnTypeCode() override { return int(m_returnType.m_typeCode); }
  int GetReturnStructIndex() override { return int(m_returnType.m_structIndex); }
  const char* GetReturnTypeName() override { return m_returnType.m_typeName.c_str(); }
  int GetVariableCount() override { return int(m_variables.size()); }
  const char* GetVariableName(int i) override;
  int GetVariableTypeCode(int i) override;
  bool HasVariableValue(int i) override;
  int GetVariableInt(int i) override;
  bool GetVariableBool(int i) override;
  float GetVariableFloat(int i) override;
  const char* GetVariableString(int i) override;
  int GetVariableStructIndex(int i) override;
  const char* GetVariableTypeName(int i) override;
  const char* GetText() override { return m_textB.c_str(); }
  int GetValue() override { return int(m_valueC); }

private:
  const SVariable* Variable(int i) const;

  uint32_t m_valueA = 0;
  std::string m_name;
  CObjectType m_returnType;
  std::vector<SVariable> m_variables;
  std::string m_textB;
  uint32_t m_valueC = 0;
};

// Owns its members; the pointers from FindMember and GetMember are borrowed and must not be
// deleted.
class CStruct : public IDebugFileStruct {
public:
  bool Read(fileimage::CByteReader& in);
  const std::string& Name() const { return m_name; }

  const char* GetName() override { return m_name.c_str(); }
  const char* GetText() override { return m_text.c_str(); }
  int GetValue() override { return int(m_value); }
  int GetMemberCount() override { return int(m_members.size()); }
  IDebugFileFunction* FindMember(const char* name) override;
  IDebugFileFunction* GetMember(int index) override;

private:
  std::string m_name;
  std::string m_text;
  uint32_t m_value = 0;
  // Held by pointer, so a function's address stays the same even if the vector moves its elements.
  std::vector<std::unique_ptr<CFunction>> m_members;
};

// Unlike SVariable it has no has-value flag: int, float and string are read for every constant.
class CConstVar : public IDebugFileConstVariable {
public:
  bool Read(fileimage::CByteReader& in);
  const std::string& Name() const { return m_name; }

  const char* GetName() override { return m_name.c_str(); }
  int GetTypeCode() override { return int(m_type.m_typeCode); }
  int GetStructIndex() override { return int(m_type.m_structIndex); }
  const char* GetTypeName() override { return m_type.m_typeName.c_str(); }
  int GetInt() override { return m_int; }
  // Derived from the int field, so the float and string values have no effect on it.
  bool GetBool() override { return m_int != 0; }
  float GetFloat() override { return m_float; }
  const char* GetString() override { return m_string.c_str(); }
  const char* GetText() override { return m_text.c_str(); }
  int GetValue() override { return int(m_value); }

private:
  std::string m_name;
  CObjectType m_type;
  int32_t m_int = 0;
  float m_float = 0.0f;
  std::string m_string;
  std::string m_text;
  uint32_t m_value = 0;
};

class CVarSource : public IDebugFileVarSource {
public:
  // Chunk version 0 records stop after G.
  bool Read(fileimage::CByteReader& in, uint32_t chunkVersion);

  // The stored words are unsigned: from 0x80000000 up they come out negative here and in the other
  // int getters.
  int GetA() override { return int(m_a); }
  int GetTypeCode() override { return int(m_type.m_typeCode); }
  const char* GetName() override { return m_name.c_str(); }
  int GetB() override { return int(m_b); }
  int GetC() override { return int(m_c); }
  int GetD() override { return int(m_d); }
  int GetE() override { return int(m_e); }
  int GetF() override { return int(m_f); }
  int GetG() override { return int(m_g); }
  int GetStructIndex() override { return int(m_type.m_structIndex); }
  const char* GetTypeName() override { return m_type.m_typeName.c_str(); }
  int GetH() override { return int(m_h); }
  int GetI() override { return int(m_i); }
  float GetJ() override { return m_j; }
  const char* GetK() override { return m_k.c_str(); }

private:
  uint32_t m_a = 0;
  // Declaration order is not file order: Read takes the name straight after A, and the type
  // between F and G.
  CObjectType m_type;
  std::string m_name;
  uint32_t m_b = 0, m_c = 0, m_d = 0, m_e = 0, m_f = 0, m_g = 0;
  // Kept when the record has no H, so GetH then returns -1.
  uint32_t m_h = 0xFFFFFFFFu;
  uint32_t m_i = 0;
  float m_j = 0.0f;
  std::string m_k;
};

}  // namespace debugfile
