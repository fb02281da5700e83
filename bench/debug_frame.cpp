// links: vm testsupport
// A frame of the demo game in debug mode, with the debug plug-in host loaded (the demo's
// support library and its tools) and no tool open, against a frame of the same game
// without debug mode. Each run is the executable playing the demo by itself in a copy of
// its folder for a few seconds after its title shows, then asked to end (SIGTERM); a
// frame's cost is the process's CPU time after its first presented frame divided by the
// frames presented after it (the start-up probe of bench/startup records both). Goal: at
// most 1.05.
// Before timing: a run of each side reports the same first moments of the play; the debug
// side is in debug mode (its support library loads without a word, and a debug file of
// another program stops its start).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "bench/output_check.h"
#include "bench/ratio_reporter.h"
#include "testsupport/debuginfo/debug_file_writer.h"
#include "vm/image/wex_file.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr double kPlaySeconds = 5.0;

fs::path g_folder;  // the two copies of the demo and the runs' files

struct Play {
  bool ended = false;   // ended by itself after the request, status 0
  double frameCpu = 0;  // seconds per presented frame after the first
  int frames = 0;       // presented after the first
  std::string err;
};

long long MonotonicNs()
{
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000000000LL + t.tv_nsec;
}

// Plays the game in `folder` from its start for `seconds` after its title shows (then
// SIGTERM), with the probe preloaded and a fresh user folder (no play to continue).
Play RunGame(const fs::path& folder, double seconds)
{
  fs::remove_all(g_folder / "xdg");
  const fs::path probe = g_folder / "probe.txt", err = g_folder / "stderr.txt";
  fs::remove(probe);
  std::vector<std::string> words;
  for (char** e = environ; *e; ++e) words.emplace_back(*e);
  words.push_back("LD_PRELOAD=" BENCH_STARTUP_PROBE);
  words.push_back("BRENVIK_PROBE_REPORT=" + probe.string());
  words.push_back("XDG_DATA_HOME=" + (g_folder / "xdg").string());
  std::vector<char*> env;
  for (std::string& w : words) env.push_back(w.data());
  env.push_back(nullptr);
  std::string binary = BRENVIK_BINARY;
  char* args[] = {binary.data(), nullptr};
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addchdir_np(&files, folder.c_str());
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  Play play;
  pid_t pid = 0;
  const long long start = MonotonicNs();
  const int spawned = posix_spawn(&pid, args[0], &files, nullptr, args, env.data());
  posix_spawn_file_actions_destroy(&files);
  if (spawned != 0) return play;
  int status = 0;
  rusage usage{};
  pid_t ended = 0;
  bool asked = false;
  long long titleNs = 0;  // when the title was reported
  while ((ended = wait4(pid, &status, WNOHANG, &usage)) == 0) {
    const long long now = MonotonicNs();
    if (titleNs == 0) {
      std::ifstream said(err);
      const std::string text((std::istreambuf_iterator<char>(said)), {});
      if (text.find("| title\n") != std::string::npos) titleNs = now;
    }
    if (!asked && titleNs != 0 && double(now - titleNs) * 1e-9 > seconds) {
      kill(pid, SIGTERM);
      asked = true;
    }
    if (double(now - start) * 1e-9 > seconds + 60) kill(pid, SIGKILL);
    usleep(5000);
  }
  std::ifstream errIn(err);
  play.err.assign(std::istreambuf_iterator<char>(errIn), {});
  if (ended != pid) return play;
  const double cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
  // The probe's words: windows, size, flags, shows, contexts, swaps, first swap's time and
  // the CPU time at it.
  std::ifstream in(probe);
  std::string word;
  char x = 0;
  int windows = 0, width = 0, height = 0, shows = 0, contexts = 0, swaps = 0;
  unsigned flags = 0;
  long long firstSwapNs = 0, firstSwapCpuNs = 0;
  in >> word >> windows >> word >> width >> x >> height >> word >> flags >> word >> shows >> word >> contexts >> word >>
      swaps >> word >> firstSwapNs >> word >> firstSwapCpuNs;
  play.frames = swaps - 1;
  if (play.frames > 0) play.frameCpu = (cpu - double(firstSwapCpuNs) * 1e-9) / play.frames;
  play.ended = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return play;
}

// The game's reports (its message boxes), in order.
std::vector<std::string> Reports(const std::string& err)
{
  std::vector<std::string> out;
  std::istringstream lines(err);
  for (std::string line; std::getline(lines, line);)
    if (line.starts_with("[message box] ")) out.push_back(line);
  return out;
}

