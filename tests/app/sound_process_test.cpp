// The executable's sound engine: a program loads, plays, pauses, seeks, fades and stops a
// channel and plays a set through the "NemboSoundEngine" library, on the silent output of
// a machine without a sound device.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "tests/app/brenvik_process.h"
#include "testsupport/archive/opk_writer.h"
#include "testsupport/audio/wav_writer.h"

namespace {

using namespace app_test;

// The library's functions in index order: the program binds them by position.
constexpr const char* kDeclarations = R"(library NemboSoundEngine
  void SetPlayInBackground(bool)
  int FindFreeSetNumber(int, int)
  bool IsSetNumberUsed(int)
  bool SetSetOptions(int, int, bool)
  bool PlaySetSound(int, string)
  bool ReleaseSet(int)
  bool IsSetPlaying(int)
  int FindFreeChannelNumber(int, int)
  bool ChannelExists(int)
  bool LoadChannel(int, string, bool)
  bool ReleaseChannel(int)
  bool PlayChannel(int)
  bool StopChannel(int)
  bool IsChannelPlaying(int)
  bool SetChannelLoopCount(int, int)
  int GetChannelLoopCount(int)
  bool PauseChannel(int)
  bool ResumeChannel(int)
  bool IsChannelPaused(int)
  bool FadeChannel(int, int, float, bool, int)
  bool StopChannelFade(int)
  bool IsChannelFading(int)
  bool SeekChannel(int, int)
  int GetChannelPosition(int)
  int GetChannelLength(int)
  int GetChannelGroup(int)
  bool SoundExists(string)
  int GetSoundLength(string)
  int GetSoundGroup(string)
  float GetGroupVolume(int)
  int MulDiv1000(int, int)
  int GetSoundName(int, ref string)
end
)";

// One step of the program: `pushes` puts the arguments on the stack; a step with a label
// shows "label result" in a box. One without a label only waits: `pushes` milliseconds
// without a function, else until the function's result is at least `atLeast`.
struct Step {
  std::string label;
  std::string function;
  std::string pushes;
  int atLeast = 0;
};

std::string Program(const std::vector<Step>& steps)
{
  std::string listing = std::string(kDeclarations) + "function main int()\n";
  int waits = 0;
  for (const Step& s : steps) {
    if (s.label.empty() && s.function.empty()) {
      listing += "  PUSH " + s.pushes + "\n  CALLSYS 21\n";  // sleep
      continue;
    }
    if (s.label.empty()) {
      const std::string again = "wait" + std::to_string(++waits);
      listing += again + ":\n  PUSH 5\n  CALLSYS 21\n" + s.pushes + "  CALLHLL NemboSoundEngine " + s.function +
                 "\n  PUSH " + std::to_string(s.atLeast) + "\n  LT\n  JUMPNZ @" + again + "\n";
      continue;
    }
    listing += "  S_PUSH \"" + s.label + " %d\"\n" + s.pushes;
    listing += "  CALLHLL NemboSoundEngine " + s.function + "\n  PUSH 2\n  S_MOD\n  CALLSYS 7\n  S_POP\n";
  }
  return listing + "  PUSH 0\n  CALLSYS 0\n  PUSH 0\n  RETURN\nend\n";
}

std::string Ints(std::initializer_list<int> values)
{
  std::string text;
  for (int v : values) text += "  PUSH " + std::to_string(v) + "\n";
  return text;
}

std::string Bounce() { return "  S_PUSH \"bounce\"\n"; }

// "[message box] Test | label value" lines by label, in the order shown.
std::vector<std::pair<std::string, int>> Shown(const std::string& err)
{
  std::vector<std::pair<std::string, int>> shown;
  std::istringstream lines(err);
  std::string line;
  const std::string prefix = "[message box] Test | ";
  while (std::getline(lines, line)) {
    if (line.rfind(prefix, 0) != 0) continue;
    std::istringstream words(line.substr(prefix.size()));
    std::string label;
    int value = 0;
    if (words >> label >> value) shown.emplace_back(label, value);
  }
  return shown;
}

// A two-second sound in group 2, in the game's sound archive.
void WriteSoundArchive(const TempFolder& game)
{
  testsupport::audio::WavLayout wav;
  wav.pcm = testsupport::audio::MakePcm(2, 16, 88200);
  const auto sound = testsupport::audio::MakeWav(wav);
  const std::string timemap = "SoundInfo(string name, int group, int start, int end)\n{ \"bounce\", 2, }\n";
  const auto archive = testsupport::archive::WriteArchiveV3(
      {{{"bounce.wav", sound}, {"timemap_se.txt", std::vector<uint8_t>(timemap.begin(), timemap.end())}}});
  game.Write("codeSound.opk", std::string(archive.begin(), archive.end()));
}

