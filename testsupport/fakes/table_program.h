#pragma once
// A program that calls the functions of a function-table library one after another, as a
// game does: the library's block comes from its rows, each call pushes its arguments from
// listing lines, and each answer lands in a global of its own, read after the run. The
// parts and 3D library tests build their programs on it.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <utility>
#include <vector>

#include "testsupport/fakes/machine_runner.h"
#include "testsupport/wex/table_declarations.h"
#include "vm/machine/machine.h"
#include "vm/pages/page_manager.h"

namespace testsupport::fakes {

// Listing lines that push one argument each.
inline std::string Int(int32_t v) { return "PUSH " + std::to_string(v); }
inline std::string Float(float v) { return "F_PUSH " + std::to_string(v); }
inline std::string Bool(bool v) { return v ? "PUSH 1" : "PUSH 0"; }

class CTableProgram {
public:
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
  // The program sets element i of an int or float array global.
  void SetElement(int32_t array, int32_t i, int32_t v)
  {
    m_code += Element(array, i) + "  PUSH " + std::to_string(v) + "\n  ASSIGN\n  POP\n";
  }
  void SetElement(int32_t array, int32_t i, float v)
  {
    m_code += Element(array, i) + "  " + Float(v) + "\n  F_ASSIGN\n  POP\n";
  }
  int32_t LastGlobal() const { return static_cast<int32_t>(m_globals.size()) - 1; }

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

  // Runs the program with the library registered; false (after a test failure) when the
  // machine showed anything but the expected boxes (in order) and the end of main.
  bool Run(MachineRunner& run, const std::vector<std::string>& expectedBoxes = {})
  {
    m_registerLibrary();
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

  std::string Listing() const
  {
    std::string text = m_declarations;
    for (const std::string& g : m_globals) text += "global " + g + "\n";
    return text + "function main int()\n" + m_code + "  PUSH 0\n  RETURN\nend\n";
  }

protected:
  // `declarations`: the library's block; `registerLibrary` adds it to the binder.
  CTableProgram(std::string library, std::string declarations, void (*registerLibrary)())
      : m_library(std::move(library)), m_declarations(std::move(declarations)), m_registerLibrary(registerLibrary)
  {
  }

  // Adds a call of the row's function; the answer's global index, or -1 for a function
  // without one.
  template <class Row>
  int32_t CallRow(const Row& row, const std::vector<std::string>& pushes)
  {
    using Result = decltype(row.result);
    int32_t answer = -1;
    std::string store;
    if (row.result != Result::Void) {
      answer = static_cast<int32_t>(m_globals.size());
      const std::string name = "a" + std::to_string(answer);
      m_globals.push_back(name + ": " + wex::TableTypeName(row.result));
      m_code += "  PUSH_GLOBAL_PAGE\n  PUSH " + name + "\n";
      if (row.result == Result::String) m_code += "  REF\n";
      store = row.result == Result::String  ? "  S_ASSIGN\n  S_POP\n"
              : row.result == Result::Float ? "  F_ASSIGN\n  POP\n"
                                            : "  ASSIGN\n  POP\n";
    }
    for (const std::string& push : pushes) m_code += "  " + push + "\n";
    m_code += "  CALLHLL " + m_library + " " + std::string(row.name) + "\n" + store;
    return answer;
  }

  static std::string Element(int32_t array, int32_t i)
  {
    return "  PUSH_GLOBAL_PAGE\n  PUSH v" + std::to_string(array) + "\n  REF\n  PUSH " + std::to_string(i) + "\n";
  }

  std::vector<std::string> m_globals;
  std::string m_code;
  MachineRunner* m_run = nullptr;

private:
  std::string m_library;
  std::string m_declarations;
  void (*m_registerLibrary)();
};

}  // namespace testsupport::fakes
