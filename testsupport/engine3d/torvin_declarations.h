#pragma once
// The "TorvinEngine" library block of a listing, made from the function table: every
// function in number order (a program's CALLHLL names a function by its position), with
// argument and result types as a program declares them.
#include <string>

#include "engine3d/library/torvin_table.h"

namespace testsupport::engine3d {

inline std::string TorvinTypeName(::engine3d::library::TorvinResult r)
{
  switch (r) {
  case ::engine3d::library::TorvinResult::Int: return "int";
  case ::engine3d::library::TorvinResult::Float: return "float";
  case ::engine3d::library::TorvinResult::Bool: return "bool";
  case ::engine3d::library::TorvinResult::String: return "string";
  case ::engine3d::library::TorvinResult::Void: break;
  }
  return "void";
}

inline std::string TorvinArgumentType(char letter)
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

inline std::string TorvinDeclarations()
{
  std::string text = "library TorvinEngine\n";
  for (const ::engine3d::library::TorvinRow& row : ::engine3d::library::TorvinRows()) {
    text += "  " + TorvinTypeName(row.result) + " " + std::string(row.name) + "(";
    for (size_t i = 0; i < row.arguments.size(); ++i) {
      if (i) text += ", ";
      text += TorvinArgumentType(row.arguments[i]);
    }
    text += ")\n";
  }
  return text + "end\n";
}

}  // namespace testsupport::engine3d
