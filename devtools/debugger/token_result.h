#pragma once
// The value of a condition expression or of a variable of the paused program: a type
// (code, dimensions below the elements, struct name), where it was read from, the value
// by its type, the members or elements, and whether it could be computed. The makers give
// the computed forms; the reads give the machine's own codes (type_codes.h).
#include <cstdint>
#include <string>
#include <vector>

namespace debugger {

struct STypeDesc {
  int code = -1;
  // Dimensions below the elements of an array (0 otherwise).
  int dims = 0;
  std::string structName;
};

struct CTokenResult {
  // Where a variable was found: 0 global, 1 local, 2 const, 3 member; 0 for computed values.
  int kind = 0;
  STypeDesc type;
  std::string name;
  int page = -1;
  int index = -1;
  int32_t intValue = 0;
  float floatValue = 0.0f;
  std::string text;
  std::vector<CTokenResult> children;
  bool valid = false;
  // An array read without its elements (ResolveVariableShallow): `children` is empty and
  // ReadArrayElement reads one element on demand.
  bool elementsPending = false;

  static CTokenResult Invalid() { return {}; }
  static CTokenResult Int(int32_t v);
  static CTokenResult Float(float v);
  static CTokenResult String(std::string v);
  static CTokenResult Bool(bool v);
  // The null literal: type 35, not valid.
  static CTokenResult Null();

  // Back to the invalid result.
  void Reset() { *this = CTokenResult(); }

  bool IsInt() const;
  bool IsBool() const;
  bool IsFloat() const;
  bool IsString() const;

  // Ints as they are, floats truncated toward zero (NaN gives 0, the rest clamps to the
  // int range), texts read as a decimal int (0 when that fails), others 0.
  int32_t GetInt() const;
  // Ints converted, floats as they are, texts read as a float (0 when that fails), others 0.
  float GetFloat() const;
  // "%d", "%f", the text, "true"/"false"; "" for any other type.
  std::string ToText() const;
};

}  // namespace debugger
