/*
 * Turns an already read variable into text. ValueText switches on the type code and hands structs
 * and arrays to StructText and ArrayText, which call it again for their children one level deeper,
 * until a plain value or the depth limit ends the recursion. DescribeVariable starts it at depth 0
 * and puts kind, type and name in front.
 */
#include "devtools/debugger/value_text.h"

#include <algorithm>

#include "devtools/debugger/type_codes.h"
#include "foundation/common/sjis.h"
#include "foundation/format/format.h"

namespace debugger {
namespace {

std::string Spaces(int n) { return std::string(size_t(std::max(n, 0)), ' '); }

// Here and in ArrayText, a is the depth limit and b the current depth. Members are indented by 4 *
// b and the closing brace by one step less, so at b = 1 they stand at columns 4 and 0.
std::string StructText(const std::vector<CTokenResult>& children, int a, int b)
{
  if (children.empty()) return "{ }";
  size_t width = 0;
  // The widest head sets where the colons line up: beside "float speed" (11 bytes), "int a" (5
  // bytes) gets 6 spaces.
  for (const CTokenResult& c : children) width = std::max(width, TypeText(c.type).size() + 1 + c.name.size());
  std::string out = "{\n";
  for (const CTokenResult& c : children) {
    const std::string head = TypeText(c.type) + " " + c.name;
    out += Spaces(4 * b) + head + Spaces(int(width - head.size())) + " : " + ValueText(c, a, b + 1) + "\n";
  }
  if (b > 0) out += Spaces(4 * b - 4);
  out += "}";
  return out;
}

std::string ArrayText(const std::vector<CTokenResult>& children, int a, int b)
{
  // An array with elementsPending set has no children yet and prints this way too.
  if (children.empty()) return "{ }";
  std::vector<std::string> texts;
  texts.reserve(children.size());
  size_t longest = 0;
  for (const CTokenResult& c : children) {
    // All texts are built before any is written, because the column width depends on the longest.
    texts.push_back(ValueText(c, a, b + 1));
    longest = std::max(longest, texts.back().size());
  }
  const std::string indent = Spaces(4 * b + 4);
  std::string out = "{\n" + indent;
  for (size_t i = 0; i < texts.size(); ++i) {
    out += texts[i] + "," + Spaces(int(longest - texts[i].size() + 1));
    if ((i + 1) % 10 == 0) out += "\n" + indent;
  }
  out += "\n" + Spaces(4 * b) + "}";
  return out;
}

}  // namespace

std::string TypeText(const STypeDesc& t)
{
  const std::string name = t.structName.empty() ? std::string("struct") : t.structName;
  // An int array with dims 2 becomes "array@int@2"; 0 and 1 add nothing, and the reference arrays
  // below leave the suffix out.
  const std::string suffix = t.dims >= 2 ? Format("@%d", t.dims) : std::string();
  switch (t.code) {
  case 0: return "void";
  case 2:
  case 10: return "int";
  case 3:
  case 11: return "float";
  case 4:
  case 12: return "string";
  case 47:
  case 48: return "bool";
  case 5:
  case 13:
  case 63: return name;
  case 14: return "array@int" + suffix;
  case 15: return "array@float" + suffix;
  case 16: return "array@string" + suffix;
  case 50: return "array@bool" + suffix;
  case 17: return "array@" + name + suffix;
  case 18: return "ref int";
  case 19: return "ref float";
  case 20: return "ref string";
  case 51: return "ref bool";
  case 21:
  case 67: return "ref " + name;
  case 22: return "ref array@int";
  case 23: return "ref array@float";
  case 24: return "ref array@string";
  case 52: return "ref array@bool";
  case 25:
  case 68: return "ref array@" + name;
  case 66: return "array@" + name;
  case 26: return "IMainSystem";
  case 34: return "this";
  default: return "???";
  }
}

std::string ValueText(const CTokenResult& v, int a, int b)
{
  if (!v.valid) return "?";
  const int c = v.type.code;
  std::string prefix;
  if (IsSlotReference(c)) {
    // A ref int to slot 2 of page 7 that holds 5 prints "Pointer(7, 2) -> 5".
    prefix = Format("Pointer(%d, %d) -> ", v.page, v.index);
  } else if ((c >= 20 && c <= 25) || c == 52 || c == 67) {
    prefix = Format("Pointer(%d) -> ", v.page);
  }
  switch (c) {
  case 2:
  case 10:
  case 18: return prefix + Format("%d", v.intValue);
  case 3:
  case 11:
  case 19: return prefix + Format("%f", double(v.floatValue));
  case 4:
  case 12:
  case 20: return prefix + "\"" + v.text + "\"";
  case 5:
  case 13:
  // With a = 1, structs at depths 0 and 1 are opened and one at depth 2 shows "{...}".
  case 21: return prefix + (a < b ? std::string("{...}") : StructText(v.children, a, b));
  case 47:
  case 48:
  case 51: return prefix + (v.intValue != 0 ? "true" : "false");
  case 63:
  // A negative count means the delegate's page has no memory; an empty page prints "[0]".
  case 67: return prefix + (v.intValue < 0 ? std::string("[]") : Format("[%d]", v.intValue));
  default:
    if (IsArrayCode(c)) return prefix + (a < b ? std::string("{...}") : ArrayText(v.children, a, b));
    return prefix + "?";
  }
}

std::string DescribeVariable(const CTokenResult& v)
{
  const char* const kinds[] = {common::SJIS("ｸﾞﾛｰﾊﾞﾙ"), common::SJIS("ﾛｰｶﾙ"), "const", common::SJIS("ﾒﾝﾊﾞ")};
  const char* kind = v.kind >= 0 && v.kind < 4 ? kinds[v.kind] : "";
  return std::string(kind) + " " + TypeText(v.type) + " " + v.name + " = " + ValueText(v, 1, 0);
}

}  // namespace debugger
