#pragma once
// The faces of the volume groups: the user's volume and mute per group (handed out by the
// main system), the change listener, and the game's group tree.
#include <cstdint>

// Volume 0..100 and mute per group (0 to 63), with names. Not reference counted.
class IVolumeValancer {
public:
  // Ignored when count is above 64 (unsigned).
  virtual void SetGroupCount(int count) = 0;
  // Ignored above 63.
  virtual void SetGroupName(int group, const char* name) = 0;
  // Stored clamped to 0..100; listeners hear the volume as given, for any group.
  virtual void SetGroupVolume(int group, int volume) = 0;
  virtual void SetGroupMute(int group, bool mute) = 0;
  virtual int GetGroupCount() = 0;
  // Null above 63.
  virtual const char* GetGroupName(int group) = 0;
  // 0 above 63.
  virtual int GetGroupVolume(int group) = 0;
  virtual int GetDefaultVolume(int group) = 0;
  // False above 63.
  virtual bool GetGroupMute(int group) = 0;
  // Appended, not owned.
  virtual void AddListener(class IChangeVolumeCallback* listener) = 0;
  virtual ~IVolumeValancer() = default;
};

class IChangeVolumeCallback {
public:
  virtual void OnGroupVolumeChanged(int group, int percent) = 0;
  virtual void OnGroupMuteChanged(int group, bool mute) = 0;
  virtual ~IChangeVolumeCallback() = default;
};

namespace nembo {

// The game's grouping of volumes: parents, defaults and the fixed internal volumes.
class IGroupTree {
public:
  virtual int GetGroupCount() = 0;
  // -1: none.
  virtual int GetParentGroup(int group) = 0;
  // The fixed volume the game gives a group number (1 music, 2 effects, others voice).
  virtual float GetInternalVolume(int kind) = 0;
  // 1.0 = 100.
  virtual float GetDefaultVolume(int group) = 0;
  virtual float GetMovieVolume() = 0;
  virtual ~IGroupTree() = default;
};

}  // namespace nembo
