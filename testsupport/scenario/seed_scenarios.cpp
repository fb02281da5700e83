/*
 * Supplies the scenario fuzz seeds in two forms: source texts held as literals, and compiled
 * functions assembled from statements and passed to WriteSfEntry. Each seed carries its expected
 * outcome beside its bytes. AsSeedFiles drops that flag and keeps the name and bytes for the
 * corpus.
 */
#include "testsupport/scenario/seed_scenarios.h"

#include "testsupport/scenario/sf_writer.h"

namespace testsupport::scenario {

// The attribute name \x95\x5C is one double-byte character whose second byte equals an ASCII
// backslash. A reader that went byte by byte would take the quote after it as escaped and run past
// the end of the string.
std::string SampleScenarioText()
{
  return "// header comment\r\n"
         "void Opening [\"bgm\", \"Theme1\"] [\"\x95\x5C\", \"\x82\xA0\"]\r\n"
         "{\r\n"
         "\x81\x40\x81\x40'Good morning.'\r\n"
         "    SetFlag(\"door\", 1);\r\n"
         "    if (IsFlag(\"door\") == 1)\r\n"
         "    {\r\n"
         "        Wait;  /* nested /* comment */ */\r\n"
         "        Foo(1, , -2.5f, true, name);\r\n"
         "        '\x82\xA0\x82\xA2\\'quoted\\''\r\n"
         "    }\r\n"
         "}\r\n"
         ".dot line\r\n"
         "void Second { '...' }\r\n";
}

std::vector<SeedScenario> SeedScenarioTexts()
{
  auto seed = [](std::string name, const std::string& text, bool loads) {
    return SeedScenario{std::move(name), std::vector<uint8_t>(text.begin(), text.end()), loads};
  };
  // The syntax error is a single = where the sample text has ==. The open comment seed ends
  // without a closing brace and is still marked as loading.
  return {
      seed("sample.txt", SampleScenarioText(), true),
      seed("no_line_break.txt", "void Opening { Foo(); }", true),
      seed("syntax_error.txt", "void Opening { 'a' if (Foo() = 1) }", false),
      seed("stray_first.txt", "stray void Opening { }", false),
      seed("open_comment.txt", "void Opening { 'a' /* /*/ never closed", true),
      seed("open_string.txt", "void Opening { Foo(\"open\n); }", true),  // the string ends at its line
  };
}

std::vector<SeedScenario> SeedCompiledScenarios()
{
  SfFunction sample;
  sample.attributes = {{"bgm", "Theme1"}, {"\x95\x5C", "\x82\xA0"}};
  // The two block statements enclose the Foo call, as the braces after the if do in the sample
  // text.
  sample.statements = {SfMessage("Good morning."),
                       SfCall("SetFlag", {{false, "door", 4}, {false, "1", 1}}),
                       SfIf("IsFlag", "door", 1),
                       SfBlock(true),
                       SfCall("Foo", {{false, "", 0}, {true, "2.5", 2}, {false, "true", 3}, {true, "name", 5}}),
                       SfBlock(false)};
  // The failing entries all start from the same sample and change one thing each: a statement's
  // type, the version or the body size. A rejection can then be laid to that change alone, since
  // the unchanged sample is expected to load.
  SfFunction badType = sample;
  badType.statements[1].type = 6;
  SfOptions version2;
  version2.version = 2;
  SfOptions shortBody;
  shortBody.bodySize = 30;
  return {
      {"sample.sf", WriteSfEntry(sample), true},
      {"empty.sf", WriteSfEntry(SfFunction()), true},
      {"bad_type.sf", WriteSfEntry(badType), false},
      {"version2.sf", WriteSfEntry(sample, version2), false},
      {"short_body.sf", WriteSfEntry(sample, shortBody), false},
  };
}

seeds::SeedFiles AsSeedFiles(const std::vector<SeedScenario>& seeds)
{
  seeds::SeedFiles files;
  for (const SeedScenario& s : seeds) files.emplace_back(s.name, s.bytes);
  return files;
}

}  // namespace testsupport::scenario
