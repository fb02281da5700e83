#pragma once
// A program that calls "PartsEngine" functions one after another, as a game does: the
// library's declarations come from the function table, each call pushes its arguments
// from listing lines, and each answer lands in a global of its own, read after the run.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "parts/core/tree/part.h"
#include "parts/library/library_table.h"
#include "parts/library/parts_engine_dispatch.h"
#include "testsupport/fakes/machine_runner.h"
#include "testsupport/fakes/table_program.h"
#include "testsupport/parts/library_declarations.h"
#include "testsupport/parts/scoped_library_engine.h"
#include "vm/machine/machine.h"
#include "vm/pages/page_manager.h"

namespace partsapitest {

// Listing lines that push one argument each.
using testsupport::fakes::Bool;
using testsupport::fakes::Float;
using testsupport::fakes::Int;
inline std::string Text(const std::string& s) { return "S_PUSH \"" + s + "\""; }

class LibraryProgram : public testsupport::fakes::CTableProgram {
public:
  LibraryProgram()
      : CTableProgram("PartsEngine", testsupport::parts::PartsEngineDeclarations(),
                      &parts::library::RegisterScriptLibraries)
  {
  }

  // A global the program passes by reference (type as listings write it, e.g. "float").
  std::string Ref(const std::string& type)
  {
    const std::string name = "v" + std::to_string(m_globals.size());
    m_globals.push_back(name + ": " + type);
    return "PUSH_GLOBAL_PAGE\n  PUSH " + name;
  }
  // The program sets element i of an int, float or string array global (a text is appended
  // to the element, which a fresh array leaves empty).
  using CTableProgram::SetElement;
  void SetElement(int32_t array, int32_t i, const std::string& v)
  {
    m_code += Element(array, i) + "  REF\n  " + Text(v) + "\n  S_PLUSA2\n  S_POP\n";
  }
  // The program copies element i of a string array global into a string global; its index.
  int32_t CopyText(int32_t array, int32_t i)
  {
    const int32_t global = static_cast<int32_t>(m_globals.size());
    m_globals.push_back("a" + std::to_string(global) + ": string");
    m_code += "  PUSH_GLOBAL_PAGE\n  PUSH a" + std::to_string(global) + "\n  REF\n" + Element(array, i) +
              "  S_REF\n  S_ASSIGN\n  S_POP\n";
    return global;
  }
  // Pushes the answer kept in a global (the part number a function returned, say).
  static std::string Value(int32_t global) { return "PUSH_GLOBAL_PAGE\n  PUSH a" + std::to_string(global) + "\n  REF"; }

  // Adds a call; the answer's global index, or -1 for a function without one.
  int32_t Call(int32_t number, const std::vector<std::string>& pushes = {})
  {
    return CallRow(parts::library::FunctionRows()[static_cast<size_t>(number)], pushes);
  }

  std::vector<int32_t> IntsAt(const std::vector<int32_t>& globals) const
  {
    std::vector<int32_t> out;
    for (int32_t g : globals) out.push_back(IntAt(g));
    return out;
  }
};

}  // namespace partsapitest
