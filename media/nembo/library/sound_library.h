#pragma once
// The "NemboSoundEngine" script library: plain functions over the sound engine bound to
// it, one per function index, for a table-driven binding. Without an engine core they
// answer false, 0 or "" (function 29 answers 1.0 without a volume changer).
#include <string>

class IString;

namespace nembo {
class CNemboSoundEngine;
}

namespace nembo::library {

// The engine the library's calls work on (borrowed; null: none). The engine's owner binds
// it once made and binds null before it goes: the binder's calls carry no context.
void BindSoundEngine(CNemboSoundEngine* engine);

void SetPlayInBackground(bool allow);                        // 0
int FindFreeSetNumber(int from, int to);                     // 1
bool IsSetNumberUsed(int set);                               // 2
bool SetSetOptions(int set, int thresholdMs, bool overlap);  // 3
bool PlaySetSound(int set, const std::string& name);         // 4
bool ReleaseSet(int set);                                    // 5
bool IsSetPlaying(int set);                                  // 6
int FindFreeChannelNumber(int from, int to);                 // 7
bool ChannelExists(int channel);                             // 8
bool LoadChannel(int channel, const std::string& name, bool streaming);
bool ReleaseChannel(int channel);  // 10
bool PlayChannel(int channel);
bool StopChannel(int channel);
bool IsChannelPlaying(int channel);
bool SetChannelLoopCount(int channel, int count);
int GetChannelLoopCount(int channel);  // 15
bool PauseChannel(int channel);
bool ResumeChannel(int channel);
bool IsChannelPaused(int channel);
bool FadeChannel(int channel, int durationMs, float volume, bool stopAtEnd, int curve);
bool StopChannelFade(int channel);  // 20
bool IsChannelFading(int channel);
bool SeekChannel(int channel, int ms);
int GetChannelPosition(int channel);
int GetChannelLength(int channel);
int GetChannelGroup(int channel);  // 25
bool SoundExists(const std::string& name);
int GetSoundLength(const std::string& name);
int GetSoundGroup(const std::string& name);
float GetGroupVolume(int group);
int MulDiv1000(int a, int b);  // 30
int GetSoundName(int number, IString* out);

inline constexpr const char* kFunctionNames[] = {
    "SoundLib_SetPlayInBackground", "SoundLib_FindFreeSetNumber",     "SoundLib_IsSetNumberUsed",
    "SoundLib_SetSetOptions",       "SoundLib_PlaySetSound",          "SoundLib_ReleaseSet",
    "SoundLib_IsSetPlaying",        "SoundLib_FindFreeChannelNumber", "SoundLib_ChannelExists",
    "SoundLib_LoadChannel",         "SoundLib_ReleaseChannel",        "SoundLib_PlayChannel",
    "SoundLib_StopChannel",         "SoundLib_IsChannelPlaying",      "SoundLib_SetChannelLoopCount",
    "SoundLib_GetChannelLoopCount", "SoundLib_PauseChannel",          "SoundLib_ResumeChannel",
    "SoundLib_IsChannelPaused",     "SoundLib_FadeChannel",           "SoundLib_StopChannelFade",
    "SoundLib_IsChannelFading",     "SoundLib_SeekChannel",           "SoundLib_GetChannelPosition",
    "SoundLib_GetChannelLength",    "SoundLib_GetChannelGroup",       "SoundLib_SoundExists",
    "SoundLib_GetSoundLength",      "SoundLib_GetSoundGroup",         "SoundLib_GetGroupVolume",
    "SoundLib_MulDiv1000",          "SoundLib_GetSoundName"};
inline constexpr int kFunctionCount = sizeof(kFunctionNames) / sizeof(kFunctionNames[0]);

}  // namespace nembo::library
