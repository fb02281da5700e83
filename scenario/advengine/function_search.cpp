#include "scenario/advengine/function_search.h"

namespace advengine {

namespace {

// Reads up to a "{" and puts it back; false at the end of the text.
bool SeekBody(CTokenAnalyser& tokens)
{
  for (;;) {
    const CToken t = tokens.GetToken();
    if (t.kind == kTokenEnd) return false;
    if (t.kind == kTokenOpenBrace) {
      tokens.UngetToken();
      return true;
    }
  }
}

// Reads the "{" and everything to its matching "}" (or to the end of the text).
void SkipBody(CTokenAnalyser& tokens)
{
  tokens.GetToken();
  std::string skipped;
  int depth = 1;
  for (;;) {
    skipped.clear();
    SPooledToken t;
    tokens.ReadToken(t, skipped);
    if (t.kind == kTokenEnd) return;
    if (t.kind == kTokenOpenBrace) ++depth;
    if (t.kind == kTokenCloseBrace && --depth == 0) return;
  }
}

// «[ string , string ]» after a "[" already read; false (position unspecified) otherwise.
bool ReadAttribute(CTokenAnalyser& tokens, std::pair<std::string, std::string>& out)
{
  CToken key = tokens.GetToken();
  if (key.kind != kTokenString || tokens.GetToken().kind != kTokenComma) return false;
  CToken value = tokens.GetToken();
  if (value.kind != kTokenString || tokens.GetToken().kind != kTokenCloseBracket) return false;
  out = {std::move(key.text), std::move(value.text)};
  return true;
}

}  // namespace

bool FindFunction(CTokenAnalyser& tokens, const std::string& name, SFunctionText& out)
{
  for (;;) {
    if (tokens.IsEnd()) return false;
    if (tokens.GetToken().text != "void") return false;
    if (tokens.GetToken().text == name) break;
    if (!SeekBody(tokens)) return false;
    SkipBody(tokens);
  }
  // The header: attributes until the body's "{"; every other token is passed over.
  for (;;) {
    const CToken t = tokens.GetToken();
    if (t.kind == kTokenEnd) return false;
    if (t.kind == kTokenOpenBrace) return true;
    if (t.kind != kTokenOpenBracket) continue;
    const size_t afterBracket = tokens.Position();
    std::pair<std::string, std::string> attribute;
    if (ReadAttribute(tokens, attribute)) {
      out.attributes.push_back(std::move(attribute));
    } else {
      tokens.SetPosition(afterBracket);
    }
  }
}

std::vector<std::string> ListFunctionNames(CTokenAnalyser& tokens)
{
  std::vector<std::string> names;
  while (!tokens.IsEnd()) {
    if (tokens.GetToken().text != "void") break;
    names.push_back(tokens.GetToken().text);
    if (!SeekBody(tokens)) break;
    SkipBody(tokens);
  }
  return names;
}

}  // namespace advengine
