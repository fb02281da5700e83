// links: testsupport
// Start-up: the CPU time of a whole run of an empty program (a game whose main returns at
// once) against the floor, a program that only opens the same window with the same OpenGL
// context and swaps once (bench/startup/startup_floor.cpp). Each run is a process of its
// own, started the same way; its CPU time (user + system, from wait4) and wall time are
// taken. Before anything is timed both sides are checked to do the same work: a preloaded
// probe (bench/startup/startup_probe.cpp) records the windows, contexts and swaps of every
// run. A second floor also clears its frame in a texture and blits it to the window upside
// down, as the renderer presents: on a software rasteriser that blit's shaders are compiled
// at the first present, which the first floor never pays. Beside them the demo game's time
// to its first frame (to its first swap) is printed.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "testsupport/wex/listing.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// What the probe saw of one run.
struct Probe {
  int windows = 0, width = 0, height = 0;
  unsigned flags = 0;
  int shows = 0, contexts = 0, swaps = 0;
  long long firstSwapNs = 0, firstSwapCpuNs = 0;
};

struct Run {
  bool ok = false;
  double cpu = 0, wall = 0;  // seconds
  double firstFrameWall = 0, firstFrameCpu = 0;
  Probe probe;
};

// Shows one frame and ends. Library functions are bound by position: the block lists the
// functions of "SystemService" up to the one called.
constexpr char kEmptyProgram[] = R"(library SystemService
  int GetSoundGroupCount()
  bool GetSoundGroupName(int, ref string)
  bool GetSoundGroupVolume(int, ref int)
  bool GetSoundGroupDefaultVolume(int, ref int)
  bool GetSoundGroupMute(int, ref bool)
  bool SetSoundGroupName(int, string)
  bool SetSoundGroupVolume(int, int)
  bool SetSoundGroupMute(int, bool)
  int GetGameVersion()
  string GetGameName()
  bool IsFullScreen()
  bool LeaveFullScreen()
  bool EnterFullScreen()
  bool ResetWindow()
  bool PresentFrame()
end
function main int() crc 0x1111
  CALLHLL SystemService PresentFrame
  POP
  PUSH 0
  CALLSYS 0
  PUSH 0
  RETURN
end
)";

fs::path g_folder;  // holds the empty game and the runs' files
int g_width = 0, g_height = 0;
unsigned g_flags = 0;

long long MonotonicNs()
{
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000000000LL + t.tv_nsec;
}

Probe ReadProbe(const fs::path& path)
{
  Probe p;
  std::ifstream in(path);
  std::string word;
  char x = 0;
  in >> word >> p.windows >> word >> p.width >> x >> p.height >> word >> p.flags >> word >> p.shows >> word >>
      p.contexts >> word >> p.swaps >> word >> p.firstSwapNs >> word >> p.firstSwapCpuNs;
  return p;
}

// Runs argv in `folder` with the probe preloaded, standard output and error to files of
// g_folder; extra holds further NAME=value words for the environment. A run still going
// after `limit` seconds is killed and fails.
Run RunProcess(const std::vector<std::string>& argv, const fs::path& folder, const std::vector<std::string>& extra = {},
               double limit = 60)
{
  const fs::path report = g_folder / "probe.txt";
  fs::remove(report);
  std::vector<std::string> words;
  for (char** e = environ; *e; ++e) words.emplace_back(*e);
  words.push_back("LD_PRELOAD=" BENCH_STARTUP_PROBE);
  words.push_back("BRENVIK_PROBE_REPORT=" + report.string());
  words.push_back("XDG_DATA_HOME=" + (g_folder / "xdg").string());
  words.insert(words.end(), extra.begin(), extra.end());
  std::vector<char*> env, args;
  for (std::string& w : words) env.push_back(w.data());
  env.push_back(nullptr);
  std::vector<std::string> argCopy = argv;
  for (std::string& a : argCopy) args.push_back(a.data());
  args.push_back(nullptr);

  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addchdir_np(&files, folder.c_str());
  const std::string out = (g_folder / "stdout.txt").string(), err = (g_folder / "stderr.txt").string();
  posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  Run run;
  const long long start = MonotonicNs();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, args[0], &files, nullptr, args.data(), env.data());
  posix_spawn_file_actions_destroy(&files);
  if (spawned != 0) return run;
  int status = 0;
  rusage usage{};
  pid_t ended = 0;
  while ((ended = wait4(pid, &status, WNOHANG, &usage)) == 0) {
    if (double(MonotonicNs() - start) * 1e-9 > limit) kill(pid, SIGKILL);
    usleep(500);
  }
  if (ended != pid) return run;
  run.wall = double(MonotonicNs() - start) * 1e-9;
  run.cpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
            double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
  run.probe = ReadProbe(report);
  if (run.probe.swaps > 0) {
    run.firstFrameWall = double(run.probe.firstSwapNs - start) * 1e-9;
    run.firstFrameCpu = double(run.probe.firstSwapCpuNs) * 1e-9;
  }
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

