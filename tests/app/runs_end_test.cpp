// How headless runs end: script errors that halt the machine end the process with 1 after
// the error's line, and termination signals take the path of closing the window.
#include <gtest/gtest.h>

#include <elf.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "tests/app/brenvik_process.h"

namespace {

using namespace app_test;

const std::filesystem::path kSaveFolder = "xdg/ZureruvUrer/Test/SaveData";

std::string ErrorLine(const std::string& text)
{
  return "[message box] Korv43VMｴﾗｰ | " + text + "\\n\\n関数呼び出しｽﾀｯｸ\n";
}

// The text with "<save>" replaced by the real path of the game's save folder, as the
// messages name save files.
std::string WithSaveFolder(std::string text, const TempFolder& game)
{
  const size_t at = text.find("<save>");
  if (at != std::string::npos) text.replace(at, 6, (game.Path() / kSaveFolder).string());
  return text;
}

std::string Main(const std::string& body, const std::string& crc = "0x1111")
{
  return "global n: int\nglobal r: int\nglobal expr: string = a>b\nglobal file: string = start.src\n"
         "function main int() crc " +
         crc + "\n" + body + "PUSH 0\nRETURN\nend\n";
}

const std::string kShowAfter = "S_PUSH \"after\"\nCALLSYS 7\nS_POP\nPUSH 0\nCALLSYS 0\n";
// An assertion that fails: condition 0, the texts of the globals expr and file, line 12.
const std::string kAssertFails =
    "PUSH 0\nPUSH_GLOBAL_PAGE\nPUSH 2\nREF\nDUP\nSP_INC\nPUSH_GLOBAL_PAGE\nPUSH 3\nREF\nDUP\nSP_INC\n"
    "PUSH 12\nASSERT\n";
const std::string kLoadSnapshot = "S_PUSH \"KEY\"\nS_PUSH \"s.sav\"\nCALLSYS 9\n";

struct ErrorCase {
  const char* name;
  std::string body;
  std::string answers;
  int exitCode;
  std::string err;
};

TEST(RunsThatEnd, AScriptErrorThatHaltsEndsAHeadlessRunWithOne)
{
  const std::vector<ErrorCase> cases = {
      {"stack underflow", "S_PUSH \"hi\"\nCALLSYS 7\nS_POP\nADD\n" + kShowAfter, "", 1,
       "[message box] Test | hi\n" + ErrorLine("【 ADD 】命令\\nスタックアンダーフロー")},
      {"stop on an error that could go on", "S_PUSH \"bad\"\nCALLSYS 15\nS_POP\n" + kShowAfter, "stop", 1,
       ErrorLine("bad")},
      {"stop is the default", "S_PUSH \"bad\"\nCALLSYS 15\nS_POP\n" + kShowAfter, "", 1, ErrorLine("bad")},
      {"continue goes on to the program's own end", "S_PUSH \"bad\"\nCALLSYS 15\nS_POP\n" + kShowAfter, "continue", 0,
       ErrorLine("bad") + "[message box] Test | after\n"},
      {"an assertion answered with cancel", kAssertFails + kShowAfter, "cancel", 1,
       "[message box] Test | 【 start.src(12) 】\\n\\nＶＭを続行しますか？\n"},
      {"an assertion answered with ok goes on", kAssertFails + kShowAfter, "ok", 0,
       "[message box] Test | 【 start.src(12) 】\\n\\nＶＭを続行しますか？\n[message box] Test | after\n"},
      {"a corrupt snapshot", kLoadSnapshot + kShowAfter, "", 1,
       ErrorLine("セーブファイル【 <save>/s.sav 】のロードに失敗しました\\nプログラムを停止します")},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder game;
    WriteGame(game, Main(c.body));
    game.Write((kSaveFolder / "s.sav").string(), "GD\x01\x01garbage");
    Outcome o = RunBrenvik(game, "", c.answers);
    EXPECT_EQ(o.exitCode, c.exitCode);
    EXPECT_EQ(o.err, WithSaveFolder(c.err, game));
    // Ended through the window's own end: its settings were saved.
    EXPECT_TRUE(std::filesystem::exists(game.Path() / kSaveFolder / "WindowSetting.sav"));
  }
}

TEST(RunsThatEnd, ASnapshotOfAnotherBuildIsRefusedAndEndsTheRunUnlessContinued)
{
  const std::string save =
      "PUSH_GLOBAL_PAGE\nPUSH r\nS_PUSH \"KEY\"\nS_PUSH \"s.sav\"\nPUSH_GLOBAL_PAGE\nPUSH n\nCALLSYS 8\nASSIGN\nPOP\n"
      "PUSH 0\nCALLSYS 0\n";
  const std::string refused =
      ErrorLine("セーブファイル【 <save>/s.sav 】\\nの関数CRCが一致していないのでロードできません");
  for (const auto& [answers, exitCode, err] : std::vector<std::tuple<std::string, int, std::string>>{
           {"", 1, refused}, {"continue", 0, refused + "[message box] Test | after\n"}}) {
    SCOPED_TRACE(answers);
    TempFolder game;
    WriteGame(game, Main(save));
    Outcome saved = RunBrenvik(game);
    ASSERT_EQ(saved.exitCode, 0) << saved.err;
    ASSERT_TRUE(std::filesystem::exists(game.Path() / kSaveFolder / "s.sav"));
    // The same program rebuilt: main's checksum no longer matches the snapshot's.
    WriteGame(game, Main(kLoadSnapshot + kShowAfter, "0x2222"));
    Outcome o = RunBrenvik(game, "", answers);
    EXPECT_EQ(o.exitCode, exitCode);
    EXPECT_EQ(o.err, WithSaveFolder(err, game));
  }
}

struct StartStop {
  const char* name;
  std::function<void(const TempFolder&)> make;  // writes the game folder
  std::string lastBox;                          // a part of the last box shown
};

// Every stop of the start-up ends the run with 1 after the boxes that say why, so that a
// launcher can tell; only another copy already running is no failure.
TEST(RunsThatEnd, EveryStartUpStopEndsWithOne)
{
  const std::vector<StartStop> cases = {
      {"no start-up file", [](const TempFolder&) {}, "BrenvikStart.ini"},
      {"a program image that is refused",
       [](const TempFolder& g) {
         WriteGame(g, Main(""));
         g.Write("code.wex", "not a program image");
       },
       "VMの初期化に失敗しました"},
      {"a library that cannot be bound",
       [](const TempFolder& g) { WriteGame(g, "library NoSuchLibrary\n void F()\nend\n" + Main("")); },
       "VMの初期化に失敗しました"},
      {"an engine that fails to start",
       [](const TempFolder& g) {
         WriteGame(g, Main(""));
         g.Write("code.ex", "not a definition file");
       },
       "外部定義ファイルの解析に失敗しました"},
      {"a LoadDLL library that is missing",
       [](const TempFolder& g) {
         WriteGame(g, Main(""));
         WriteIni(g, "GameName = \"Test\"\nBootName = \"" + UniqueBootName(g) + "\"\nLoadDLL = { \"Missing.dll\" }\n");
       },
       "コンポーネントの初期化に失敗しました"},
  };
  for (const StartStop& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder game;
    c.make(game);
    Outcome o = RunBrenvik(game);
    EXPECT_EQ(o.exitCode, 1) << o.err;
    EXPECT_NE(o.err.rfind(c.lastBox), std::string::npos) << o.err;
    EXPECT_EQ(o.err.find("[message box] Korv43VMｴﾗｰ"), std::string::npos) << o.err;
  }
}

// A desktop box that cannot be shown (here: a display that is not there) is written as
// the headless line, not dropped, and answered with its default button.
TEST(RunsThatEnd, ABoxThatCannotBeShownIsWrittenAsItsLine)
{
  TempFolder game;
  Outcome o = RunBrenvik(game, "", "", "-u SDL_VIDEODRIVER -u WAYLAND_DISPLAY -u BRENVIK_HEADLESS DISPLAY=:97");
  EXPECT_EQ(o.exitCode, 1);
  const std::string path = (game.Path() / "BrenvikStart.ini").string();
  EXPECT_NE(o.err.find("[message box]  | 【 " + path + " 】の読み込みに失敗しました\n"), std::string::npos) << o.err;
}

// The main window destroyed from outside (a window manager, another client) takes the
// close path: settings saved, exit 0, no question asked.
TEST(RunsThatEnd, AWindowDestroyedFromOutsideClosesTheGame)
{
  TempFolder game;
  WriteGame(game, Main("S_PUSH \"destroy the window\"\nCALLSYS 7\nS_POP\nloop:\nCALLSYS 20\nPUSH 5\nCALLSYS "
                       "21\nJUMP @loop\n"));
  const std::string command = Launch(game, game.Path(), "", "", "", "timeout -s KILL 60 ", BRENVIK_KEY_PLAYER_BINARY);
  const int status = std::system(command.c_str());
  EXPECT_EQ((status >> 8) & 0xFF, 0);
  EXPECT_EQ(game.Read("stderr.txt"), "[message box] Test | destroy the window\n");
  EXPECT_TRUE(std::filesystem::exists(game.Path() / kSaveFolder / "WindowSetting.sav"));
}

struct SignalCase {
  const char* name;
  std::string loop;  // runs after the "ready" box
  std::vector<std::string> signals;
  int exitCode;
  bool settingsSaved;
};

TEST(RunsThatEnd, TerminationSignalsCloseTheGameAndASecondEndsItAtOnce)
{
  const std::string pumping = "loop:\nCALLSYS 20\nPUSH 5\nCALLSYS 21\nJUMP @loop\n";
  const std::string busy = "loop:\nJUMP @loop\n";
  const std::vector<SignalCase> cases = {
      {"SIGTERM", pumping, {"TERM"}, 0, true},
      {"SIGINT", pumping, {"INT"}, 0, true},
      // The program sleeps ten minutes between pumps; the run's watchdog (a minute) would end
      // it by SIGKILL, so only a sleep that the request wakes lets it close as above.
      {"SIGTERM during a long sleep", "loop:\nCALLSYS 20\nPUSH 600000\nCALLSYS 21\nJUMP @loop\n", {"TERM"}, 0, true},
      // Nothing pumps, so the first request waits; the second ends the process by signal.
      {"a second signal", busy, {"TERM", "TERM"}, 128 + 15, false},
  };
  for (const SignalCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder game;
    WriteGame(game, Main("S_PUSH \"ready\"\nCALLSYS 7\nS_POP\n" + c.loop));
    Outcome o = SignalBrenvik(game, "ready", c.signals);
    EXPECT_EQ(o.exitCode, c.exitCode);
    EXPECT_EQ(o.err, "[message box] Test | ready\n");
    EXPECT_EQ(std::filesystem::exists(game.Path() / kSaveFolder / "WindowSetting.sav"), c.settingsSaved);
  }
}

// Starts the executable in the game folder with standard error to "stderr.txt"; `blocked`
// (0 for none) starts blocked, with its default action.
pid_t SpawnBrenvik(const TempFolder& game, int blocked)
{
  std::vector<std::string> words;
  for (char** e = environ; *e; ++e) words.emplace_back(*e);
  words.push_back("XDG_DATA_HOME=" + (game.Path() / "xdg").string());
  std::vector<char*> env;
  for (std::string& w : words) env.push_back(w.data());
  env.push_back(nullptr);

  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addchdir_np(&files, game.Path().c_str());
  const std::string errFile = (game.Path() / "stderr.txt").string();
  posix_spawn_file_actions_addopen(&files, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  if (blocked) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, blocked);
    posix_spawnattr_setsigmask(&attributes, &set);
    posix_spawnattr_setsigdefault(&attributes, &set);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  char* argv[] = {const_cast<char*>(BRENVIK_BINARY), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, BRENVIK_BINARY, &files, &attributes, argv, env.data()) != 0) pid = 0;
  posix_spawn_file_actions_destroy(&files);
  posix_spawnattr_destroy(&attributes);
  return pid;
}

