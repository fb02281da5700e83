// demoscenario SOURCE OUTPUT FUNCTION...: compiles the named functions of a scenario text
// (UTF-8) with the runtime's own parser and writes them as compiled entries, one per
// function under its name, into a scenario archive.
// Exit code 0 on success, 1 with the parser's message (and where) on any error, or when a
// line of text is wider than the demo's message window shows.
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "foundation/common/sjis.h"
#include "platform/text/encoding.h"
#include "foundation/filesystem/file_functions.h"
#include "scenario/advengine/function_syntax.h"
#include "testsupport/archive/opk_writer.h"
#include "testsupport/scenario/sf_writer.h"

namespace {

namespace sc = testsupport::scenario;

// The message window shows 24 full-width characters a row (its text area is 712 pixels wide,
// a character of the size-26 outlined font takes about 30), and the demo breaks no line.
constexpr int kMessageColumns = 48;

// The columns a message takes on screen: two for a double-byte character, one for any other,
// none for markup ("${...}", whose ruby text stands above the row).
int ShownColumns(const std::string& sjis)
{
  int columns = 0;
  for (size_t i = 0; i < sjis.size();) {
    if (sjis.compare(i, 2, "${") == 0) {
      const size_t end = sjis.find('}', i);
      if (end == std::string::npos) break;
      i = end + 1;
      continue;
    }
    const bool doubleByte = platform::text::IsConverterLeadByte(static_cast<unsigned char>(sjis[i])) && i + 1 < sjis.size();
    columns += doubleByte ? 2 : 1;
    i += doubleByte ? 2 : 1;
  }
  return columns;
}

// The statements the parser built, in the writer's terms.
sc::SfFunction Convert(const advengine::CFunctionSyntax& function)
{
  sc::SfFunction out;
  for (const auto& [key, value] : function.Attributes())
    out.attributes.emplace_back(function.Chars().Decode(key), function.Chars().Decode(value));
  for (int i = 0; i < function.GetLineCount(); ++i) {
    sc::SfStatement s;
    s.type = function.GetLineType(i);
    s.source = function.GetLineText(i);
    switch (s.type) {
    case advengine::kLineCall:
      s.name = function.GetCallName(i);
      for (const advengine::CValueSyntax& a : function.GetCall(i)->arguments)
        s.arguments.push_back({a.minus, function.Chars().Decode(a.text), a.kind});
      break;
    case advengine::kLineMessage: s.text = function.GetMessageText(i); break;
    case advengine::kLineIf:
      s.name = function.GetIfCallName(i);
      s.text = function.GetIfStringArgument(i);
      s.value = function.GetIfValue(i);
      break;
    case advengine::kLineBlockOpen: s.open = true; break;
    case advengine::kLineBlockClose: s.open = false; break;
    default: break;
    }
    out.statements.push_back(std::move(s));
  }
  return out;
}

}  // namespace

int main(int argc, char** argv)
{
  if (argc < 4) {
    std::fprintf(stderr, "usage: demoscenario SOURCE OUTPUT FUNCTION...\n");
    return 1;
  }
  std::vector<uint8_t> bytes;
  if (!filesystem::ReadWholeFile(argv[1], bytes)) {
    std::fprintf(stderr, "demoscenario: cannot read %s\n", argv[1]);
    return 1;
  }
  // Scenario text is code page 932, as games keep it.
  const std::string text = common::ToSjis(std::string(bytes.begin(), bytes.end()));
  std::vector<testsupport::archive::SEntryLayout> entries;
  for (int a = 3; a < argc; ++a) {
    advengine::CFunctionSyntax function;
    if (!function.ParseText(std::span<const char>(text.data(), text.size()), argv[a])) {
      std::fprintf(stderr, "demoscenario: %s: no function %s\n", argv[1], argv[a]);
      return 1;
    }
    advengine::CToken failing;
    std::string error;
    if (!function.ParseStatements(failing, error)) {
      std::fprintf(stderr, "demoscenario: %s:%d:%d: %s\n", argv[1], failing.line, failing.column,
                   common::ToUtf8(error).c_str());
      return 1;
    }
    const sc::SfFunction converted = Convert(function);
    for (const sc::SfStatement& st : converted.statements) {
      if (st.type != advengine::kLineMessage || ShownColumns(st.text) <= kMessageColumns) continue;
      std::fprintf(stderr, "demoscenario: %s: %s: the line is wider than the message window: %s\n", argv[1], argv[a],
                   common::ToUtf8(st.text).c_str());
      return 1;
    }
    entries.emplace_back(argv[a], sc::WriteSfEntry(converted));
  }
  if (!testsupport::archive::WriteBytes(argv[2], testsupport::archive::WriteArchiveV3({entries}))) {
    std::fprintf(stderr, "demoscenario: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
