/*
 * Answers the development tools' questions about sound channels from a snapshot instead of the
 * live engine. Sound_UpdateList copies what each channel's buffer reports into one shared list,
 * and the row queries look that list up through RowAt, so they show the state at the last refill.
 * BindSoundEngine must come first; while no engine is bound the list stays empty.
 */
#include "media/nembo/sound_debug_rows.h"

#include <vector>

#include "media/nembo/nembo_sound_engine.h"

namespace nembo::debugrows {

namespace {

constinit CNemboSoundEngine* rowsSoundEngine = nullptr;

std::vector<SRow>& Rows()
{
  static std::vector<SRow> rows;
  return rows;
}

const SRow* RowAt(int row)
{
  const auto& rows = Rows();
  return row >= 0 && static_cast<size_t>(row) < rows.size() ? &rows[static_cast<size_t>(row)] : nullptr;
}

// Channels of one set share the set's number as id, so a row is told apart by its index, not its
// id.
SRow RowOf(bool lowLevel, int id, CSoundChannel* channel)
{
  ISoundBuffer* buffer = channel->Buffer();
  return {lowLevel,
          id,
          channel->GetName(),
          channel->GetGroup(),
          buffer->IsPlaying(),
          buffer->GetVolume(),
          buffer->GetPosition(),
          buffer->GetLength()};
}

}  // namespace

void BindSoundEngine(CNemboSoundEngine* engine)
{
  rowsSoundEngine = engine;
  Rows().clear();
}

void Sound_UpdateList()
{
  CMerritSound* core = rowsSoundEngine ? rowsSoundEngine->Core() : nullptr;
  if (!core) return;
  auto& rows = Rows();
  rows.clear();
  core->LowLevel().ForEach([&](int number, CSoundChannel* channel) { rows.push_back(RowOf(true, number, channel)); });
  core->Sets().ForEach([&](int number, const CMultiChannelSet& set) {
    set.ForEach([&](CSoundChannel* channel) { rows.push_back(RowOf(false, number, channel)); });
  });
}

int Sound_GetNumofSound() { return static_cast<int>(Rows().size()); }

bool Sound_IsLowLevel(int row)
{
  const SRow* r = RowAt(row);
  return r && r->lowLevel;
}

int Sound_GetID(int row)
{
  const SRow* r = RowAt(row);
  return r ? r->id : -1;
}

// The text belongs to the row, so the pointer holds only until the next refill or BindSoundEngine
// call clears the list.
const char* Sound_GetSoundName(int row)
{
  const SRow* r = RowAt(row);
  return r ? r->name.c_str() : "";
}

int Sound_GetGroup(int row)
{
  const SRow* r = RowAt(row);
  return r ? r->group : -1;
}

bool Sound_IsPlay(int row)
{
  const SRow* r = RowAt(row);
  return r && r->playing;
}

float Sound_GetVolume(int row)
{
  const SRow* r = RowAt(row);
  return r ? r->volume : -1.0f;
}

int Sound_GetPlayPos(int row)
{
  const SRow* r = RowAt(row);
  return r ? r->position : -1;
}

int Sound_GetLength(int row)
{
  const SRow* r = RowAt(row);
  return r ? r->length : -1;
}

// Takes a group number, not a row, and asks the bound engine directly, so it needs no refill.
int Sound_GetParentGroup(int group)
{
  return rowsSoundEngine && rowsSoundEngine->Core() ? rowsSoundEngine->Tree().GetParentGroup(group) : -1;
}

}  // namespace nembo::debugrows