// Waits a minute at most for the process to end; a run still going is killed and counts
// as a failure.
void ExpectEndsWithZero(pid_t pid)
{
  int status = 0;
  for (int poll = 0; poll < 600 && waitpid(pid, &status, WNOHANG) == 0; ++poll) usleep(100000);
  if (kill(pid, 0) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    ADD_FAILURE() << "the run went on";
    return;
  }
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

const std::string kPumpsAfterReady =
    "S_PUSH \"ready\"\nCALLSYS 7\nS_POP\nloop:\nCALLSYS 20\nPUSH 5\nCALLSYS 21\nJUMP @loop\n";

// A signal sent right after exec, before any of the program has run: the launcher had it
// blocked, so it waits at exec and arrives the moment the program lets it in. The run ends
// at once with 0, before anything was shown.
TEST(RunsThatEnd, ASignalRightAfterExecEndsTheRunWithZero)
{
  for (const int number : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(number);
    TempFolder game;
    WriteGame(game, Main(kPumpsAfterReady));
    const pid_t pid = SpawnBrenvik(game, number);
    ASSERT_NE(pid, 0);
    kill(pid, number);
    ExpectEndsWithZero(pid);
    EXPECT_EQ(game.Read("stderr.txt"), "");
  }
}

// The signal mask of the caught signals in /proc/<pid>/status ("SigCgt:"), or 0 while the
// process cannot be read.
uint64_t CaughtSignals(pid_t pid)
{
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("SigCgt:", 0) == 0) return std::stoull(line.substr(7), nullptr, 16);
  return 0;
}

