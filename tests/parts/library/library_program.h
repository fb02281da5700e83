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
#include "testsupport/parts/library_declarations.h"
#include "testsupport/parts/scoped_library_engine.h"
#include "vm/machine/machine.h"
#include "vm/pages/page_manager.h"

namespace partsapitest {

// Listing lines that push one argument each.
inline std::string Int(int32_t v) { return "PUSH " + std::to_string(v); }
inline std::string Float(float v) { return "F_PUSH " + std::to_string(v); }
inline std::string Bool(bool v) { return v ? "PUSH 1" : "PUSH 0"; }
inline std::string Text(const std::string& s) { return "S_PUSH \"" + s + "\""; }

class LibraryProgram {
public:
  // A global the program passes by reference (type as listings write it, e.g. "float").
  std::string Ref(const std::string& type)
  {
    const std::string name = "v" + std::to_string(m_globals.size());
    m_globals.push_back(name + ": " + type);
    return "PUSH_GLOBAL_PAGE\n  PUSH " + name;
  }
  // An array global of "int", "float" or "string" elements passed by reference (its page).
  std::string Array(const std::string& type = "int")
  {
    const std::string name = "v" + std::to_string(m_globals.size());
    m_globals.push_back(name + ": " + type + "[]");
    return "PUSH_GLOBAL_PAGE\n  PUSH " + name + "\n  REF";
  }
  // The program gives an array global `count` elements.
  void Alloc(int32_t array, int32_t count)
  {
    m_code += "  PUSH_GLOBAL_PAGE\n  PUSH v" + std::to_string(array) + "\n  PUSH " + std::to_string(count) +
              "\n  PUSH 1\n  A_ALLOC\n";
  }
  // The program sets element i of an int, float or string array global (a text is appended
  // to the element, which a fresh array leaves empty).
  void SetElement(int32_t array, int32_t i, int32_t v)
  {
    m_code += Element(array, i) + "  PUSH " + std::to_string(v) + "\n  ASSIGN\n  POP\n";
  }
  void SetElement(int32_t array, int32_t i, float v)
  {
    m_code += Element(array, i) + "  " + Float(v) + "\n  F_ASSIGN\n  POP\n";
  }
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
  int32_t LastGlobal() const { return static_cast<int32_t>(m_globals.size()) - 1; }

  // Adds a call; the answer's global index, or -1 for a function without one.
  int32_t Call(int32_t number, const std::vector<std::string>& pushes = {})
  {
    const parts::library::FunctionRow& row = parts::library::FunctionRows()[static_cast<size_t>(number)];
    int32_t answer = -1;
    std::string store;
    if (row.result != parts::library::Result::Void) {
      answer = static_cast<int32_t>(m_globals.size());
      const std::string name = "a" + std::to_string(answer);
      m_globals.push_back(name + ": " + testsupport::parts::PartsEngineTypeName(row.result));
      m_code += "  PUSH_GLOBAL_PAGE\n  PUSH " + name + "\n";
      if (row.result == parts::library::Result::String) m_code += "  REF\n";
      store = row.result == parts::library::Result::String  ? "  S_ASSIGN\n  S_POP\n"
              : row.result == parts::library::Result::Float ? "  F_ASSIGN\n  POP\n"
                                                            : "  ASSIGN\n  POP\n";
    }
    for (const std::string& push : pushes) m_code += "  " + push + "\n";
    m_code += "  CALLHLL PartsEngine " + std::string(row.name) + "\n" + store;
    return answer;
  }

  // Runs the program with `engine` in place; false (after a test failure) when the machine
  // showed anything but the expected boxes (in order) and the end of main.
  bool Run(testsupport::fakes::MachineRunner& run, const std::vector<std::string>& expectedBoxes = {})
  {
    parts::library::RegisterScriptLibraries();
    run.SetProgram(Listing());
    if (!run.InitAndRun()) return false;
    std::vector<std::string> boxes;
    for (const std::string& text : run.Shown())
      if (text.rfind("main関数の処理が終わりました", 0) != 0) boxes.push_back(text);
    EXPECT_EQ(boxes, expectedBoxes);
    if (boxes != expectedBoxes) return false;
    m_run = &run;
    return true;
  }

  int32_t IntAt(int32_t global) const { return m_run->Global(global); }
  float FloatAt(int32_t global) const { return std::bit_cast<float>(m_run->Global(global)); }
  bool BoolAt(int32_t global) const { return m_run->Global(global) != 0; }
  std::string TextAt(int32_t global) const
  {
    korv43vm::CPage* page = m_run->Machine().Pages().GetPage(m_run->Global(global));
    return page ? page->GetString() : "<none>";
  }

  // The program copies the length of an int or float array global and its first `count`
  // elements into int globals, a float as its bits (the machine's pages are gone once main
  // returns); their indexes, length first.
  std::vector<int32_t> CopyArray(int32_t array, int32_t count)
  {
    const std::string name = "v" + std::to_string(array);
    std::vector<int32_t> out;
    for (int32_t i = -1; i < count; ++i) {
      out.push_back(static_cast<int32_t>(m_globals.size()));
      m_globals.push_back("a" + std::to_string(out.back()) + ": int");
      m_code += "  PUSH_GLOBAL_PAGE\n  PUSH a" + std::to_string(out.back()) + "\n  PUSH_GLOBAL_PAGE\n  PUSH " + name;
      m_code += i < 0 ? "\n  PUSH 1\n  A_NUMOF\n" : "\n  REF\n  PUSH " + std::to_string(i) + "\n  REF\n";
      m_code += "  ASSIGN\n  POP\n";
    }
    return out;
  }
  std::vector<int32_t> IntsAt(const std::vector<int32_t>& globals) const
  {
    std::vector<int32_t> out;
    for (int32_t g : globals) out.push_back(IntAt(g));
    return out;
  }

  std::string Listing() const
  {
    std::string text = testsupport::parts::PartsEngineDeclarations();
    for (const std::string& g : m_globals) text += "global " + g + "\n";
    return text + "function main int()\n" + m_code + "  PUSH 0\n  RETURN\nend\n";
  }

private:
  static std::string Element(int32_t array, int32_t i)
  {
    return "  PUSH_GLOBAL_PAGE\n  PUSH v" + std::to_string(array) + "\n  REF\n  PUSH " + std::to_string(i) + "\n";
  }

  std::vector<std::string> m_globals;
  std::string m_code;
  testsupport::fakes::MachineRunner* m_run = nullptr;
};

}  // namespace partsapitest
