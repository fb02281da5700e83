/*
 * Converts linear volume to hundredths of a decibel, from -10000 to 0; 0.5 gives -602.
 */
#include <cmath>

#include "media/nembo/sound_buffer.h"

namespace nembo {

int32_t VolumeToAttenuation(float volume)
{
  if (volume <= 0.0f) return -10000;
  if (volume >= 1.0f) return 0;
  return static_cast<int32_t>(2000.0f * std::log10(volume) - 0.5f);
}

}  // namespace nembo
