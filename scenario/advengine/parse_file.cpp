// Loading one function from scenario text. Every byte of the file is tokenised, the last
// one included.
#include <cstdint>

#include "foundation/filesystem/file_functions.h"
#include "scenario/advengine/function_names.h"
#include "scenario/advengine/function_search.h"
#include "scenario/advengine/function_syntax.h"

namespace advengine {

namespace {

constexpr size_t kMaxScenarioText = size_t{256} << 20;

}  // namespace

bool CFunctionSyntax::ParseFile(const std::string& path, const std::string& name)
{
  Clear();
  std::string bytes;
  if (!filesystem::ReadWholeFile(path, bytes)) return false;
  if (!ParseBodyTokens(bytes, name)) return false;
  m_sourcePath = path;
  return true;
}

bool CFunctionSyntax::ParseText(std::span<const char> text, const std::string& name)
{
  Clear();
  return ParseBodyTokens(text, name);
}

bool CFunctionSyntax::ParseBodyTokens(std::span<const char> text, const std::string& name)
{
  // Token texts and statement texts are found by 32-bit offsets: a text far larger than
  // any scenario is refused.
  if (text.size() > kMaxScenarioText) return false;
  CTokenAnalyser tokens(text.data(), text.data() + text.size());
  SFunctionText found;
  if (!FindFunction(tokens, name, found)) return false;
  // A later attribute with the same key replaces the earlier value.
  for (const auto& [key, value] : found.attributes) {
    IndexList k = Encode(key);
    SetAttribute(std::move(k), Encode(value), true);
  }
  BuildStatements(tokens);
  return true;
}

std::vector<std::string> GetFunctionNamesOfText(std::span<const char> text)
{
  CTokenAnalyser tokens(text.data(), text.data() + text.size());
  return ListFunctionNames(tokens);
}

std::vector<std::string> GetFunctionNames(const std::string& path)
{
  std::string bytes;
  if (!filesystem::ReadWholeFile(path, bytes)) return {};
  return GetFunctionNamesOfText(bytes);
}

}  // namespace advengine