TEST(SoundProcess, AProgramDrivesAChannelAndASetThroughTheLibrary)
{
  TempFolder game;
  const std::string ch = Ints({1});
  WriteGame(game, Program({
                      {"free", "FindFreeChannelNumber", Ints({1, 10})},
                      {"load", "LoadChannel", ch + Bounce() + Ints({1})},  // streamed: it pauses
                      {"exists", "ChannelExists", ch},
                      {"group", "GetChannelGroup", ch},
                      {"soundLength", "GetSoundLength", Bounce()},
                      {"soundGroup", "GetSoundGroup", Bounce()},
                      {"play", "PlayChannel", ch},
                      {"playing", "IsChannelPlaying", ch},
                      {"length", "GetChannelLength", ch},  // a stream knows it once playing
                      {"", "", "100"},
                      {"pos1", "GetChannelPosition", ch},
                      {"pause", "PauseChannel", ch},
                      {"paused", "IsChannelPaused", ch},
                      {"pos2", "GetChannelPosition", ch},
                      {"seek", "SeekChannel", ch + Ints({1000})},
                      {"resume", "ResumeChannel", ch},
                      // What the seek promises: playing goes on from there.
                      {"", "GetChannelPosition", ch, 1000},
                      {"pos3", "GetChannelPosition", ch},
                      {"fade", "FadeChannel", ch + Ints({5000}) + "  F_PUSH 0.0\n" + Ints({1, 0})},
                      {"fading", "IsChannelFading", ch},
                      {"unfade", "StopChannelFade", ch},
                      {"fadingAfter", "IsChannelFading", ch},
                      {"stop", "StopChannel", ch},
                      {"playingAfter", "IsChannelPlaying", ch},
                      {"release", "ReleaseChannel", ch},
                      {"existsAfter", "ChannelExists", ch},
                      {"freeSet", "FindFreeSetNumber", Ints({3, 9})},
                      {"options", "SetSetOptions", Ints({3, 50, 1})},
                      {"playSet", "PlaySetSound", Ints({3}) + Bounce()},
                      {"setPlaying", "IsSetPlaying", Ints({3})},
                      {"setUsed", "IsSetNumberUsed", Ints({3})},
                      {"releaseSet", "ReleaseSet", Ints({3})},
                      {"missing", "SoundExists", "  S_PUSH \"none\"\n"},
                      {"muldiv", "MulDiv1000", Ints({1500, 44100})},
                  }));
  WriteSoundArchive(game);
  Outcome o = RunBrenvik(game);
  EXPECT_EQ(o.exitCode, 0) << o.err;

  std::map<std::string, int> value;
  std::vector<std::string> order;
  for (const auto& [label, v] : Shown(o.err)) {
    value[label] = v;
    order.push_back(label);
  }
  ASSERT_EQ(order.size(), 32u) << o.err;
  const std::pair<const char*, int> exact[] = {
      {"free", 1},           {"load", 1},        {"exists", 1},  {"length", 2000},    {"group", 2},
      {"soundLength", 2000}, {"soundGroup", 2},  {"play", 1},    {"playing", 1},      {"pause", 1},
      {"paused", 1},         {"seek", 1},        {"resume", 1},  {"fade", 1},         {"fading", 1},
      {"unfade", 1},         {"fadingAfter", 0}, {"stop", 1},    {"playingAfter", 0}, {"release", 1},
      {"existsAfter", 0},    {"freeSet", 4},     {"options", 1}, {"playSet", 1},      {"setPlaying", 1},
      {"setUsed", 1},        {"releaseSet", 1},  {"missing", 0}, {"muldiv", 66150},
  };
  // Sets 2 and 3 are the parts engine's from its start (its flats' and parts' sounds), so
  // the first free set from 3 is 4.
  for (const auto& [label, expected] : exact) EXPECT_EQ(value[label], expected) << label;
  // Positions by order only: the output runs on the clock.
  EXPECT_LE(value["pos1"], value["pos2"]);
  EXPECT_LT(value["pos2"], 1000);
  // The program waited until the position passed the seek's; a run that never got there
  // would not have ended.
  EXPECT_GE(value["pos3"], 1000) << "resumed from where the paused channel was sought";
  EXPECT_LT(value["pos3"], 2000);
}

}  // namespace
