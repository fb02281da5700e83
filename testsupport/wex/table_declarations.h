#pragma once
// The library block of a listing for a function-table library, made from its rows: every
// function in number order (a program's CALLHLL names a function by its position), with
// argument and result types as a program declares them. The rows spell their arguments as
// letters (vm/hll/libraries/argument_cells.h) and name their result Void, Int, Float, Bool
// or String.
#include <string>
#include <string_view>

namespace testsupport::wex {

template <class Result>
std::string TableTypeName(Result r)
{
  switch (r) {
  case Result::Int: return "int";
  case Result::Float: return "float";
  case Result::Bool: return "bool";
  case Result::String: return "string";
  case Result::Void: break;
  }
  return "void";
}

inline std::string TableArgumentType(char letter)
{
  switch (letter) {
  case 'i': return "int";
  case 'f': return "float";
  case 'b': return "bool";
  case 's': return "string";
  case 'I': return "ref int";
  case 'F': return "ref float";
  case 'B': return "ref bool";
  case 'O': return "ref string";
  case 'L': return "ref float[]";
  default: return "ref int[]";
  }
}

template <class Rows>
std::string TableDeclarations(std::string_view library, const Rows& rows)
{
  std::string text = "library " + std::string(library) + "\n";
  for (const auto& row : rows) {
    text += "  " + TableTypeName(row.result) + " " + std::string(row.name) + "(";
    for (size_t i = 0; i < row.arguments.size(); ++i) {
      if (i) text += ", ";
      text += TableArgumentType(row.arguments[i]);
    }
    text += ")\n";
  }
  return text + "end\n";
}

}  // namespace testsupport::wex
