#pragma once
// The converted arguments of one call of a library run from a function table whose rows
// spell their arguments as letters: i int, f float, b bool, s text, I F B a reference to an
// int, float or bool variable, O a string object, A and L an array. A record of the
// declared type is taken as it is; any other goes through the record's conversion. Bodies
// read the arguments by position; only the positions the row names are filled and read.
// The engines' function-table libraries (parts, 3D) keep their calls' arguments here.
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vm/hll/hll_value.h"
#include "vm/image/type_codes.h"

class IString;
class IVMArray;

namespace korv43vm::hll::binding {

template <size_t MaxArguments>
class CArgumentCells {
public:
  // Fills the positions `letters` names from the records of `args` (at least as many).
  void ReadArguments(std::string_view letters, const CHLLArgs& args)
  {
    assert(letters.size() <= MaxArguments && letters.size() <= args.size());
    m_count = letters.size();
    for (size_t i = 0; i < letters.size(); ++i) {
      const CHLLValue& record = args[i];
      Value& value = m_values[i];
      value.p = nullptr;  // the whole cell, so a narrower member reads as before
      switch (letters[i]) {
      case 'i': value.i = record.type == kTypeInt ? record.value : record.GetInt(); break;
      case 'f': value.f = record.type == kTypeFloat ? std::bit_cast<float>(record.value) : record.GetFloat(); break;
      case 'b': value.b = record.GetBool(); break;
      case 's':
        value.text = static_cast<uint8_t>(m_texts.size());
        m_texts.push_back(record.GetString());
        break;
      case 'I': value.p = record.GetRefInt(); break;
      case 'F': value.p = record.GetRefFloat(); break;
      case 'B': value.p = record.GetRefBool(); break;
      case 'O': value.p = record.GetIString(); break;
      case 'A':
      case 'L': value.p = record.GetIVMArray(); break;
      default: break;
      }
    }
  }

  int32_t Int(size_t i) const { return Cell(i).i; }
  float Float(size_t i) const { return Cell(i).f; }
  bool Bool(size_t i) const { return Cell(i).b; }
  const std::string& Text(size_t i) const { return m_texts[Cell(i).text]; }
  // Reference and page arguments; null when the record designates none.
  int32_t* RefInt(size_t i) const { return static_cast<int32_t*>(Cell(i).p); }
  float* RefFloat(size_t i) const { return static_cast<float*>(Cell(i).p); }
  int32_t* RefBool(size_t i) const { return static_cast<int32_t*>(Cell(i).p); }
  IString* StringObject(size_t i) const { return static_cast<IString*>(Cell(i).p); }
  IVMArray* Array(size_t i) const { return static_cast<IVMArray*>(Cell(i).p); }
  // Write through a reference argument; skipped when it designates none.
  void PutInt(size_t i, int32_t v) const
  {
    if (int32_t* cell = RefInt(i)) *cell = v;
  }
  void PutFloat(size_t i, float v) const
  {
    if (float* cell = RefFloat(i)) *cell = v;
  }
  void PutBool(size_t i, bool v) const
  {
    if (int32_t* cell = RefBool(i)) *cell = v ? 1 : 0;
  }

private:
  union Value {
    int32_t i;
    float f;
    bool b;
    uint8_t text;
    void* p;
  };

  const Value& Cell(size_t i) const
  {
    assert(i < m_count);
    return m_values[i];
  }

  // Only the positions of the row are written and read; left unfilled so a call does not
  // clear the whole array each time.
  Value m_values[MaxArguments];
  size_t m_count = 0;
  std::vector<std::string> m_texts;  // only rows with text arguments fill it
};

}  // namespace korv43vm::hll::binding