std::string BootName(const char* what) { return "BrenvikStartupBench" + std::string(what) + std::to_string(getpid()); }

Run RunEmptyProgram() { return RunProcess({BRENVIK_BINARY}, g_folder / "game"); }

Run RunFloor(bool blit = false)
{
  std::vector<std::string> args = {BENCH_STARTUP_FLOOR, std::to_string(g_width), std::to_string(g_height),
                                   std::to_string(g_flags)};
  if (blit) args.emplace_back("blit");
  return RunProcess(args, g_folder);
}

Run RunDemoToFirstFrame()
{
  return RunProcess({BRENVIK_BINARY}, g_folder / "demo", {"BRENVIK_PROBE_EXIT_AT_FIRST_SWAP=1"}, 10);
}

// A copy of the demo game whose BootName is this run's own, so that a copy of the demo
// running elsewhere on the machine does not make it stop as already running.
void CopyDemo()
{
  fs::copy(BRENVIK_DEMO_GAME, g_folder / "demo");
  const fs::path iniPath = g_folder / "demo" / "BrenvikStart.ini";
  std::ifstream in(iniPath, std::ios::binary);
  std::string ini((std::istreambuf_iterator<char>(in)), {}), line, out;
  in.close();
  std::istringstream lines(ini);
  while (std::getline(lines, line))
    out += (line.rfind("BootName", 0) == 0 ? "BootName = \"" + BootName("Demo") + "\"" : line) + "\n";
  std::ofstream(iniPath, std::ios::binary) << out;
}

std::string Describe(const Probe& p)
{
  char text[160];
  std::snprintf(text, sizeof text, "%d window(s) %dx%d flags 0x%x shown %d time(s), %d context(s), %d swap(s)",
                p.windows, p.width, p.height, p.flags, p.shows, p.contexts, p.swaps);
  return text;
}

// The empty program and the floor each make one window of the same size and flags, show it
// as often, make one context current on it and swap once; false, with what differs, otherwise.
bool CheckSameWork()
{
  const Run ours = RunEmptyProgram();
  if (!ours.ok) {
    std::ifstream err(g_folder / "stderr.txt");
    std::fprintf(stderr, "the empty program failed:\n%s\n",
                 std::string(std::istreambuf_iterator<char>(err), {}).c_str());
    return false;
  }
  g_width = ours.probe.width;
  g_height = ours.probe.height;
  g_flags = ours.probe.flags;
  bool same = true;
  std::printf("empty program:       %s\n", Describe(ours.probe).c_str());
  for (const bool blit : {false, true}) {
    const Run floor = RunFloor(blit);
    std::printf("%s %s\n", blit ? "floor with its blit:" : "floor:              ", Describe(floor.probe).c_str());
    const Probe &a = ours.probe, &b = floor.probe;
    same = same && floor.ok && a.windows == 1 && b.windows == 1 && a.width == b.width && a.height == b.height &&
           a.flags == b.flags && a.shows == b.shows && a.contexts == 1 && b.contexts == 1 && a.swaps == 1 &&
           b.swaps == 1;
  }
  if (!same) std::fprintf(stderr, "the sides do not do the same work\n");
  return same;
}

struct Samples {
  std::vector<double> cpu, wall, firstFrameWall, firstFrameCpu;
};
Samples g_ours, g_floor, g_floorBlit, g_demo;

void Keep(benchmark::State& state, const Run& run, Samples& samples)
{
  if (!run.ok || run.probe.swaps < 1) {
    state.SkipWithError("the run failed or showed no frame");
    return;
  }
  state.SetIterationTime(run.cpu);
  samples.cpu.push_back(run.cpu);
  samples.wall.push_back(run.wall);
  samples.firstFrameWall.push_back(run.firstFrameWall);
  samples.firstFrameCpu.push_back(run.firstFrameCpu);
  state.counters["wall_ms"] = run.wall * 1e3;
  state.counters["first_frame_ms"] = run.firstFrameWall * 1e3;
}

void BM_StartupEmptyProgram(benchmark::State& state)
{
  for (auto _ : state) Keep(state, RunEmptyProgram(), g_ours);
}

void BM_StartupFloor(benchmark::State& state)
{
  for (auto _ : state) Keep(state, RunFloor(), g_floor);
}

void BM_StartupFloorWithBlit(benchmark::State& state)
{
  for (auto _ : state) Keep(state, RunFloor(true), g_floorBlit);
}

