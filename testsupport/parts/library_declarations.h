#pragma once
// The "PartsEngine" library block of a listing, made from the function table: every
// function in number order (a program's CALLHLL names a function by its position), with
// argument and result types as a program declares them.
#include <string>

#include "parts/library/library_table.h"

namespace testsupport::parts {

inline std::string PartsEngineTypeName(::parts::library::Result r)
{
  switch (r) {
  case ::parts::library::Result::Int: return "int";
  case ::parts::library::Result::Float: return "float";
  case ::parts::library::Result::Bool: return "bool";
  case ::parts::library::Result::String: return "string";
  case ::parts::library::Result::Void: break;
  }
  return "void";
}

inline std::string PartsEngineArgumentType(char letter)
{
  switch (letter) {
  case 'i': return "int";
  case 'f': return "float";
  case 'b': return "bool";
  case 's': return "string";
  case 'I': return "ref int";
  case 'F': return "ref float";
  case 'O': return "ref string";
  default: return "ref int[]";
  }
}

inline std::string PartsEngineDeclarations()
{
  std::string text = "library PartsEngine\n";
  for (const ::parts::library::FunctionRow& row : ::parts::library::FunctionRows()) {
    text += "  " + PartsEngineTypeName(row.result) + " " + std::string(row.name) + "(";
    for (size_t i = 0; i < row.arguments.size(); ++i) {
      if (i) text += ", ";
      text += PartsEngineArgumentType(row.arguments[i]);
    }
    text += ")\n";
  }
  return text + "end\n";
}

}  // namespace testsupport::parts
