/*
 * Decodes debug records from a byte reader and answers look-ups on the loaded functions and
 * structs. Each Read chains its field reads with short-circuit tests in stored order, so the first
 * failure skips the rest and returns false. Structs read their functions and functions their
 * variables, checking the count before reserving for it. Those two append to their vectors, so
 * they expect a fresh object.
 */
#include "datafiles/debugfile/debug_records.h"

namespace debugfile {

// The count is checked only once it has been read. For variables of at least 14 bytes, a count of
// 1000 needs 14000 bytes left.
bool ReadCount(fileimage::CByteReader& in, uint32_t& count, size_t minRecordSize, std::string_view field)
{
  return in.U32(count, field) && in.CheckCount(count, minRecordSize, field);
}

bool CObjectType::Read(fileimage::CByteReader& in)
{
  return in.U32(m_typeCode, "type code") && in.U32(m_structIndex, "type struct index") &&
         in.CString(m_typeName, "type name");
}

bool SVariable::Read(fileimage::CByteReader& in)
{
  uint32_t flag = 0;
  if (!m_type.Read(in) || !in.CString(m_name, "variable name") || !in.U32(flag, "variable has-value flag")) {
    return false;
  }
  // Only 1 means that a value follows. With any other flag the record ends here, the value fields
  // keep their zero or empty defaults, and the next field in the file starts right after the flag.
  m_hasValue = flag == 1;
  if (!m_hasValue) return true;
  return in.I32(m_int, "variable int value") && in.F32(m_float, "variable float value") &&
         in.CString(m_string, "variable string value") && in.CString(m_textD, "variable text D") &&
         in.CString(m_textE, "variable text E");
}

bool CFunction::Read(fileimage::CByteReader& in)
{
  uint32_t count = 0;
  if (!in.U32(m_valueA, "function value A") || !in.CString(m_name, "function name") || !m_returnType.Read(in) ||
      !ReadCount(in, count, kMinVariable, "function variable count")) {
    return false;
  }
  // Bounded, because ReadCount has already refused a count that the remaining bytes cannot hold.
  m_variables.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    SVariable v;
    if (!v.Read(in)) return false;
    m_variables.push_back(std::move(v));
  }
  return in.CString(m_textB, "function text B") && in.U32(m_valueC, "function value C");
}

// Bounds check shared by the per-variable accessors. A negative or too large index gives null,
// which each of them turns into null, 0 or false.
const SVariable* CFunction::Variable(int i) const
{
  if (i < 0 || size_t(i) >= m_variables.size()) return nullptr;
  return &m_variables[size_t(i)];
}

const char* CFunction::GetVariableName(int i)
{
  const SVariable* v = Variable(i);
  return v ? v->m_name.c_str() : nullptr;
}

int CFunction::GetVariableTypeCode(int i)
{
  const SVariable* v = Variable(i);
  return v ? int(v->m_type.m_typeCode) : 0;
}

bool CFunction::HasVariableValue(int i)
{
  const SVariable* v = Variable(i);
  return v && v->m_hasValue;
}

// Gives 0 for a bad index and also for a variable without a value; HasVariableValue tells those
// from a stored 0.
int CFunction::GetVariableInt(int i)
{
  const SVariable* v = Variable(i);
  return v ? v->m_int : 0;
}

bool CFunction::GetVariableBool(int i)
{
  const SVariable* v = Variable(i);
  return v && v->m_int != 0;
}

float CFunction::GetVariableFloat(int i)
{
  const SVariable* v = Variable(i);
  return v ? v->m_float : 0.0f;
}

const char* CFunction::GetVariableString(int i)
{
  const SVariable* v = Variable(i);
  return v ? v->m_string.c_str() : nullptr;
}

int CFunction::GetVariableStructIndex(int i)
{
  const SVariable* v = Variable(i);
  return v ? int(v->m_type.m_structIndex) : 0;
}

const char* CFunction::GetVariableTypeName(int i)
{
  const SVariable* v = Variable(i);
  return v ? v->m_type.m_typeName.c_str() : nullptr;
}

bool CStruct::Read(fileimage::CByteReader& in)
{
  uint32_t count = 0;
  if (!in.CString(m_name, "struct name") || !in.CString(m_text, "struct text") || !in.U32(m_value, "struct value") ||
      !ReadCount(in, count, kMinFunction, "struct member count")) {
    return false;
  }
  m_members.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    auto member = std::make_unique<CFunction>();
    if (!member->Read(in)) return false;
    m_members.push_back(std::move(member));
  }
  return true;
}

IDebugFileFunction* CStruct::FindMember(const char* name)
{
  // Comparing a std::string with a null pointer is undefined, so null has to leave first.
  if (!name) return nullptr;
  // A linear, case-sensitive search in file order: of members with the same name, the first is
  // returned.
  for (const auto& member : m_members) {
    if (member->Name() == name) return member.get();
  }
  return nullptr;
}

IDebugFileFunction* CStruct::GetMember(int index)
{
  if (index < 0 || size_t(index) >= m_members.size()) return nullptr;
  return m_members[size_t(index)].get();
}

bool CConstVar::Read(fileimage::CByteReader& in)
{
  return in.CString(m_name, "constant name") && m_type.Read(in) && in.I32(m_int, "constant int value") &&
         in.F32(m_float, "constant float value") && in.CString(m_string, "constant string value") &&
         in.CString(m_text, "constant text") && in.U32(m_value, "constant value");
}

bool CVarSource::Read(fileimage::CByteReader& in, uint32_t chunkVersion)
{
  if (!in.U32(m_a, "variable source A") || !in.CString(m_name, "variable source name") ||
      !in.U32(m_b, "variable source B") || !in.U32(m_c, "variable source C") || !in.U32(m_d, "variable source D") ||
      !in.U32(m_e, "variable source E") || !in.U32(m_f, "variable source F") || !m_type.Read(in) ||
      !in.U32(m_g, "variable source G")) {
    return false;
  }
  if (chunkVersion < 1) return true;
  return in.U32(m_h, "variable source H") && in.U32(m_i, "variable source I") && in.F32(m_j, "variable source J") &&
         in.CString(m_k, "variable source K");
}

}  // namespace debugfile
