#pragma once
// A program that calls "PartsEngine" functions one after another, as a game does: the
// library's declarations come from the function table, each call pushes its arguments
// from listing lines, and each answer lands in a global of its own, read after the run.
#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "parts/api/library_table.h"
#include "parts/api/parts_engine_dispatch.h"
#include "parts/core/part.h"
#include "testsupport/fakes/machine_runner.h"
#include "testsupport/parts/library_declarations.h"
#include "testsupport/parts/scoped_parts_engine.h"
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
  // An int array global passed by reference (its page).
  std::string Array()
  {
    const std::string name = "v" + std::to_string(m_globals.size());
    m_globals.push_back(name + ": int[]");
    return "PUSH_GLOBAL_PAGE\n  PUSH " + name + "\n  REF";
  }
  // Pushes the answer kept in a global (the part number a function returned, say).
  static std::string Value(int32_t global) { return "PUSH_GLOBAL_PAGE\n  PUSH a" + std::to_string(global) + "\n  REF"; }
  int32_t LastGlobal() const { return static_cast<int32_t>(m_globals.size()) - 1; }

  // Adds a call; the answer's global index, or -1 for a function without one.
  int32_t Call(int32_t number, const std::vector<std::string>& pushes = {})
  {
    const parts::api::FunctionRow& row = parts::api::FunctionRows()[static_cast<size_t>(number)];
    int32_t answer = -1;
    std::string store;
    if (row.result != parts::api::Result::Void) {
      answer = static_cast<int32_t>(m_globals.size());
      const std::string name = "a" + std::to_string(answer);
      m_globals.push_back(name + ": " + testsupport::parts::PartsEngineTypeName(row.result));
      m_code += "  PUSH_GLOBAL_PAGE\n  PUSH " + name + "\n";
      if (row.result == parts::api::Result::String) m_code += "  REF\n";
      store = row.result == parts::api::Result::String  ? "  S_ASSIGN\n  S_POP\n"
              : row.result == parts::api::Result::Float ? "  F_ASSIGN\n  POP\n"
                                                        : "  ASSIGN\n  POP\n";
    }
    for (const std::string& push : pushes) m_code += "  " + push + "\n";
    m_code += "  CALLHLL PartsEngine " + std::string(row.name) + "\n" + store;
    return answer;
  }

  // Runs the program with `engine` in place; false (after a test failure) when the machine
  // reported anything but the end of main.
  bool Run(testsupport::fakes::MachineRunner& run)
  {
    parts::api::RegisterScriptLibraries();
    run.SetProgram(Listing());
    if (!run.InitAndRun()) return false;
    for (const std::string& text : run.Shown()) {
      EXPECT_EQ(text.rfind("main関数の処理が終わりました", 0), 0u) << text;
      if (text.rfind("main関数の処理が終わりました", 0) != 0) return false;
    }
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

  // The program copies the length of an array global and its first `count` elements into
  // int globals (the machine's pages are gone once main returns); their indexes, length first.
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
  std::vector<std::string> m_globals;
  std::string m_code;
  testsupport::fakes::MachineRunner* m_run = nullptr;
};

}  // namespace partsapitest
