// "NemboSoundEngine" through one table row per function.
#include "media/nembo/library/sound_library_binding.h"

#include "media/nembo/library/sound_library.h"
#include "vm/hll/hll_binder.h"
#include "vm/hll/libraries/table_dispatcher.h"

namespace nembo::library {

namespace {

using korv43vm::CHLLArgs;
using korv43vm::CHLLNativeValue;
using korv43vm::hll::DispatchTable;
using korv43vm::hll::Row;
using korv43vm::hll::RowsInPlace;
using korv43vm::hll::RowsNamed;
using korv43vm::hll::TableRow;

namespace lib = nembo::library;

constexpr TableRow kSoundLibrary[] = {
    Row<&lib::SetPlayInBackground>(0, "SoundLib_SetPlayInBackground"),
    Row<&lib::FindFreeSetNumber>(1, "SoundLib_FindFreeSetNumber"),
    Row<&lib::IsSetNumberUsed>(2, "SoundLib_IsSetNumberUsed"),
    Row<&lib::SetSetOptions>(3, "SoundLib_SetSetOptions"),
    Row<&lib::PlaySetSound>(4, "SoundLib_PlaySetSound"),
    Row<&lib::ReleaseSet>(5, "SoundLib_ReleaseSet"),
    Row<&lib::IsSetPlaying>(6, "SoundLib_IsSetPlaying"),
    Row<&lib::FindFreeChannelNumber>(7, "SoundLib_FindFreeChannelNumber"),
    Row<&lib::ChannelExists>(8, "SoundLib_ChannelExists"),
    Row<&lib::LoadChannel>(9, "SoundLib_LoadChannel"),
    Row<&lib::ReleaseChannel>(10, "SoundLib_ReleaseChannel"),
    Row<&lib::PlayChannel>(11, "SoundLib_PlayChannel"),
    Row<&lib::StopChannel>(12, "SoundLib_StopChannel"),
    Row<&lib::IsChannelPlaying>(13, "SoundLib_IsChannelPlaying"),
    Row<&lib::SetChannelLoopCount>(14, "SoundLib_SetChannelLoopCount"),
    Row<&lib::GetChannelLoopCount>(15, "SoundLib_GetChannelLoopCount"),
    Row<&lib::PauseChannel>(16, "SoundLib_PauseChannel"),
    Row<&lib::ResumeChannel>(17, "SoundLib_ResumeChannel"),
    Row<&lib::IsChannelPaused>(18, "SoundLib_IsChannelPaused"),
    Row<&lib::FadeChannel>(19, "SoundLib_FadeChannel"),
    Row<&lib::StopChannelFade>(20, "SoundLib_StopChannelFade"),
    Row<&lib::IsChannelFading>(21, "SoundLib_IsChannelFading"),
    Row<&lib::SeekChannel>(22, "SoundLib_SeekChannel"),
    Row<&lib::GetChannelPosition>(23, "SoundLib_GetChannelPosition"),
    Row<&lib::GetChannelLength>(24, "SoundLib_GetChannelLength"),
    Row<&lib::GetChannelGroup>(25, "SoundLib_GetChannelGroup"),
    Row<&lib::SoundExists>(26, "SoundLib_SoundExists"),
    Row<&lib::GetSoundLength>(27, "SoundLib_GetSoundLength"),
    Row<&lib::GetSoundGroup>(28, "SoundLib_GetSoundGroup"),
    Row<&lib::GetGroupVolume>(29, "SoundLib_GetGroupVolume"),
    Row<&lib::MulDiv1000>(30, "SoundLib_MulDiv1000"),
    Row<&lib::GetSoundName>(31, "SoundLib_GetSoundName"),
};
static_assert(RowsInPlace(kSoundLibrary) && RowsNamed(kSoundLibrary, lib::kFunctionNames));

CHLLNativeValue* NemboSoundEngine_Dispatch(CHLLNativeValue* result, int index, CHLLArgs* args)
{
  return DispatchTable(kSoundLibrary, result, index, args);
}

constexpr korv43vm::hll::LibraryRow kLibraries[] = {
    {"NemboSoundEngine", &NemboSoundEngine_Dispatch},
};

}  // namespace

void RegisterScriptLibraries() { korv43vm::hll::RegisterLibraries(kLibraries); }

}  // namespace nembo::library