// A copy of the demo game with a boot name of its own; with `debugFunctions` above 0 a
// debug-information file of that many function records beside its program.
void CopyDemo(const fs::path& to, const char* bootName, int debugFunctions)
{
  fs::copy(BRENVIK_DEMO_GAME, to, fs::copy_options::recursive);
  const fs::path iniPath = to / "BrenvikStart.ini";
  std::ifstream in(iniPath, std::ios::binary);
  std::string ini((std::istreambuf_iterator<char>(in)), {}), line, out;
  in.close();
  std::istringstream lines(ini);
  while (std::getline(lines, line))
    out += (line.rfind("BootName", 0) == 0 ? std::string("BootName = \"") + bootName + std::to_string(getpid()) + "\""
                                           : line) +
           "\n";
  std::ofstream(iniPath, std::ios::binary) << out;
  std::ofstream(to / "DemoReport.txt") << "";
  if (debugFunctions <= 0) return;
  testsupport::debuginfo::DebugInfo info;
  info.functions.resize(size_t(debugFunctions));
  const auto bytes = testsupport::debuginfo::WriteDebugFile(info);
  std::ofstream(to / "code.DebugA", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

int DemoFunctionCount()
{
  korv43vm::CWexFile image;
  if (!image.Load((fs::path(BRENVIK_DEMO_GAME) / "code.wex").string())) return 0;
  return int(image.Functions().size());
}

void CheckOutputs()
{
  const int functions = DemoFunctionCount();
  bench::Require(functions > 0, "the demo's program loads");
  CopyDemo(g_folder / "plain", "BrenvikDebugFramePlain", 0);
  CopyDemo(g_folder / "debug", "BrenvikDebugFrameDebug", functions);
  CopyDemo(g_folder / "other", "BrenvikDebugFrameOther", functions - 1);
  const Play other = RunGame(g_folder / "other", 10);
  bench::Require(other.err.find("VM") != std::string::npos && other.frames <= 0,
                 "a debug file of another program stops the start: the debug side reads its debug file\n" + other.err);
  const Play plain = RunGame(g_folder / "plain", kPlaySeconds);
  const Play debug = RunGame(g_folder / "debug", kPlaySeconds);
  bench::Require(plain.ended && debug.ended && plain.frames > 30 && debug.frames > 30,
                 "both sides play and end when asked (frames " + std::to_string(plain.frames) + " and " +
                     std::to_string(debug.frames) + ")\n" + plain.err + "\n" + debug.err);
  bench::Require(debug.err.find("VaRudava") == std::string::npos,
                 "the debug side loads its support library\n" + debug.err);
  const std::vector<std::string> a = Reports(plain.err), b = Reports(debug.err);
  const size_t shared = std::min(a.size(), b.size());
  bench::Require(shared >= 1 && std::equal(a.begin(), a.begin() + std::ptrdiff_t(shared), b.begin()),
                 "both sides report the same first moments of the play\n" + plain.err + "\n" + debug.err);
  bench::Checked("both sides play the same first moments; the debug side runs in debug mode with its tools loaded");
}

void FrameRow(benchmark::State& state, const char* side)
{
  for (auto _ : state) {
    const Play play = RunGame(g_folder / side, kPlaySeconds);
    if (!play.ended || play.frames <= 0) {
      state.SkipWithError("the game did not play");
      return;
    }
    state.SetIterationTime(play.frameCpu);
  }
}

void BM_DemoFrameInDebugMode(benchmark::State& state) { FrameRow(state, "debug"); }
BENCHMARK(BM_DemoFrameInDebugMode)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1);

void BM_DemoFrame(benchmark::State& state) { FrameRow(state, "plain"); }
BENCHMARK(BM_DemoFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
  g_folder = fs::temp_directory_path() / ("brenvik-debug-frame-" + std::to_string(getpid()));
  fs::remove_all(g_folder);
  fs::create_directories(g_folder);
  CheckOutputs();
  bench::Initialize(&argc, argv, 7);
  BestTimeReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nOur time / peer time (goal 1.05 or less):\n");
  reporter.PrintRatio("demo frame debug mode / without", "BM_DemoFrameInDebugMode", "BM_DemoFrame");
  benchmark::Shutdown();
  fs::remove_all(g_folder);
  return 0;
}
