/*
 * Decodes variable records on demand, encodes such records for programs built in memory, and
 * compares and displays function names and signatures. A CVariable is one pointer, so its
 * accessors find their word by measuring the name again on each call. CVariableRecords writes the
 * same layout those accessors read, so the two must change together.
 */
#include "vm/image/descriptors.h"

#include <cstring>

#include "platform/text/encoding.h"

namespace korv43vm {

// An empty name, type and struct type -1, attribute -1, no default.
const char CVariable::kNoRecord[] = "\0\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\0\0\0";

namespace {

// Assembled byte by byte, low byte first, because a name of any length can leave the words
// unaligned.
int32_t WordAt(const char* p)
{
  const auto* b = reinterpret_cast<const uint8_t*>(p);
  return static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
}

}  // namespace

// For the name "ab", word 1 starts at byte 2 + 1 + 4 = 7. Word 4 may be read only after
// HasDefault, since a record without a default ends before it.
int32_t CVariable::Word(int n) const { return WordAt(m_record + std::strlen(m_record) + 1 + n * 4); }

int32_t CVariable::IntValue() const
{
  const int32_t type = Type();
  return HasDefault() && (type == kTypeInt || type == kTypeBool) ? Word(4) : 0;
}

float CVariable::FloatValue() const
{
  if (Type() != kTypeFloat || !HasDefault()) return 0.0f;
  const uint32_t bits = static_cast<uint32_t>(Word(4));
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::string_view CVariable::TextValue() const
{
  if (Type() != kTypeString || !HasDefault()) return {};
  return m_record + std::strlen(m_record) + 1 + 16;
}

CVariable CVariableRecords::Add(std::string_view name, int32_t type, int32_t structType, int32_t attribute)
{
  // A deque leaves its existing strings in place when it grows, which keeps the pointers in
  // variables handed out earlier valid.
  std::string& record = m_records.emplace_back(name);
  record.push_back('\0');
  for (const int32_t word : {type, structType, attribute, 0})
    for (int shift = 0; shift < 32; shift += 8) record.push_back(static_cast<char>(static_cast<uint32_t>(word) >> shift));
  return CVariable(record.c_str());  // a name ends at its first 0
}

bool SameSignature(const CFunction& a, const CFunction& b)
{
  if (a.resultType != b.resultType || a.resultStruct != b.resultStruct || a.argumentSlots != b.argumentSlots)
    return false;
  // With no slot count on either side there are no arguments to compare, so the results decide.
  if (a.argumentSlots < 0) return true;
  const size_t slots = static_cast<size_t>(a.argumentSlots);
  if (a.variables.size() < slots || b.variables.size() < slots) return false;
  for (size_t i = 0; i < slots; ++i) {
    const CVariable& x = a.variables[i];
    const CVariable& y = b.variables[i];
    if (x.Type() != y.Type() || x.StructType() != y.StructType() || x.Attribute() != y.Attribute()) return false;
  }
  return true;
}

bool IsMethodName(std::string_view name)
{
  for (size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (platform::text::IsSjisLeadByte(c)) {
      ++i;  // the trail byte may be 0x40 and does not count
      continue;
    }
    if (c == '@') return true;
  }
  return false;
}

std::string DisplayFunctionName(std::string_view name)
{
  constexpr size_t kLimit = 4095;
  std::string out;
  for (size_t i = 0; i < name.size() && out.size() < kLimit; ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (platform::text::IsSjisLeadByte(c) && i + 1 < name.size()) {
      // Stops short of the limit rather than splitting a two-byte character.
      if (out.size() + 2 > kLimit) break;
      out.push_back(name[i]);
      out.push_back(name[++i]);
      continue;
    }
    if (c != '@') {
      out.push_back(name[i]);
      continue;
    }
    const char next = i + 1 < name.size() ? name[i + 1] : '\0';
    if (next == '0' || next == '1' || next == '2') {
      // Copied before "::" is added, as the owner is repeated after it: "A@1" goes from "A" to
      // "A::~A". That can pass the limit, hence the final cut.
      const std::string owner = out;
      out += "::";
      if (next == '1') out += '~';
      if (next == '2') out += '!';
      out += owner;
      break;
    }
    out += "::";
  }
  if (out.size() > kLimit) out.resize(kLimit);
  return out;
}

}  // namespace korv43vm
