// "NemboSoundEngine" through one table row per function.
#include "media/nembo/library/sound_library_binding.h"

#include "media/nembo/library/sound_library.h"
#include "vm/hll/libraries/table_dispatcher.h"

namespace nembo::library {
namespace {

using namespace korv43vm::hll::binding;

// Each row ties a function number to a function and its script name. Numbers run from 0 to 31 in
// the order of kFunctionNames. A new function belongs at the end of both lists: one put in the
// middle would shift the numbers after it. The functions are template arguments, so their
// signatures are known at compile time, and an overload of one would make its address ambiguous.
constexpr TableRow kSoundLibrary[] = {
    Row<&SetPlayInBackground>(0, "SoundLib_SetPlayInBackground"),
    Row<&FindFreeSetNumber>(1, "SoundLib_FindFreeSetNumber"),
    Row<&IsSetNumberUsed>(2, "SoundLib_IsSetNumberUsed"),
    Row<&SetSetOptions>(3, "SoundLib_SetSetOptions"),
    Row<&PlaySetSound>(4, "SoundLib_PlaySetSound"),
    Row<&ReleaseSet>(5, "SoundLib_ReleaseSet"),
    Row<&IsSetPlaying>(6, "SoundLib_IsSetPlaying"),
    Row<&FindFreeChannelNumber>(7, "SoundLib_FindFreeChannelNumber"),
    Row<&ChannelExists>(8, "SoundLib_ChannelExists"),
    Row<&LoadChannel>(9, "SoundLib_LoadChannel"),
    Row<&ReleaseChannel>(10, "SoundLib_ReleaseChannel"),
    Row<&PlayChannel>(11, "SoundLib_PlayChannel"),
    Row<&StopChannel>(12, "SoundLib_StopChannel"),
    Row<&IsChannelPlaying>(13, "SoundLib_IsChannelPlaying"),
    Row<&SetChannelLoopCount>(14, "SoundLib_SetChannelLoopCount"),
    Row<&GetChannelLoopCount>(15, "SoundLib_GetChannelLoopCount"),
    Row<&PauseChannel>(16, "SoundLib_PauseChannel"),
    Row<&ResumeChannel>(17, "SoundLib_ResumeChannel"),
    Row<&IsChannelPaused>(18, "SoundLib_IsChannelPaused"),
    Row<&FadeChannel>(19, "SoundLib_FadeChannel"),
    Row<&StopChannelFade>(20, "SoundLib_StopChannelFade"),
    Row<&IsChannelFading>(21, "SoundLib_IsChannelFading"),
    Row<&SeekChannel>(22, "SoundLib_SeekChannel"),
    Row<&GetChannelPosition>(23, "SoundLib_GetChannelPosition"),
    Row<&GetChannelLength>(24, "SoundLib_GetChannelLength"),
    Row<&GetChannelGroup>(25, "SoundLib_GetChannelGroup"),
    Row<&SoundExists>(26, "SoundLib_SoundExists"),
    Row<&GetSoundLength>(27, "SoundLib_GetSoundLength"),
    Row<&GetSoundGroup>(28, "SoundLib_GetSoundGroup"),
    Row<&GetGroupVolume>(29, "SoundLib_GetGroupVolume"),
    Row<&MulDiv1000>(30, "SoundLib_MulDiv1000"),
    Row<&GetSoundName>(31, "SoundLib_GetSoundName"),
};
// Checked while compiling, so a row that fails either test stops the build instead of surfacing in
// a running script.
static_assert(RowsInPlace(kSoundLibrary) && RowsNamed(kSoundLibrary, kFunctionNames));

}  // namespace

// The table is itself a template argument, so it must stay a constexpr object with static storage.
// Registering binds no engine; BindSoundEngine does that separately.
void RegisterScriptLibraries() { RegisterTable<kSoundLibrary>("NemboSoundEngine"); }

}  // namespace nembo::library
