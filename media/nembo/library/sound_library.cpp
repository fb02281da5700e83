/*
 * Turns context-free script calls into calls on the one bound engine. Most functions pass a lambda
 * to WithCore, which looks the core up afresh and hands back a fixed answer when there is none, so
 * scripts may call before the engine is initialised or after it shuts down. Background play, group
 * volume and sound names go to the engine itself, and MulDiv1000 is plain arithmetic. The only
 * state here is the engine pointer.
 */
#include "media/nembo/library/sound_library.h"

#include <cstdint>

#include "foundation/common/interface.h"
#include "media/nembo/nembo_sound_engine.h"

namespace nembo::library {

namespace {

// Set at compile time, so a bind made during another file's static initialisation cannot be
// overwritten later. No lock guards it.
constinit CNemboSoundEngine* librarySoundEngine = nullptr;

// Null in two cases: no engine is bound, or the bound one holds no core at the moment. The answer
// can change between calls, so it must not be kept.
CMerritSound* Core() { return librarySoundEngine ? librarySoundEngine->Core() : nullptr; }

// Result is deduced from `missing` and the call's answer is converted to it, so the type of that
// first argument matters: false makes a bool function, 0 an int one.
template <class Result, class Call>
Result WithCore(Result missing, Call call)
{
  CMerritSound* core = Core();
  return core ? call(*core) : missing;
}

}  // namespace

void BindSoundEngine(CNemboSoundEngine* engine) { librarySoundEngine = engine; }

// Needs only the engine, not its core: the engine keeps the setting and gives it to the volume
// changer it creates later.
void SetPlayInBackground(bool allow)
{
  if (librarySoundEngine) librarySoundEngine->SetBackgroundPlay(allow);
}

int FindFreeSetNumber(int from, int to)
{
  return WithCore(0, [&](CMerritSound& c) { return c.Sets().FindFreeNumber(from, to); });
}

bool IsSetNumberUsed(int set)
{
  return WithCore(false, [&](CMerritSound& c) { return c.Sets().HasSet(set); });
}

bool SetSetOptions(int set, int thresholdMs, bool overlap)
{
  return WithCore(false, [&](CMerritSound& c) { return c.Sets().SetOptions(set, thresholdMs, overlap); });
}

// Goes through the core, while the other set functions speak to Sets() directly.
bool PlaySetSound(int set, const std::string& name)
{
  return WithCore(false, [&](CMerritSound& c) { return c.PlaySetSound(set, name); });
}

bool ReleaseSet(int set)
{
  return WithCore(false, [&](CMerritSound& c) { return c.Sets().ReleaseSet(set); });
}

bool IsSetPlaying(int set)
{
  return WithCore(false, [&](CMerritSound& c) { return c.Sets().IsSetPlaying(set); });
}

int FindFreeChannelNumber(int from, int to)
{
  return WithCore(0, [&](CMerritSound& c) { return c.LowLevel().FindFreeNumber(from, to); });
}

bool ChannelExists(int channel)
{
  return WithCore(false, [&](CMerritSound& c) { return c.ChannelExists(channel); });
}

// The channel is obtained first and the sound is then prepared on it. Here the script chooses
// streaming or not; SetChannelLoopCount fixes it to true.
bool LoadChannel(int channel, const std::string& name, bool streaming)
{
  return WithCore(false, [&](CMerritSound& c) {
    return c.PrepareChannel(c.LowLevel().GetOrCreateChannel(channel, streaming), name);
  });
}

bool ReleaseChannel(int channel)
{
  return WithCore(false, [&](CMerritSound& c) { return c.LowLevel().ReleaseChannel(channel); });
}

bool PlayChannel(int channel)
{
  return WithCore(false, [&](CMerritSound& c) { return c.PlayChannel(channel); });
}

bool StopChannel(int channel)
{
  return WithCore(false, [&](CMerritSound& c) { return c.StopChannel(channel); });
}

bool IsChannelPlaying(int channel)
{
  return WithCore(false, [&](CMerritSound& c) { return c.IsChannelPlaying(channel); });
}

// Asks for the channel with GetOrCreateChannel instead of requiring an existing one, so a script
// can set the count before it loads a sound. The count is stored on the channel's buffer.
bool SetChannelLoopCount(int channel, int count)
{
  return WithCore(false, [&](CMerritSound& c) {
    CSoundChannel* ch = c.LowLevel().GetOrCreateChannel(channel, true);
    // No channel could be had, so there is no buffer to set.
    if (!ch) return false;
    ch->Buffer()->SetLoopCount(count);
    return true;
  });
}

int GetChannelLoopCount(int channel)
{
  return WithCore(0, [&](CMerritSound& c) { return c.GetChannelLoopCount(channel); });
}

bool PauseChannel(int channel)
{
  return WithCore(false, [&](CMerritSound& c) { return c.PauseChannel(channel); });
}

bool ResumeChannel(int channel)
{
  return WithCore(false, [&](CMerritSound& c) { return c.ResumeChannel(channel); });
}

bool IsChannelPaused(int channel)
{
  return WithCore(false, [&](CMerritSound& c) { return c.IsChannelPaused(channel); });
}

bool FadeChannel(int channel, int durationMs, float volume, bool stopAtEnd, int curve)
{
  return WithCore(false, [&](CMerritSound& c) { return c.FadeChannel(channel, durationMs, volume, stopAtEnd, curve); });
}

bool StopChannelFade(int channel)
{
  return WithCore(false, [&](CMerritSound& c) { return c.StopChannelFade(channel); });
}

bool IsChannelFading(int channel)
{
  return WithCore(false, [&](CMerritSound& c) { return c.IsChannelFading(channel); });
}

bool SeekChannel(int channel, int ms)
{
  return WithCore(false, [&](CMerritSound& c) { return c.SeekChannel(channel, ms); });
}

int GetChannelPosition(int channel)
{
  return WithCore(0, [&](CMerritSound& c) { return c.GetChannelPosition(channel); });
}

int GetChannelLength(int channel)
{
  return WithCore(0, [&](CMerritSound& c) { return c.GetChannelLength(channel); });
}

int GetChannelGroup(int channel)
{
  return WithCore(0, [&](CMerritSound& c) { return c.GetChannelGroup(channel); });
}

bool SoundExists(const std::string& name)
{
  return WithCore(false, [&](CMerritSound& c) { return c.Files().Exists(name); });
}

int GetSoundLength(const std::string& name)
{
  return WithCore(0, [&](CMerritSound& c) { return c.Files().GetLengthMs(name); });
}

// An unknown sound and one whose group is -1 both answer group 2, while a missing core answers 0.
// A sound listed with group 5 answers 5.
int GetSoundGroup(const std::string& name)
{
  return WithCore(0, [&](CMerritSound& c) {
    const auto info = c.Files().FindSoundInfo(name);
    return info && info->group != -1 ? info->group : 2;
  });
}

// Depends on the volume changer and not on the core. While the changer is not audible each group
// reads 0, whatever its own factor is.
float GetGroupVolume(int group)
{
  CNemboSoundEngine* engine = librarySoundEngine;
  const CVolumeChanger* changer = engine ? engine->Changer() : nullptr;
  if (!changer) return 1.0f;
  return changer->IsAudible() ? changer->GroupFactor(group) : 0.0f;
}

// The product is taken in 64 bits because it can pass the int range: 3000000 * 1000 is 3000000000,
// and divided by 1000 it is 3000000 again. Division cuts toward zero, so 1 * 1999 gives 1 and -1 *
// 1999 gives -1.
int MulDiv1000(int a, int b) { return static_cast<int>(static_cast<int64_t>(a) * b / 1000); }

// The output string is set even when no name is found, so the script does not keep an old text.
// The local string must outlive the Set call, which reads its characters. The result is 1 for a
// name and 0 for none.
int GetSoundName(int number, IString* out)
{
  CNemboSoundEngine* engine = librarySoundEngine;
  const std::string name = engine ? engine->GetSoundName(number) : std::string();
  if (out) out->Set(name.c_str());
  return name.empty() ? 0 : 1;
}

}  // namespace nembo::library