std::string MappedFiles(pid_t pid)
{
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  return std::string(std::istreambuf_iterator<char>(maps), {});
}

// The libraries the executable names for the loader to map before it starts (DT_NEEDED).
std::vector<std::string> NeededLibraries(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  const std::string image((std::istreambuf_iterator<char>(in)), {});
  std::vector<std::string> needed;
  Elf64_Ehdr header;
  if (image.size() < sizeof header) return needed;
  std::memcpy(&header, image.data(), sizeof header);
  std::vector<Elf64_Phdr> segments(header.e_phnum);
  if (header.e_phoff > image.size() || segments.size() * sizeof(Elf64_Phdr) > image.size() - header.e_phoff)
    return needed;
  std::memcpy(segments.data(), image.data() + header.e_phoff, segments.size() * sizeof(Elf64_Phdr));
  // Addresses of the dynamic section point into loaded segments: back to file offsets.
  auto offsetOf = [&](uint64_t address) -> uint64_t {
    for (const Elf64_Phdr& s : segments)
      if (s.p_type == PT_LOAD && address >= s.p_vaddr && address - s.p_vaddr < s.p_filesz)
        return address - s.p_vaddr + s.p_offset;
    return image.size();
  };
  for (const Elf64_Phdr& s : segments) {
    if (s.p_type != PT_DYNAMIC || s.p_offset > image.size() || s.p_filesz > image.size() - s.p_offset) continue;
    std::vector<Elf64_Dyn> entries(s.p_filesz / sizeof(Elf64_Dyn));
    std::memcpy(entries.data(), image.data() + s.p_offset, entries.size() * sizeof(Elf64_Dyn));
    uint64_t strings = image.size();
    for (const Elf64_Dyn& d : entries)
      if (d.d_tag == DT_STRTAB) strings = offsetOf(d.d_un.d_ptr);
    for (const Elf64_Dyn& d : entries)
      if (d.d_tag == DT_NEEDED && strings < image.size() && d.d_un.d_val < image.size() - strings)
        needed.emplace_back(image.c_str() + strings + d.d_un.d_val);
  }
  return needed;
}

