#include "media/nembo/sound_debug_rows.h"
#include "services/debugqueries/debug_queries.h"

namespace nembo::debugrows {

bool RegisterDebugQueries()
{
  using debugqueries::Register;
  // The tools stop at the first name refused, so the rest would be missing too.
  return Register("Sound_UpdateList", &Sound_UpdateList) && Register("Sound_GetNumofSound", &Sound_GetNumofSound) &&
         Register("Sound_IsLowLevel", &Sound_IsLowLevel) && Register("Sound_GetID", &Sound_GetID) &&
         Register("Sound_GetSoundName", &Sound_GetSoundName) && Register("Sound_GetGroup", &Sound_GetGroup) &&
         Register("Sound_IsPlay", &Sound_IsPlay) && Register("Sound_GetVolume", &Sound_GetVolume) &&
         Register("Sound_GetPlayPos", &Sound_GetPlayPos) && Register("Sound_GetLength", &Sound_GetLength) &&
         Register("Sound_GetParentGroup", &Sound_GetParentGroup);
}

}  // namespace nembo::debugrows
