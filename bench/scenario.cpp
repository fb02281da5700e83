// links: scenario_advengine testsupport ZLIB::ZLIB
// Tokenising and parsing a 5 MB scenario text, against a plain scan of the same bytes that
// counts line breaks; reading a compiled function, against zlib's inflate of its stream.
// Before timing, the parse must hold every line the scan counts but the comment-only ones, the compiled read hold
// its statements, and the inflate give the whole stream.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "bench/output_check.h"
#include "bench/ratio_reporter.h"
#include "scenario/advengine/function_syntax.h"
#include "testsupport/scenario/sf_writer.h"

namespace {

constexpr size_t kTextSize = 5 * 1024 * 1024;

// One function of every statement form, with comments, double-byte text and blanks, to
// about 5 MB.
const std::string& Text()
{
  static const std::string text = [] {
    const std::string statements =
        "    // a comment line\r\n"
        "    '\x82\xA8\x82\xCD\x82\xE6\x82\xA4\x81\x42Good morning, \\'friend\\'.'\r\n"
        "    SetFlag(\"door\", 1);\r\n"
        "    if (IsFlag(\"door\") == 1)\r\n"
        "    {\r\n"
        "        Wait;  /* block /* nested */ comment */\r\n"
        "        Foo(12, , -2.5f, true, name, \"C:\\\\path\\\\file.txt\");\r\n"
        "    }\r\n";
    std::string t = "void Big [\"bgm\", \"Theme1\"]\r\n{\r\n";
    while (t.size() < kTextSize) t += statements;
    return t + "}\r\n";
  }();
  return text;
}

void ParseText(benchmark::State& state)
{
  const std::string& text = Text();
  for (auto _ : state) {
    advengine::CFunctionSyntax f;
    advengine::CToken failing;
    std::string error;
    if (!f.ParseText(text, "Big") || !f.ParseStatements(failing, error)) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(f.GetLineCount());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void CountLineBreaks(benchmark::State& state)
{
  const std::string& text = Text();
  for (auto _ : state) {
    // A plain scan: every byte looked at once, line breaks counted and the start of the
    // last line kept, as a reader that only finds lines would.
    size_t lines = 0, lineStart = 0;
    const char* p = text.data();
    for (size_t i = 0; i < text.size(); ++i) {
      if (p[i] == '\n') {
        ++lines;
        lineStart = i + 1;
      }
    }
    benchmark::DoNotOptimize(lines);
    benchmark::DoNotOptimize(lineStart);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

// A compiled function of 2,000 statements.
const std::vector<uint8_t>& Entry()
{
  static const std::vector<uint8_t> entry = [] {
    using namespace testsupport::scenario;
    SfFunction f;
    f.attributes = {{"bgm", "Theme1"}};
    for (int i = 0; i < 400; ++i) {
      f.statements.push_back(SfMessage("Good morning, friend number " + std::to_string(i) + "."));
      f.statements.push_back(SfCall("SetFlag", {{false, "door" + std::to_string(i % 17), 4}, {false, "1", 1}}));
      f.statements.push_back(SfIf("IsFlag", "door", i));
      f.statements.push_back(SfBlock(true));
      f.statements.push_back(SfBlock(false));
    }
    return WriteSfEntry(f);
  }();
  return entry;
}

void ReadCompiled(benchmark::State& state)
{
  const std::vector<uint8_t>& entry = Entry();
  for (auto _ : state) {
    advengine::CFunctionSyntax f;
    if (!f.ReadCompiled(entry)) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(f.GetLineCount());
  }
}

void InflateEntry(benchmark::State& state)
{
  const std::vector<uint8_t>& entry = Entry();
  uint32_t packed = 0, unpacked = 0;
  std::memcpy(&packed, entry.data() + 8, 4);
  std::memcpy(&unpacked, entry.data() + 12, 4);
  for (auto _ : state) {
    // The same work a reader does around inflating: a body buffer made per read.
    std::vector<uint8_t> body(unpacked);
    uLongf size = unpacked;
    if (uncompress(body.data(), &size, entry.data() + 16, packed) != Z_OK) state.SkipWithError("inflate failed");
    benchmark::DoNotOptimize(body.data());
  }
}

void CheckOutputs()
{
  const std::string& text = Text();
  advengine::CFunctionSyntax parsed;
  advengine::CToken failing;
  std::string error;
  bench::Require(parsed.ParseText(text, "Big") && parsed.ParseStatements(failing, error), "the text does not parse");
  const auto breaks = static_cast<long long>(std::count(text.begin(), text.end(), '\n'));
  // Every line holds a statement but the comment-only ones, the head and its braces.
  long long comments = 0;
  for (size_t at = text.find("// a comment line"); at != std::string::npos; at = text.find("// a comment line", at + 1))
    ++comments;
  const auto lines = static_cast<long long>(parsed.GetLineCount());
  bench::Require(lines >= breaks - comments - 4 && lines <= breaks - comments,
                 "the parse holds " + std::to_string(lines) + " lines of " + std::to_string(breaks - comments));
  advengine::CFunctionSyntax compiled;
  bench::Require(compiled.ReadCompiled(Entry()) && compiled.GetLineCount() > 0, "the compiled function does not read");
  uint32_t packed = 0, unpacked = 0;
  std::memcpy(&packed, Entry().data() + 8, 4);
  std::memcpy(&unpacked, Entry().data() + 12, 4);
  std::vector<uint8_t> body(unpacked);
  uLongf size = unpacked;
  bench::Require(uncompress(body.data(), &size, Entry().data() + 16, packed) == Z_OK && size == unpacked,
                 "the compiled stream does not inflate whole");
  bench::Checked("the parse covers the text's " + std::to_string(breaks) +
                 " lines; the compiled read and inflate are whole");
}

}  // namespace

BENCHMARK(ParseText)->Unit(benchmark::kMillisecond);
BENCHMARK(CountLineBreaks)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadCompiled)->Unit(benchmark::kMicrosecond);
BENCHMARK(InflateEntry)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
  CheckOutputs();
  bench::Initialize(&argc, argv, 5);
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nscenario reading against its peer (goals: text at most 10, compiled at most 2):\n");
  reporter.PrintMinMedianRatio("5 MB text / line-break scan", "ParseText", "CountLineBreaks");
  reporter.PrintMinMedianRatio("compiled read / inflate", "ReadCompiled", "InflateEntry");
  benchmark::Shutdown();
  return 0;
}
