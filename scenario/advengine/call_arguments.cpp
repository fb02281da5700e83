/*
 * Answers what value a call statement passes for a parameter, in the type the caller asks for.
 * Written first classifies the argument text, looking variables up among the program's globals.
 * Get then either hands it to the converter of the asked type or, if nothing usable is written,
 * asks for the called function's declared default. The type code is separate from this: it depends
 * on the called function's declaration and not on the arguments written.
 */
#include "scenario/advengine/call_arguments.h"

#include <cstdlib>

#include "foundation/math/float_to_int.h"
#include "scenario/advengine/decimal.h"
#include "vm/image/type_codes.h"

namespace advengine {

namespace {

// One argument as written, with the kind it has for the running program.
struct SArgument {
  int kind = kValueEmpty;
  bool minus = false;
  std::string text;
};

// Negated as unsigned, because negating the lowest int would overflow: -2147483648 with a minus
// stays -2147483648.
int32_t Signed(bool minus, int32_t v) { return minus ? int32_t(0u - uint32_t(v)) : v; }
float Signed(bool minus, float v) { return minus ? -v : v; }
float RealOf(const std::string& text) { return std::strtof(text.c_str(), nullptr); }

// The argument written at (line, k), or kind 0 when there is none to convert.
SArgument Written(const CFunctionSyntax& f, IADVProgram& program, int line, int k)
{
  SArgument a;
  const CFunctionCallSyntax* call = f.GetCall(line);
  // Covers a statement that is no call as well as a parameter the call leaves out: for a call with
  // one argument, k = 1 returns kind empty and so leads to the default.
  if (!call || k < 0 || size_t(k) >= call->arguments.size()) return a;
  const CValueSyntax& v = call->arguments[size_t(k)];
  a.minus = v.minus;
  f.Chars().Decode(v.text, a.text);
  a.kind = v.kind;
  if (a.kind == kValueVariable) {
    int32_t i;
    float x;
    bool b;
    std::string s;
    // Only the type matters here and the value found is dropped; the converters read the global
    // again by the name kept in a.text.
    if (program.GetGlobalInt(a.text, i))
      a.kind = kValueInt;
    else if (program.GetGlobalFloat(a.text, x))
      a.kind = kValueReal;
    else if (program.GetGlobalBool(a.text, b))
      a.kind = kValueBool;
    else if (program.GetGlobalString(a.text, s))
      a.kind = kValueString;
    else
      a.kind = kValueEmpty;
    // The offset keeps a global apart from a literal of the same type, whose text is the value
    // itself. The kGlobal constants below must use the same offset.
    if (a.kind != kValueEmpty) a.kind += 100;  // a global, not a literal
  }
  return a;
}

constexpr int kGlobalInt = kValueInt + 100;
constexpr int kGlobalFloat = kValueReal + 100;
constexpr int kGlobalBool = kValueBool + 100;
constexpr int kGlobalString = kValueString + 100;

template <class T, class Convert, class Default>
bool Get(const CFunctionSyntax& f, IADVProgram& program, int line, int k, T& out, Convert convert, Default fallback)
{
  const SArgument a = Written(f, program, line, k);
  // Once something usable is written, the converter's answer is final: a string literal asked for
  // as an int gives false even if the parameter has an int default.
  if (a.kind != kValueEmpty) return convert(a, out);
  return fallback(f.GetCallName(line), k, out);
}

}  // namespace

bool GetCallArgumentInt(const CFunctionSyntax& f, IADVProgram& program, int line, int k, int32_t& out)
{
  auto convert = [&](const SArgument& a, int32_t& o) {
    int32_t i;
    float x;
    bool b;
    switch (a.kind) {
    case kValueInt: o = Signed(a.minus, WrappingDecimal(a.text)); return true;
    // The sign is applied to the real number before the conversion to int, not to the converted
    // result.
    case kValueReal: o = math::TruncateOrIntMin(Signed(a.minus, RealOf(a.text))); return true;
    // Any text other than "true" counts as 0, and a minus on true gives -1.
    case kValueBool: o = Signed(a.minus, a.text == "true" ? 1 : 0); return true;
    case kGlobalInt:
    case kGlobalFloat:
    case kGlobalBool:
      // The look-ups are exact, so at most the one matching the global's type succeeds. All of
      // them fail if the global is no longer found, and `out` then stays unwritten.
      if (program.GetGlobalInt(a.text, i)) {
        o = Signed(a.minus, i);
      } else if (program.GetGlobalFloat(a.text, x)) {
        o = math::TruncateOrIntMin(Signed(a.minus, x));
      } else if (program.GetGlobalBool(a.text, b)) {
        o = Signed(a.minus, b ? 1 : 0);
      } else {
        return false;
      }
      return true;
    default: return false;
    }
  };
  return Get(f, program, line, k, out, convert,
             [&](const std::string& name, int n, int32_t& o) { return program.GetFunctionArgDefaultInt(name, n, o); });
}

bool GetCallArgumentFloat(const CFunctionSyntax& f, IADVProgram& program, int line, int k, float& out)
{
  auto convert = [&](const SArgument& a, float& o) {
    int32_t i;
    float x;
    switch (a.kind) {
    case kValueInt: o = Signed(a.minus, float(WrappingDecimal(a.text))); return true;
    case kValueReal: o = Signed(a.minus, RealOf(a.text)); return true;
    case kGlobalInt:
    case kGlobalFloat:
    case kGlobalBool:
      // Only float and int globals have a float value. A bool global matches neither look-up and
      // gives false, as a bool literal does through the default case.
      if (program.GetGlobalFloat(a.text, x)) {
        o = Signed(a.minus, x);
      } else if (program.GetGlobalInt(a.text, i)) {
        // Large ints lose precision here: 16777217 becomes 16777216.0.
        o = Signed(a.minus, float(i));
      } else {
        return false;
      }
      return true;
    default: return false;
    }
  };
  return Get(f, program, line, k, out, convert,
             [&](const std::string& name, int n, float& o) { return program.GetFunctionArgDefaultFloat(name, n, o); });
}

bool GetCallArgumentBool(const CFunctionSyntax& f, IADVProgram& program, int line, int k, bool& out)
{
  auto convert = [&](const SArgument& a, bool& o) {
    int32_t i;
    float x;
    bool b;
    switch (a.kind) {
    // The minus is ignored in this converter, since a sign does not change whether a number is
    // zero.
    case kValueInt: o = WrappingDecimal(a.text) != 0; return true;
    case kValueReal: o = RealOf(a.text) != 0.0f; return true;
    case kValueBool: o = a.text == "true"; return true;
    case kGlobalInt:
    case kGlobalFloat:
    case kGlobalBool:
      if (program.GetGlobalBool(a.text, b)) {
        o = b;
      } else if (program.GetGlobalInt(a.text, i)) {
        o = i != 0;
      } else if (program.GetGlobalFloat(a.text, x)) {
        o = x != 0.0f;
      } else {
        return false;
      }
      return true;
    default: return false;
    }
  };
  return Get(f, program, line, k, out, convert,
             [&](const std::string& name, int n, bool& o) { return program.GetFunctionArgDefaultBool(name, n, o); });
}

bool GetCallArgumentString(const CFunctionSyntax& f, IADVProgram& program, int line, int k, std::string& out)
{
  auto convert = [&](const SArgument& a, std::string& o) {
    if (a.kind == kValueString) {
      o = a.text;
      return true;
    }
    // Strings are never made from numbers or bools; those kinds give false. A minus has no effect.
    return a.kind == kGlobalString && program.GetGlobalString(a.text, o);
  };
  return Get(f, program, line, k, out, convert, [&](const std::string& name, int n, std::string& o) {
    return program.GetFunctionArgDefaultString(name, n, o);
  });
}

int32_t GetArgumentTypeCode(const CFunctionSyntax& f, IADVProgram& program, int line)
{
  std::vector<int32_t> types;
  // A function without parameters also ends with 0, so the code alone does not tell it from an
  // unknown function.
  if (!program.GetFunctionArgTypes(f.GetCallName(line), types)) return 0;
  // Unsigned, so that more than ten parameters wrap instead of overflowing.
  uint32_t code = 0;
  for (int32_t t : types) {
    uint32_t c = 0;
    switch (t) {
    case korv43vm::kTypeInt: c = 1; break;
    case korv43vm::kTypeFloat: c = 2; break;
    case korv43vm::kTypeBool: c = 3; break;
    case korv43vm::kTypeString: c = 4; break;
    default: c = 0; break;
    }
    // Each parameter moves the earlier ones up three bits: int, string, bool gives (1 * 8 + 4) * 8
    // + 3 = 99. A type counted as 0 still takes its place, but in front it cannot be seen: another
    // type followed by int gives 1, the same as int alone.
    code = code * 8u + c;
  }
  return int32_t(code);
}

}  // namespace advengine
