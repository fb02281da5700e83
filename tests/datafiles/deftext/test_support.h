#pragma once
// Helpers shared by the definition-text tests: UTF-8 test text in, code page 932 out, and a
// parse that keeps its log readable.
#include <string>

#include "datafiles/definitions/define_data.h"
#include "datafiles/definitions/error_log.h"
#include "datafiles/deftext/definition_text.h"
#include "foundation/common/sjis.h"

namespace deftext_test {

inline std::string Sjis(const std::string& utf8) { return common::ToSjis(utf8); }

struct ParseResult {
  bool ok = false;
  std::string log;  // UTF-8
};

inline ParseResult ParseText(const std::string& utf8Text, exfile::CDefineDataFactory& factory)
{
  exfile::CDebugOutputWrapper log;
  std::string text = Sjis(utf8Text);
  ParseResult r;
  r.ok = exfile::LoadDefinitionTextMemory(text.data(), text.size(), factory, &log);
  r.log = common::ToUtf8(log.Text());
  return r;
}

}  // namespace deftext_test