// HTTP, the desktop portal's bus and calls into a game's own libraries are opened at their
// first use: the loader does not map them, with all they pull in, before the handlers of
// the termination signals are in place.
TEST(RunsThatEnd, LibrariesOnlySomeRunsNeedAreNotLoadedAtStart)
{
  const std::vector<std::string> needed = NeededLibraries(BRENVIK_BINARY);
  ASSERT_FALSE(needed.empty());
  for (const char* late : {"libcurl", "libdbus-1", "libffi"}) {
    SCOPED_TRACE(late);
    for (const std::string& name : needed) EXPECT_NE(name.rfind(late, 0), 0u) << name;
  }
}

// A SIGTERM that comes the moment the handler is in place, before the program has done
// anything else, takes the close path: the run ends with 0 instead of by the signal.
TEST(RunsThatEnd, ASignalAsSoonAsTheHandlerIsInPlaceEndsTheRunWithZero)
{
  TempFolder game;
  WriteGame(game, Main(kPumpsAfterReady));
  const pid_t pid = SpawnBrenvik(game, 0);
  ASSERT_NE(pid, 0);
  const uint64_t term = uint64_t(1) << (SIGTERM - 1);
  int status = 0;
  pid_t ended = 0;
  while ((CaughtSignals(pid) & term) == 0 && (ended = waitpid(pid, &status, WNOHANG)) == 0) {}
  ASSERT_EQ(ended, 0) << "ended before its handler was in place, status " << status;
  const std::string maps = MappedFiles(pid);
  kill(pid, SIGTERM);
  ExpectEndsWithZero(pid);
  EXPECT_EQ(maps.find("/libcurl"), std::string::npos) << maps;
}

}  // namespace
