#pragma once
// Function definitions in scenario text: «void Name [“key”, “value”] ... { body }».
// The search never looks past a top-level token other than "void".
#include <map>
#include <string>
#include <vector>

#include "scenario/advengine/token.h"
#include "scenario/advengine/token_analyser.h"

namespace advengine {

struct SFunctionText {
  std::vector<std::pair<std::string, std::string>> attributes;  // in file order
};

// Finds function `name` and reads up to and including its body's "{"; false when the text
// holds no such function or ends before its body begins.
bool FindFunction(CTokenAnalyser& tokens, const std::string& name, SFunctionText& out);

// The names of the functions a text defines, in order.
std::vector<std::string> ListFunctionNames(CTokenAnalyser& tokens);

}  // namespace advengine
