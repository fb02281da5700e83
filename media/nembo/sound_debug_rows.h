#pragma once
// The development tools' view of the sound channels of the engine bound to them: one row
// per channel, refilled on request (low-level channels by number, then every set's
// channels), read between refills without a lock. Rows outside the list answer -1, "" or
// false.
#include <cstdint>
#include <string>

namespace nembo {
class CNemboSoundEngine;
}

namespace nembo::debugrows {

struct SRow {
  bool lowLevel = false;
  int32_t id = 0;  // channel number, or set number
  std::string name;
  int32_t group = 0;
  bool playing = false;
  float volume = 0.0f;
  int32_t position = 0;
  int32_t length = 0;
};

// The engine the rows are read from (borrowed; null: none). Its owner binds it once made
// and binds null before it goes: the tools' calls carry no context. Empties the rows.
void BindSoundEngine(CNemboSoundEngine* engine);

// The query functions, by the names the tools register them under.
void Sound_UpdateList();
int Sound_GetNumofSound();
bool Sound_IsLowLevel(int row);
int Sound_GetID(int row);
const char* Sound_GetSoundName(int row);
int Sound_GetGroup(int row);
bool Sound_IsPlay(int row);
float Sound_GetVolume(int row);
int Sound_GetPlayPos(int row);
int Sound_GetLength(int row);
int Sound_GetParentGroup(int group);

// Registers the query functions above with the development tools, Sound_UpdateList first;
// true when every one was taken.
bool RegisterDebugQueries();

}  // namespace nembo::debugrows
