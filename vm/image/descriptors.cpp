#include "vm/image/descriptors.h"

#include "platform/text/encoding.h"

namespace korv43vm {

bool SameSignature(const CFunction& a, const CFunction& b)
{
  if (a.resultType != b.resultType || a.resultStruct != b.resultStruct || a.argumentSlots != b.argumentSlots)
    return false;
  if (a.argumentSlots < 0) return true;
  const size_t slots = static_cast<size_t>(a.argumentSlots);
  if (a.variables.size() < slots || b.variables.size() < slots) return false;
  for (size_t i = 0; i < slots; ++i) {
    const CVariable& x = a.variables[i];
    const CVariable& y = b.variables[i];
    if (x.type != y.type || x.structType != y.structType || x.attribute != y.attribute) return false;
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
