#pragma once
// Listing snippets and a runner for the array and struct instruction tests. Programs
// name global variables; every snippet leaves on the stack exactly what its
// instruction pushes.
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "testsupport/fakes/machine_runner.h"

namespace ops_test {

inline std::string N(int32_t v) { return std::to_string(v); }
inline int32_t Bits(float f) { return std::bit_cast<int32_t>(f); }

// The (page, slot) reference of global `name`.
inline std::string Var(const std::string& name) { return "PUSH_GLOBAL_PAGE\nPUSH " + name + "\n"; }
// The array page number held by global `name`.
inline std::string Page(const std::string& name) { return Var(name) + "REF\n"; }

// A_ALLOC with the sizes, outermost first.
inline std::string Alloc(const std::string& name, std::initializer_list<int32_t> sizes)
{
  std::string s = Var(name);
  for (int32_t d : sizes) s += "PUSH " + N(d) + "\n";
  return s + "PUSH " + N(int32_t(sizes.size())) + "\nA_ALLOC\n";
}

inline std::string Set(const std::string& name, int32_t k, int32_t v)
{
  return Page(name) + "PUSH " + N(k) + "\nPUSH " + N(v) + "\nASSIGN\nPOP\n";
}

// A one-dimensional array holding the values.
inline std::string Ints(const std::string& name, std::vector<int32_t> values)
{
  std::string s = Alloc(name, {int32_t(values.size())});
  for (size_t k = 0; k < values.size(); ++k) s += Set(name, int32_t(k), values[k]);
  return s;
}

// Pushes elements 0 .. n-1.
inline std::string Dump(const std::string& name, int32_t n)
{
  std::string s;
  for (int32_t k = 0; k < n; ++k) s += Page(name) + "PUSH " + N(k) + "\nREF\n";
  return s;
}

inline std::string Numof(const std::string& name, int32_t d) { return Var(name) + "PUSH " + N(d) + "\nA_NUMOF\n"; }
inline std::string Op(const std::string& name, const std::string& op) { return Var(name) + op + "\n"; }

struct Outcome {
  std::vector<int32_t> stack;  // cells left on the value stack, bottom first
  std::vector<std::string> shown;
  int32_t pages = 0;  // pages alive after the run (the global page counts)
  bool halted() const { return shown.size() != 1 || shown[0].find("main関数") == std::string::npos; }
  std::string error() const { return shown.empty() ? std::string() : shown[0]; }
};

// A program body and the cells it leaves on the stack.
struct Case {
  const char* name;
  std::string body;
  std::vector<int32_t> stack;
};

// A program body that halts with a dialog.
struct ErrorCase {
  const char* name;
  std::string body;
  std::string message;              // start of the first dialog text
  std::vector<int32_t> stack = {};  // cells left when the error halted
};

// Runs `body` in main over the declarations (globals, structs, functions).
inline Outcome RunProgram(const std::string& declarations, const std::string& body)
{
  testsupport::fakes::MachineRunner run;
  run.SetProgram(declarations + "\nfunction main int()\n" + body + "\n PUSH 0\n RETURN\nend\n");
  Outcome out;
  if (!run.InitAndRun()) {
    out.shown = {"init failed"};
    return out;
  }
  auto& stack = run.Machine().Stack();
  for (size_t i = 0; i < stack.Depth(); ++i) out.stack.push_back(stack[i]);
  out.shown = run.Shown();
  out.pages = run.Machine().Pages().CountPages();
  return out;
}

}  // namespace ops_test