void BM_StartupDemoToFirstFrame(benchmark::State& state)
{
  for (auto _ : state) Keep(state, RunDemoToFirstFrame(), g_demo);
}

BENCHMARK(BM_StartupEmptyProgram)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupFloor)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupFloorWithBlit)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

double Min(std::vector<double> v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

double Median(std::vector<double> v)
{
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void PrintRatio(const char* what, const char* peer, const std::vector<double>& ours, const std::vector<double>& floor)
{
  const size_t n = std::min(ours.size(), floor.size());
  if (n == 0 || Min(floor) <= 0 || Median(floor) <= 0) return;
  std::printf(
      "  %-18s empty program / %s  %.2f / %.2f"
      "  (min / median of %zu interleaved runs; %.0f / %.0f ms against %.0f / %.0f ms)\n",
      what, peer, Min(ours) / Min(floor), Median(ours) / Median(floor), n, Min(ours) * 1e3, Median(ours) * 1e3,
      Min(floor) * 1e3, Median(floor) * 1e3);
}

void PrintFirstFrame(const char* who, const Samples& s)
{
  if (s.firstFrameWall.empty()) return;
  std::printf("  %-22s first frame after %.0f / %.0f ms wall, %.0f / %.0f ms CPU  (min / median of %zu runs)\n", who,
              Min(s.firstFrameWall) * 1e3, Median(s.firstFrameWall) * 1e3, Min(s.firstFrameCpu) * 1e3,
              Median(s.firstFrameCpu) * 1e3, s.firstFrameWall.size());
}

}  // namespace

// Both sides run on the video driver the game would choose: without a display, and unless
// one is named, that is SDL's offscreen one (and the dummy audio driver).
void ChooseDriversAsTheGameDoes()
{
  const auto set = [](const char* name) { return std::getenv(name) && *std::getenv(name); };
  const bool headless = (set("BRENVIK_HEADLESS") && std::strcmp(std::getenv("BRENVIK_HEADLESS"), "1") == 0) ||
                        (!set("DISPLAY") && !set("WAYLAND_DISPLAY"));
  if (!set("SDL_VIDEODRIVER") && headless) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  const char* video = std::getenv("SDL_VIDEODRIVER");
  const bool offscreen = video && (std::strcmp(video, "offscreen") == 0 || std::strcmp(video, "dummy") == 0);
  if (!set("SDL_AUDIODRIVER") && (headless || offscreen)) setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::printf("video driver: %s\n", set("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "SDL's choice");
}

int main(int argc, char** argv)
{
  bench::Initialize(&argc, argv, 15);
  ChooseDriversAsTheGameDoes();
  char pattern[] = "/tmp/brenvik-startup-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  g_folder = pattern;
  fs::create_directories(g_folder / "game");
  {
    std::ofstream ini(g_folder / "game" / "BrenvikStart.ini", std::ios::binary);
    ini << "GameName = \"Empty\"\nBootName = \"" << BootName("Empty") << "\"\n";
    const testsupport::wex::Bytes image = testsupport::wex::AssembleImage(kEmptyProgram);
    std::ofstream code(g_folder / "game" / "code.wex", std::ios::binary);
    code.write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
  }
  CopyDemo();
  const bool same = CheckSameWork();
  // Headless video drivers may show no frame of the demo: its row runs only where it swaps.
  if (same && RunDemoToFirstFrame().probe.swaps > 0)
    benchmark::RegisterBenchmark("BM_StartupDemoToFirstFrame", BM_StartupDemoToFirstFrame)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  else if (same)
    std::printf("the demo game swapped no frame within 10 s with this video driver: its first frame is not timed\n");
  if (same) {
    benchmark::RunSpecifiedBenchmarks();
    const char* const floor = "floor (SDL window + GL 3.3 core context + one swap)";
    const char* const floorBlit = "floor with the present's blit (+ one flipped framebuffer blit)";
    PrintRatio("start-up CPU time", floor, g_ours.cpu, g_floor.cpu);
    PrintRatio("start-up CPU time", floorBlit, g_ours.cpu, g_floorBlit.cpu);
    PrintRatio("start-up wall time", floor, g_ours.wall, g_floor.wall);
    PrintRatio("start-up wall time", floorBlit, g_ours.wall, g_floorBlit.wall);
    PrintFirstFrame("floor", g_floor);
    PrintFirstFrame("floor with its blit", g_floorBlit);
    PrintFirstFrame("empty program", g_ours);
    PrintFirstFrame("demo game", g_demo);
  }
  benchmark::Shutdown();
  fs::remove_all(g_folder);
  return same ? 0 : 1;
}
